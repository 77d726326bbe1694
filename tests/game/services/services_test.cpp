// The remote configuration's defaults, the game's own analytics vocabulary and its interstitial clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "game/services/ad_units.h"
#include "game/services/firebase_event_sender.h"
#include "game/services/game_analytics_event_sender.h"
#include "game/services/i_ad_manager.h"
#include "game/services/interstitial_timer.h"
#include "game/services/remote_config_data_store.h"
#include "game/services/reward_integrator.h"
#include "game/settings/notification_manager.h"

namespace {

using game::services::RemoteConfigDataStore;

// The engine is declared before the store because members are built in that order and the store is
// created through the engine. The constructor runs one frame, so that the store has started before
// a test looks at it.
struct Scene {
    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    RemoteConfigDataStore& store =
        engine->CreateObject("RemoteConfigDataStore").AddComponent<RemoteConfigDataStore>();
    Scene() { engine->Step(); }
};

TEST(RemoteConfigDataStore, EveryValueHasItsDefault) {
    Scene scene;
    RemoteConfigDataStore* store = RemoteConfigDataStore::Instance();
    ASSERT_EQ(store, &scene.store);
    const auto& ids = store->StageIdList.Value;
    ASSERT_EQ(ids.size(), 197u);
    EXPECT_EQ((std::vector<int>(ids.begin(), ids.begin() + 5)), (std::vector<int>{1, 2, 3, 78, 11}));
    EXPECT_EQ(ids.back(), 44);
    // The set removes duplicates, so an unchanged size of 197 means each id occurs once. With 1 as
    // the smallest, 200 as the largest and the three ids below absent, the list is exactly 1 to
    // 200 without 50, 75 and 127: 200 - 3 = 197.
    const std::set<int> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), 197u);
    for (int missing : {50, 75, 127}) EXPECT_FALSE(unique.count(missing)) << missing;
    EXPECT_EQ(*unique.begin(), 1);
    EXPECT_EQ(*unique.rbegin(), 200);
    EXPECT_FLOAT_EQ(store->InterstitialInterval.Value, 25);
    EXPECT_TRUE(store->IsGifAniBeforeActive.Value);
    EXPECT_FALSE(store->IsGifAniAfterActive.Value);
    EXPECT_EQ(store->SkinProgressCount.PropertyName, "SkinProgressCount");
    EXPECT_FALSE(store->IsAlreadyFetched());
    // It outlives the scene that made it.
    EXPECT_EQ(&scene.store.Owner().GetScene(), &scene.engine->PersistentScene());
}

TEST(RemoteConfigDataStore, SetDefaultsEntersListsAsCommaSeparatedText) {
    Scene scene;
    const auto defaults = scene.store.SetDefaults();
    ASSERT_EQ(defaults.size(), 19u);
    EXPECT_EQ(defaults.front().first, "InterstitialFirstShow");
    EXPECT_EQ(defaults.back().first, "SkinProgressCount");
    // An unknown name gives an empty text, which fails the comparison. A name whose default is not
    // text makes std::get throw, so this serves text entries only.
    auto text = [&](const std::string& name) {
        for (const auto& [k, v] : defaults)
            if (k == name) return std::get<std::string>(v);
        return std::string();
    };
    // Compares just the beginning, as the whole text would hold 197 ids.
    EXPECT_EQ(text("StageIdList").rfind("1,2,3,78,11,", 0), 0u);
    EXPECT_EQ(text("PushHourList"), "12,24,48,72,96,120,144,168");
    EXPECT_EQ(text("ConversionPlayTimes"), "5,10,20,30");
    EXPECT_EQ(text("OurNewAppName"), "Plumwick");
}

TEST(FirebaseEventSender, WorksOutTheEventNames) {
    Scene scene;
    auto& sender = scene.engine->CreateObject("F").AddComponent<game::services::FirebaseEventSender>();
    // These are the levels in the ConversionPlayTimes default, 5,10,20,30. Any other level gives
    // an empty optional, and the next loop tries values beside and beyond them.
    for (int level : {5, 10, 20, 30})
        EXPECT_EQ(sender.PostConversionEventIfNeed(level), "level_" + std::to_string(level));
    for (int level : {1, 4, 11, 31}) EXPECT_FALSE(sender.PostConversionEventIfNeed(level)) << level;
    EXPECT_EQ(sender.PostEventOnReturnFromPush(10), "from_push_10");
    EXPECT_FALSE(sender.PostEventOnReturnFromPush(11));
    EXPECT_EQ(sender.PostEventOnBuyRoomItem(2), "buy_room_item_2");
}

