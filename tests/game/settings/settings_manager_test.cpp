/*
 * Drives the settings switches, the links and the offline warning in a headless world, then checks
 * what reached the preferences store, the platform services and the widgets. A switch passes its
 * change to its listeners; the stored value and the music mute follow from it. The switches start
 * only once the panel is shown, so tests that read their look or tap them show the panel and step
 * frames first. A restart rebuilds the screens on the same store, which is how a stored choice is
 * told apart from a default.
 */
#include "game/settings/settings_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/common/game_sounds.h"
#include "game/progression/taptic_active_manager.h"
#include "game/settings/links.h"
#include "game/values/player_values.h"
#include "tests/game/settings/settings_world.h"

namespace game::settings {
namespace {

using game::values::SoundActive;
using game::values::VibrationActive;

void Show(settings_test::World& w) {
    w.settings.panel->_panel->SetActive(true);  // as Show does, without the SDK's analytics
    // The switches start during these frames; before them isStarted is false and the handle and
    // colours do not yet show the value.
    w.Engine().StepFrames(2);
}

TEST(Settings, TheRemoteMusicDefaultDecidesOnlyTheFirstStart) {
    // The store is empty and the configured music default is off, so this first start has to write
    // 0. The fallback of -1 in the reads would give away a key that was never written.
    settings_test::World w(false);
    EXPECT_EQ(w.Prefs().GetInt("SoundActive", -1), 0);
    EXPECT_EQ(w.Prefs().GetInt(SettingsManager::KEY, -1), 1);
    EXPECT_TRUE(w.audio->IsMusicMuted());
    Show(w);
    EXPECT_FALSE(w.settings.panel->SoundToggle()->Value);
    EXPECT_EQ(w.settings.panel->SoundToggle()->backgroundImage->GetColor(), ToggleMobileUI::OFF_BG_COLOR);
    EXPECT_TRUE(w.settings.panel->VibrationToggle()->Value);  // on when never stored

    w.Restart(true);  // the configuration changed since: the stored choice still rules
    EXPECT_EQ(w.Prefs().GetInt("SoundActive", -1), 0);
    EXPECT_TRUE(w.audio->IsMusicMuted());
}

TEST(Settings, SwitchesStoreTheirStateAndTheMusicFollows) {
    settings_test::World w;
    Show(w);
    ToggleMobileUI& sound = *w.settings.panel->SoundToggle();
    ToggleMobileUI& vibration = *w.settings.panel->VibrationToggle();
    ASSERT_TRUE(sound.Value);
    EXPECT_FALSE(w.audio->IsMusicMuted());
    sound.SwitchToggle();
    vibration.SwitchToggle();
    // Half a second is enough for the handle to finish its slide, so the position and colour below
    // are end states.
    w.Engine().StepSeconds(0.5);
    EXPECT_EQ(w.Prefs().GetInt("SoundActive", -1), 0);
    EXPECT_EQ(w.Prefs().GetInt("VibrationActive", -1), 0);
    EXPECT_TRUE(w.audio->IsMusicMuted());
    EXPECT_EQ(sound.backgroundImage->GetColor(), ToggleMobileUI::OFF_BG_COLOR);
    // Off is the mirror image of on: a handle that rests at 50 when on rests at -50 when off.
    EXPECT_FLOAT_EQ(sound.handle->AnchoredPosition().x, -sound.handlePosX);

    w.Restart(true);  // a new start reads the switches back
    Show(w);
    EXPECT_FALSE(w.settings.panel->SoundToggle()->Value);
    EXPECT_FALSE(w.settings.panel->VibrationToggle()->Value);
    EXPECT_TRUE(w.audio->IsMusicMuted());
}

TEST(Settings, TheMusicSwitchLeavesTheSoundEffectsOn) {
    settings_test::World w;
    Show(w);
    // Declared after the world, so it is destroyed before the audio and resources it was built on.
    engine::ScopedService<game::common::GameSounds> sounds{
        std::make_unique<game::common::GameSounds>(*w.audio, *w.resources)};
    auto& audio = static_cast<engine::platform::SdlAudio&>(*w.audio);
    auto& track = w.settings.panel->SoundToggle()->Owner();
    // Clicking the Button component takes the whole route of a tap, click sound included, where
    // the other tests call SwitchToggle directly.
    track.GetComponent<engine::ui::Button>()->Click();  // the player's tap on the switch
    w.Engine().StepSeconds(0.5);
    ASSERT_TRUE(w.audio->IsMusicMuted());
    EXPECT_EQ(audio.SoundPlays(sounds->Id(game::common::GameSound::Click)), 1) << "the tap on the switch";
    game::common::GameSounds::Play(game::common::GameSound::Coin);
    EXPECT_EQ(audio.SoundPlays(sounds->Id(game::common::GameSound::Coin)), 1);
    // Muting by turning the overall volume down would pass the music check but silence the effects
    // too; a volume still at 1 rules that out.
    EXPECT_FLOAT_EQ(audio.Volume(), 1.0f);
}

TEST(Settings, ASwitchSetBeforeItStartsShowsItWithoutTellingAnyone) {
    settings_test::World w;
    ToggleMobileUI& vibration = *w.settings.panel->VibrationToggle();
    int told = 0;
    auto sub = vibration.OnValueChanged().Subscribe([&](bool) { ++told; });
    ASSERT_FALSE(vibration.isStarted);  // the panel has not been shown yet
    // The value changes while the switch has not started. Its start inside Show must then place
    // the handle at -50 and colour the track without raising the event, so the count stays 0.
    vibration.SetValue(false);
    Show(w);
    EXPECT_TRUE(vibration.isStarted);
    EXPECT_EQ(vibration.backgroundImage->GetColor(), ToggleMobileUI::OFF_BG_COLOR);
    EXPECT_FLOAT_EQ(vibration.handle->AnchoredPosition().x, -50.0f);
    EXPECT_EQ(told, 0);
}

TEST(Settings, TwoQuickTapsFinishTheFirstSlideAndEndWhereTheyBegan) {
    settings_test::World w;
    Show(w);
    ToggleMobileUI& sound = *w.settings.panel->SoundToggle();
    std::vector<bool> told;
    auto sub = sound.OnValueChanged().Subscribe([&](bool on) { told.push_back(on); });
    sound.SwitchToggle();
    // Three frames are far shorter than the slide, so the handle is still on its way from 50 to
    // -50 when the second tap comes.
    w.Engine().StepFrames(3);  // mid-slide
    EXPECT_GT(sound.handle->AnchoredPosition().x, -50.0f);
    sound.SwitchToggle();  // the first slide jumps to its end, then the second starts
    w.Engine().StepSeconds(0.5);
    // Each tap is told by itself, off and then on; the pair is not merged although the value ends
    // where it began.
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    EXPECT_TRUE(sound.Value);
    EXPECT_FLOAT_EQ(sound.handle->AnchoredPosition().x, 50.0f);
    EXPECT_EQ(sound.backgroundImage->GetColor(), ToggleMobileUI::ON_BG_COLOR);
    EXPECT_EQ(w.Prefs().GetInt("SoundActive", -1), 1);
}

TEST(Settings, TheHapticTapLogsAlwaysAndTapsOnlyWithVibrationOn) {
    settings_test::World w;
    auto& haptics = static_cast<engine::platform::DesktopHaptics&>(*w.haptics);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        VibrationActive::SetValue(on);
        engine::LogCapture log;
        // The haptics service lives through both rounds, so only the difference counts: 1 with
        // vibration on, 0 with it off. The log line is written in both.
        const std::size_t before = haptics.ImpactCount();
        game::progression::TapticActiveManager::Impact();
        EXPECT_TRUE(log.Contains(on ? "Impact: True" : "Impact: False"));
        EXPECT_EQ(haptics.ImpactCount() - before, on ? 1u : 0u);
    }
}

TEST(Links, ALinkOpensItsAddressFirstThenTellsEachListenerInOrder) {
    settings_test::World w;
    UrlLink& link = *w.settings.panel->InstagramLink();
    std::vector<std::string> order;
    // Notes how many addresses were open when the listener ran. "first:1" proves the address was
    // opened before the listeners were told; the other way round it would read "first:0".
    link.OnClickLink.push_back(
        [&] { order.push_back("first:" + std::to_string(w.Opener().Opened().size())); });
    link.OnClickLink.push_back([&] { order.push_back("second"); });
    link.OnClick();
    EXPECT_EQ(w.Opener().Opened(), std::vector<std::string>{DefaultLinkSettings().instagramURL});
    EXPECT_EQ(order, (std::vector<std::string>{"first:1", "second"}));
    // An address outside the allowed schemes is refused, and the listeners still hear the tap.
    link._url = "file:///etc/passwd";
    engine::LogCapture log;
    link.OnClick();
    EXPECT_EQ(w.Opener().Opened().size(), 1u);
    // Two entries come from the first tap and two from this one, while the opened list stays at
    // one.
    EXPECT_EQ(order.size(), 4u);
    EXPECT_TRUE(log.Contains("links:"));
}

}  // namespace
}  // namespace game::settings

