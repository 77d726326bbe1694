// The pen-skin registry and the gift offer panel.
#include "game/progression/skin_image_setter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/progression/skin_get_panel.h"
#include "tests/game/progression/progression_world.h"

namespace game::progression {
namespace {

using progression_test::ProgressionWorld;
using progression_test::Skins;
using States = SkinUnlockStates;

// These are the keys the registry itself saves under, which lets a test plant a stored state or
// read one back without going through the registry.
constexpr const char* UNLOCKS = "SkinUnlockState";
constexpr const char* SELECTED = "SkinSelectedId";

// A text the runtime stored, from the shared fixtures.
std::string StoredText(std::string_view name) {
    // Finds the first fixture whose name begins with the given text, so callers may leave off the
    // end of a long name. No match is reported as a failure and gives an empty text; a file that
    // cannot be read makes the parser throw.
    std::ifstream in(std::string(DRAWFIX_FIXTURES_DIR) + "/nrbf/mono-stored.json");
    for (const auto& t : nlohmann::json::parse(in))
        if (t["name"].get<std::string>().starts_with(name)) return t["base64"];
    ADD_FAILURE() << "no stored text named " << name;
    return {};
}

// Decodes what is in the store rather than asking the registry, so a change that was only made in
// memory shows up as a difference. A failed decode is reported and yields an empty map, letting
// the test run on.
States Stored(ProgressionWorld& w) {
    auto decoded = game::values::PrefsUtility::Deserialize<States>(w.Prefs().GetString(UNLOCKS, ""));
    EXPECT_TRUE(decoded) << decoded.error();
    return decoded ? decoded.value() : States{};
}

TEST(SkinImageSetter, AFirstLaunchWearsAndStoresTheDefaultSkin) {
    ProgressionWorld w;
    engine::ui::Image* pen = nullptr;
    SkinImageSetter& skins = w.Registry(Skins({5, 6, 7}), &pen);
    // The default is the first skin of the catalogue, whatever its id: here 5. The -1 passed below
    // as a fallback is no skin's id, so a value that was not saved cannot pass for a saved one.
    EXPECT_EQ(skins.SelectedSkinId(), 5);
    EXPECT_EQ(skins.UnlockedStates(), (States{{5, true}, {6, false}, {7, false}}));
    EXPECT_EQ(w.Prefs().GetInt(SELECTED, -1), 5);
    EXPECT_EQ(Stored(w), skins.UnlockedStates());
    EXPECT_EQ(pen->GetSprite(), skins.SkinSetList()[0].Applyed);
    EXPECT_FALSE(skins.IsUnlockCompleted());
}

TEST(SkinImageSetter, UnlockStatesRoundTripThroughTheStoredText) {
    ProgressionWorld w;
    // Written by an earlier build: 1 and 3 unlocked. Skin 4 came later; 9 is no longer sold.
    w.Prefs().SetString(UNLOCKS, StoredText("Dictionary<int,bool> {1:true,2:false,3:true} (GetBuffer"));
    // Loading merges the two sides: stored flags are kept, and a catalogue skin without one, here
    // 4, is added as locked.
    SkinImageSetter& skins = w.Registry(Skins({1, 2, 3, 4}));
    EXPECT_EQ(skins.UnlockedStates(), (States{{1, true}, {2, false}, {3, true}, {4, false}}));
    skins.Unlock(2);
    EXPECT_EQ(Stored(w), (States{{1, true}, {2, true}, {3, true}, {4, false}}));

    // The next launch reads exactly what this one wrote, ids beyond the catalogue included.
    States withRetired = Stored(w);
    // Id 9 has no pictures in the catalogue. Its flag must survive loading all the same, or a
    // purchase would be lost if the skin came back.
    withRetired.Set(9, true);
    game::values::PrefsUtility::SaveDict(UNLOCKS, withRetired);
    // A second registry over the same store stands for the next launch, so the map has to be saved
    // before this line.
    SkinImageSetter& again = w.Registry(Skins({1, 2, 3, 4}));
    EXPECT_EQ(again.UnlockedStates(), withRetired);
}

TEST(SkinImageSetter, ADamagedStoredTextStartsAfreshAndIsKeptAside) {
    ProgressionWorld w;
    w.Prefs().SetString(UNLOCKS, "not base64!");
    // The capture has to be in place before the registry is built, because the stored text is read
    // and the complaint logged during its start.
    engine::LogCapture log;
    SkinImageSetter& skins = w.Registry(Skins({0, 1}));
    EXPECT_EQ(skins.UnlockedStates(), (States{{0, true}, {1, false}}));
    EXPECT_TRUE(log.Contains("key 'SkinUnlockState'"));
    EXPECT_EQ(w.Prefs().GetString("SkinUnlockState_damaged", ""), "not base64!");
}

TEST(SkinImageSetter, NextSkinWalksTheLockedSkinsFromTheOneOfferedLast) {
    struct Step {
        int unlockBefore;  // -1: none
        std::optional<std::int32_t> offered;
    };
    // The search goes on from the last offer in catalogue order and wraps around. Skin 0 is
    // unlocked as the default, so the offers run 1, 2, 3, 1, 2. Unlocking 2, the last offered,
    // restarts at the first locked skin, 1, where simply going on would have given 3. Once 1 is
    // unlocked too, the search wraps from 3 to 3 itself.
    const Step steps[] = {
        {-1, 1},           {-1, 2}, {-1, 3}, {-1, 1},  // a declined offer waits for the others
        {-1, 2},           {2, 1},  // the last offered was unlocked: start from the first locked
        {-1, 3},           {1, 3},  // 3 is the only locked skin left
        {3, std::nullopt},
    };
    ProgressionWorld w;
    SkinImageSetter& skins = w.Registry(Skins({0, 1, 2, 3}));
    // -1 means that nothing has been offered yet.
    EXPECT_EQ(skins.CurrentShowID(), -1);
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        if (s.unlockBefore >= 0) skins.Unlock(s.unlockBefore);
        // Taken before the call, since a successful NextSkin moves the id. When nothing is locked
        // the id must stay where it was.
        const std::int32_t before = skins.CurrentShowID();
        const auto offered = skins.NextSkin();
        ASSERT_EQ(offered.has_value(), s.offered.has_value());
        if (offered) {
            EXPECT_EQ(offered->Id, *s.offered);
            EXPECT_EQ(offered->GiftPageSprite, skins.SkinSetDic().at(*s.offered).GiftPageSprite);
            EXPECT_EQ(skins.CurrentShowID(), *s.offered);
        } else {
            EXPECT_EQ(skins.CurrentShowID(), before);
        }
    }
    EXPECT_TRUE(skins.IsUnlockCompleted());
}

TEST(SkinImageSetter, UnlockAlwaysNotifiesAndSelectOnlyOnChange) {
    ProgressionWorld w;
    engine::ui::Image* pen = nullptr;
    SkinImageSetter& skins = w.Registry(Skins({0, 1, 2}), &pen);
    std::vector<States> maps;
    std::vector<std::optional<std::int32_t>> next;
    std::vector<std::int32_t> selected;
    // Each of the three streams hands over its current value on subscribing. That first value
    // accounts for three maps after two unlocks, and for the leading 1 in next and 0 in selected.
    engine::rx::Subscription a =
        skins.OnUnlockedStatesChanged().Subscribe([&](const SkinUnlockStatesPtr& m) { maps.push_back(*m); });
    engine::rx::Subscription b =
        skins.OnNextSkinChanged().Subscribe([&](const std::optional<SkinImageSet>& s) {
            next.push_back(s ? std::optional(s->Id) : std::nullopt);
        });
    engine::rx::Subscription c =
        skins.OnSelectedIdChanged().Subscribe([&](std::int32_t id) { selected.push_back(id); });

    skins.Unlock(0);  // already unlocked: saved and heard all the same
    // The stored text is overwritten so that the check below passes only if Unlock writes the
    // whole map again.
    w.Prefs().SetString(UNLOCKS, "");
    skins.Unlock(1);
    EXPECT_EQ(maps.size(), 3u);
    EXPECT_EQ(Stored(w), (States{{0, true}, {1, true}, {2, false}}));
    EXPECT_EQ(next, (std::vector<std::optional<std::int32_t>>{1, 1, 2}));
    skins.Unlock(2);
    EXPECT_EQ(next.back(), std::nullopt);

    // 99 is a marker planted behind the registry's back: had Select(0) written anything, it would
    // be gone.
    w.Prefs().SetInt(SELECTED, 99);
    skins.Select(0);  // the same id: nothing written, nobody told
    EXPECT_EQ(w.Prefs().GetInt(SELECTED, -1), 99);
    skins.Select(2);
    EXPECT_EQ(w.Prefs().GetInt(SELECTED, -1), 2);
    EXPECT_EQ(selected, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(pen->GetSprite(), skins.SkinSetDic().at(2).Applyed);
    EXPECT_EQ(skins.SelectedSkin().Id, 2);
}

// The offer panel over a registry of skins 0 (default), 1 and 2, offering 1.
struct PanelWorld : ProgressionWorld {
    SkinImageSetter& skins;
    SkinGetPanel& panel;
    engine::ui::Button& get;
    engine::ui::Button& cancel;

    // Members are initialised in the order declared, so the panel exists before the buttons that
    // become its children. The SDK is booted before the panel opens so that a rewarded video is
    // ready. The offer can be dereferenced unchecked because skins 1 and 2 are still locked.
    explicit PanelWorld(bool earned)
        : ProgressionWorld(progression_test::RewardAds(earned)),
          skins(Registry(Skins({0, 1, 2}))),
          panel(Inactive("SkinGetPanel").AddComponent<SkinGetPanel>()),
          get(ImageObject("Get", &panel.Owner()).Owner().AddComponent<engine::ui::Button>()),
          cancel(ImageObject("Cancel", &panel.Owner()).Owner().AddComponent<engine::ui::Button>()) {
        panel._getBtn = engine::Handle<engine::ui::Button>(get);
        panel._cancelBtn = engine::Handle<engine::ui::Button>(cancel);
        panel._skinImage = engine::Handle<engine::ui::Image>(ImageObject("Skin", &panel.Owner()));
        BootSdk();
        auto offer = skins.NextSkin();
        panel.SetSkinImage(offer->GiftPageSprite);
        panel.SetPenSkinSetting(skins, offer->Id);
        panel.Owner().SetActive(true);
    }
    // The eight simulated seconds give the test video time to play and report its result before
    // the caller looks.
    void WatchVideo() {
        get.Click();
        world.Seconds(8);
    }
};

TEST(SkinGetPanel, AWatchedVideoUnlocksWearsAndCloses) {
    struct Case {
        const char* name;
        bool earned;
        bool unlocked, open;
        std::int32_t selected;
    };
    // A video closed early must leave things as they were: skin 1 locked, skin 0 worn, and the
    // panel still open for another try or a cancel.
    const Case cases[] = {{"reward earned", true, true, false, 1}, {"closed early", false, false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelWorld w(c.earned);
        EXPECT_EQ(w.panel._skinImage->GetSprite(), w.skins.SkinSetDic().at(1).GiftPageSprite);
        w.WatchVideo();
        EXPECT_EQ(*w.skins.UnlockedStates().Find(1), c.unlocked);
        EXPECT_EQ(w.skins.SelectedSkinId(), c.selected);
        EXPECT_EQ(w.panel.Owner().IsActiveSelf(), c.open);
    }
}

TEST(SkinGetPanel, CancelOnlyClosesAndTheVideoButtonIsReportedOncePerPanel) {
    PanelWorld w(true);
    w.cancel.Click();
    EXPECT_FALSE(w.panel.Owner().IsActiveSelf());
    EXPECT_FALSE(*w.skins.UnlockedStates().Find(1));
    EXPECT_EQ(w.skins.SelectedSkinId(), 0);
    // The next offer is the following locked skin, and the panel is shown again.
    w.panel.SetPenSkinSetting(w.skins, w.skins.NextSkin()->Id);
    // Cancelling left skin 1 locked, but it was the last one offered, so the walk moves on to 2.
    EXPECT_EQ(w.panel.currentIndex, 2);
    w.panel.Owner().SetActive(true);
    w.world.Frames(2);
    // The panel has now been opened twice, yet the report may be there only once. Each parameter
    // of an ad_button_show event that carries new_pen_reward adds one.
    int shown = 0;
    for (const auto& e : w.world.Events("umeng"))
        for (const auto& [key, value] : e.params)
            shown += e.event == "ad_button_show" && value == "new_pen_reward";
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace game::progression
