// The settings panel inside the game scene, driven by pointer taps as a player would.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/url_opener.h"
#include "game/settings/settings_panel.h"
#include "game/values/player_values.h"
#include "tests/game/scenes/game_test_world.h"

namespace game::settings {
namespace {

// Taps where the rectangle reports its position, then steps two frames so that the tap and what it
// sets off are done before the caller checks anything.
void TapAt(game_test::World& world, const engine::ui::UiRect& rect) {
    const engine::ui::Vec3 p = rect.Position();
    world.Pointer().Tap({p.x, p.y});
    world.Engine().StepFrames(2);
}

TEST(SettingsScene, TheFollowLinkPaysOnceAndItsBadgeGoes) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    world.StartGame();
    auto* panel = world.Engine().FindObjectOfType<SettingsPanel>(true);
    ASSERT_NE(panel, nullptr);
    auto* open = world.Engine().FindObject("SettingsOpenBtn");
    ASSERT_NE(open, nullptr);
    TapAt(world, *open->GetComponent<engine::ui::UiRect>());
    ASSERT_TRUE(panel->IsShown());
    EXPECT_TRUE(panel->_firstInstagramLinkTapReward->IsActiveSelf());
    // The total is read before the taps, so the check on the reward does not depend on how many
    // coins a new game starts with.
    const int coins = game::values::TotalCoin::Value();
    const auto& link = *panel->InstagramLink()->Owner().GetComponent<engine::ui::UiRect>();
    TapAt(world, link);
    TapAt(world, link);
    // Two taps add 100 coins in all, not 200, while the opener below records both: the reward is
    // paid once but the link goes on working.
    EXPECT_EQ(game::values::TotalCoin::Value(), coins + 100);
    EXPECT_FALSE(panel->_firstInstagramLinkTapReward->IsActiveSelf());
    // The cast gives null when no opener or one of another type is installed, and the assertion
    // then stops the test before the pointer is used.
    auto* opener = dynamic_cast<engine::platform::RecordingUrlOpener*>(
        engine::Service<engine::platform::UrlOpener>::TryGet());
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->Opened().size(), 2u);
}

// The box, in canvas units, round an object's rectangle and those of its children (labels under
// buttons included).
struct Box {
    // The sides start inside out, so the first corner sets all four of them. A box that met no
    // corner stays inverted and overlaps nothing.
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    bool Overlaps(const Box& o) const {
        // The comparisons are strict: boxes that only share an edge, one ending at 100 and the
        // other beginning there, do not overlap.
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};
Box BoundsOf(const engine::SceneObject& object) {
    Box b;
    // The true takes in inactive children as well, so a label that is still hidden already widens
    // the box.
    for (const engine::ui::UiRect* r : object.GetComponentsInChildren<engine::ui::UiRect>(true))
        for (const engine::ui::Vec3& c : r->WorldCorners()) {
            b.left = std::min(b.left, c.x), b.right = std::max(b.right, c.x);
            b.bottom = std::min(b.bottom, c.y), b.top = std::max(b.top, c.y);
        }
    return b;
}

TEST(SettingsScene, TheOfflineWarningCoversNothingThePlayerNeeds) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    auto& manager = world.StartGame();
    auto* warning = world.Engine().FindObject("NetworkWarning", true);
    ASSERT_NE(warning, nullptr);
    const Box shown = BoundsOf(*warning);
    // Everything of the stage screen a player looks at or taps, shown or not yet shown.
    for (const char* name :
         {"DayText", "CoinIcon", "TotalCoinText", "HintBtn", "HintBtnHead", "PresentProgress", "Card",
          "BtnNext", "StageListOpenBtn", "SettingsOpenBtn", "CollectionOpenBtn", "RoomOpenBtn"}) {
        SCOPED_TRACE(name);
        auto* object = world.Engine().FindObject(name, true);
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(shown.Overlaps(BoundsOf(*object)));
    }
    // The captions are taken from the current picture set rather than found by name. Both are
    // checked because solving the stage swaps one for the other.
    const auto model = manager.CurrentImageSetModel();
    for (const auto* caption : {model.TelopBefore.Get(), model.TelopAfter.Get()}) {
        ASSERT_NE(caption, nullptr);
        EXPECT_FALSE(shown.Overlaps(BoundsOf(*caption))) << caption->Name();
    }
    EXPECT_GE(shown.bottom, 0);  // on the screen
}

}  // namespace
}  // namespace game::settings