TEST(GameAnalyticsEventSender, WritesOneLevelEndLine) {
    Scene scene;
    engine::LogCapture log;
    auto& sender = scene.engine->CreateObject("G").AddComponent<game::services::GameAnalyticsEventSender>();
    sender.PostLevelEnd(3, "ImageSet", 78);
    // The text stops before the closing brace, so further fields may follow the stage name. The
    // stage id is the last argument but is logged before the name.
    EXPECT_EQ(log.Count("level_end: {level: 3, stage_id: 78, stage_name: ImageSet"), 1u);
}

TEST(InterstitialTimer, CanShowOnlyAfterTheInterval) {
    Scene scene;
    auto& timer = scene.engine->CreateObject("T").AddComponent<game::services::InterstitialTimer>();
    scene.engine->StepSeconds(3);
    timer.StartTimer();
    EXPECT_FALSE(timer.CanShow());
    scene.engine->StepSeconds(25.0);
    // Adding up frame times may land slightly to either side of 25 s, so a plain EXPECT_FALSE
    // could fail by rounding. This fails only if the timer allows an ad while 25 s or less have
    // passed; the extra 0.1 s below then clears the limit for certain.
    EXPECT_FALSE(timer.CanShow() && scene.engine->GetTime().time - timer.startedTime <= 25);
    scene.engine->StepSeconds(0.1);
    EXPECT_TRUE(timer.CanShow());
}

// The game's own ad waiters: the mask shows while one is pending, the reminders' manager hears of
// every ad put on screen, and an interstitial the interval forbids calls back at once.
TEST(RewardIntegrator, WaitsUnderTheMaskAndTellsTheRemindersOfEachAd) {
    Scene scene;
    auto& timer = scene.engine->CreateObject("Timer").AddComponent<game::services::InterstitialTimer>();
    auto& notifications =
        scene.engine->CreateObject("Notifications").AddComponent<game::settings::NotificationManager>();
    engine::SceneObject& mask = scene.engine->CreateObject("Mask");
    auto& integrator =
        scene.engine->CreateObject("Integrator").AddComponent<game::services::RewardIntegrator>();
    integrator._AdMask = engine::Handle<engine::SceneObject>(mask);
    // Gives the components their start and takes the clock past the 25 s interval, so that the
    // interstitial below is allowed.
    scene.engine->StepSeconds(30);
    // If the mask were already showing, the check after ShowReward would prove nothing.
    ASSERT_FALSE(mask.IsActiveSelf());

    int rewarded = 0;
    integrator.ShowReward([&] { ++rewarded; });
    EXPECT_TRUE(mask.IsActiveSelf());
    EXPECT_TRUE(notifications._IsAd);
    // No ad answers in this scene, so the waiter must stay pending over these frames without
    // paying the reward.
    scene.engine->StepFrames(3);
    EXPECT_EQ(rewarded, 0);
    // Set by hand in place of an ad network's answer. The waiter looks at the flag as frames run,
    // so the callback comes in the frames stepped next and not from this line.
    integrator._received = true;
    scene.engine->StepFrames(2);
    EXPECT_EQ(rewarded, 1);

    // Cleared so that a true value further down can only come from the interstitial.
    notifications._IsAd = false;
    int shown = 0;
    // Were the interval still running, ShowInterstitial would call back at once and the count of 1
    // below would be reached without any ad.
    ASSERT_TRUE(timer.CanShow());
    integrator.ShowInterstitial([&] { ++shown; });
    EXPECT_TRUE(notifications._IsAd);
    // The interval is counted from the moment the ad is put up, before it has reported back.
    EXPECT_FALSE(timer.CanShow());  // the interval starts again
    integrator._receivedINT = true;
    scene.engine->StepFrames(2);
    EXPECT_EQ(shown, 1);

    notifications._IsAd = false;
    integrator.ShowInterstitial([&] { ++shown; });
    // Checked without stepping a frame, because a refused interstitial has to call back before
    // ShowInterstitial returns. Otherwise the game would wait for an ad that never comes.
    EXPECT_EQ(shown, 2);  // within the interval: at once, and no ad
    EXPECT_FALSE(notifications._IsAd);
}