namespace game::settings {
namespace {

TEST(Links, TheOfflineWarningFollowsTheConnectionWithinAFixedStep) {
    settings_test::World w;
    auto& device = static_cast<engine::platform::FixedDeviceInfo&>(*w.device);
    engine::SceneObject* warning = w.Engine().FindObject("NetworkWarning", true);
    ASSERT_NE(warning, nullptr);
    using R = engine::platform::NetworkReachability;
    // The order makes the warning appear and go twice, once for each kind of connection, so mobile
    // data and a local network must both count as being online.
    for (R r : {R::NotReachable, R::ReachableViaCarrierDataNetwork, R::NotReachable,
                R::ReachableViaLocalAreaNetwork}) {
        SCOPED_TRACE(engine::platform::ToString(r));
        device.reachability = r;
        // These 0.02 s are all the time the warning gets to notice the new state.
        w.Engine().StepSeconds(0.02);
        EXPECT_EQ(warning->IsActiveSelf(), r == R::NotReachable);
    }
}

TEST(Links, ConsentAndPromotionOpenTheirConfiguredAddresses) {
    settings_test::World w;
    // The consent component sits on an object of its own, outside the settings panel, yet its
    // addresses land in the same recording opener, so one ordered list covers all three openings.
    auto& consent = engine::CreateObject("Consent").AddComponent<GDPRManager>();
    consent.TermsOfUseOnClick();
    consent.PrivacyPolicyOnClick();
    // The promotion clip belongs to the panel, so the panel is made active and given two frames
    // before the clip is searched for and its name read.
    w.settings.panel->_panel->SetActive(true);
    w.Engine().StepFrames(2);
    auto* clip = w.Engine().FindObjectOfType<OurGamesVideoClip>();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->_appName->Text(), "Plumwick");
    clip->OpenURL();
    const auto* store = game::services::RemoteConfigDataStore::Instance();
    EXPECT_EQ(w.Opener().Opened(), (std::vector<std::string>{DefaultLinkSettings().termsOfUseURL,
                                                             DefaultLinkSettings().privacyPolicyURL,
                                                             store->OurNewAppStoreURL.Value}));
}

}  // namespace
}  // namespace game::settings
