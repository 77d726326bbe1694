// The settings panel inside the game scene, driven by pointer taps as a player would.
#include <gtest/gtest.h>

#include "engine/platform/url_opener.h"
#include "game/settings/settings_panel.h"
#include "game/values/player_values.h"
#include "tests/game/scenes/game_test_world.h"

namespace game::settings {
namespace {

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
    const int coins = game::values::TotalCoin::Value();
    const auto& link = *panel->InstagramLink()->Owner().GetComponent<engine::ui::UiRect>();
    TapAt(world, link);
    TapAt(world, link);
    EXPECT_EQ(game::values::TotalCoin::Value(), coins + 100);
    EXPECT_FALSE(panel->_firstInstagramLinkTapReward->IsActiveSelf());
    auto* opener = dynamic_cast<engine::platform::RecordingUrlOpener*>(
        engine::Service<engine::platform::UrlOpener>::TryGet());
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->Opened().size(), 2u);
}

}  // namespace
}  // namespace game::settings