TEST(AdUnits, AnAbsentOrEmptyIdIsNoUnit) {
    // Index 0 holds an id, index 1 an empty text, and the banner is absent. An empty text counts
    // the same as no id, and indexes outside the list, such as 3 and -1, must answer false instead
    // of reading past it.
    const game::services::AdUnits units("int", std::vector<std::optional<std::string>>{"r0", ""},
                                        std::nullopt);
    EXPECT_TRUE(units.HasInterstitial());
    EXPECT_FALSE(units.HasBanner());
    EXPECT_TRUE(units.HasRewared(0));
    EXPECT_FALSE(units.HasRewared(1));
    EXPECT_FALSE(units.HasRewared(3));
    EXPECT_FALSE(units.HasRewared(-1));
    EXPECT_EQ(units.Rewarded(0), "r0");
    EXPECT_FALSE(units.Rewarded(1));
}

}  // namespace

namespace {

// A manager over a pretend mediation SDK that is never ready: the show falls back at once.
class NeverReadyAds final : public game::services::IAdManager<NeverReadyAds> {
public:
    game::services::AdUnits units{"int", std::vector<std::optional<std::string>>{"r0"}, std::nullopt};
    // Counts both kinds of show, so that one check covers interstitials and rewarded ads.
    int shows = 0;
    const game::services::AdUnits& AndroidAdUnits() const override { return units; }
    const game::services::AdUnits& IOSAdUnits() const override { return units; }
    void Initialize() override {}
    bool IsInterstitialReady() override { return false; }
    void _ShowInterstitial() override { ++shows; }
    void _InitializeInterstitialAds() override {}
    void _LoadInterstitial() override {}
    void AddOnInterstitialLoadedEventListener(Listener) override {}
    void AddOnInterstitialFailedEventListener(Listener) override {}
    void AddOnInterstitialFailedToDisplayEventListener(Listener) override {}
    void AddOnInterstitialDismissedEventListener(Listener) override {}
    void _InitializeRewardedAds() override {}
    void _LoadRewardedAd(int) override {}
    void _LoadRewardedAd(const std::string&) override {}
    bool IsRewardedAdReady(int) override { return false; }
    void ShowRewardedAd(int) override { ++shows; }
    void AddOnRewardedAdLoadedEventListener(RewardListener, int) override {}
    void AddOnRewardedAdFailedEventListener(RewardListener, int) override {}
    void AddOnRewardedAdFailedToDisplayEventListener(RewardListener, int) override {}
    void AddOnRewardedAdDisplayedEventListener(RewardListener, int) override {}
    void AddOnRewardedAdClickedEventListener(RewardListener, int) override {}
    void AddOnRewardedAdDismissedEventListener(RewardListener, int) override {}
    void AddOnRewardedAdReceivedRewardEventListener(RewardListener, int) override {}
    void ShowBannerAd() override {}
    void _InitializeBannerAds() override {}
    void AddOnBannerAdLoadedEventListener(Listener) override {}
    void AddOnBannerAdFailedToLoadEventListener(Listener) override {}
    void AddOnBannerAdOpenedEventListener(Listener) override {}
    void AddOnBannerAdClosedEventListener(Listener) override {}
};

TEST(IAdManager, AnAdThatIsNotReadyCallsTheFallbackAndShowsNothing) {
    Scene scene;
    engine::LogCapture log;
    auto& ads = scene.engine->CreateObject("Ads").AddComponent<NeverReadyAds>();
    // The start line is logged once a frame has run, not when the component is added.
    scene.engine->Step();
    EXPECT_TRUE(log.Contains("Start IAdManager"));
    int fallbacks = 0;
    // The fallback is the first callback. The second is left empty, which is fine here because no
    // ad gets shown.
    ads.ShowInterstitial([&] { ++fallbacks; }, {});
    ads.ShowReward([&] { ++fallbacks; }, {}, 0);
    // No frame has run since the two calls, so both fallbacks came before the calls returned.
    EXPECT_EQ(fallbacks, 2);
    EXPECT_EQ(ads.shows, 0);
    EXPECT_FALSE(ads.IsShowingVideoAd());
}

}  // namespace
