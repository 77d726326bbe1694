// The reward on Next: ten tokens, one coin and one haptic tap per arrival, then OnAnimEnd once.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/haptics.h"
#include "game/progression/total_coin_observer.h"
#include "game/values/player_values.h"
#include "tests/game/scenes/game_test_world.h"

namespace {

using game::progression::TotalCoinObserver;

// Checks the coin reward from the flying tokens up to a run of twelve levels, in a World that
// steps frames by hand. The first test bypasses the Next button: it sets the balance, subscribes,
// then calls PlayAnimation itself, so what it records comes from the flight alone. The later tests
// go through StartGame, one with a stored balance and one with real strokes and taps.
TEST(DiamondAnimator, EachArrivalAddsOneCoinAndTheLastEndsTheFlight) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    auto& m = world.StartGame();
    TotalCoinObserver& coins = *TotalCoinObserver::Singleton.Get();
    coins.Coin.SetValue(57);
    std::vector<int> seen;
    auto sub = coins.OnChangedCoin().Subscribe([&](int c) { seen.push_back(c); });
    int ends = 0;
    auto endSub = m._dAnim->OnAnimEnd().Subscribe([&] { ++ends; });
    auto& haptics =
        static_cast<engine::platform::DesktopHaptics&>(engine::Service<engine::platform::Haptics>::Get());
    // The impact count is cumulative, so the flight is judged by the difference from this
    // baseline.
    const std::size_t tapsBefore = haptics.ImpactCount();
    m._dAnim->PlayAnimation(57, 67);
    world.Engine().StepSeconds(0.5);
    EXPECT_TRUE(seen.empty());  // still scattering
    world.Engine().StepSeconds(2);
    EXPECT_EQ(seen, (std::vector<int>{58, 59, 60, 61, 62, 63, 64, 65, 66, 67}));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(haptics.ImpactCount() - tapsBefore, 10u);
    EXPECT_EQ(game::values::TotalCoin::Value(), 67);
    for (const auto& token : m._dAnim->Diamonds) EXPECT_FALSE(token->Owner().IsActiveSelf());
    // A second flight reuses the ten tokens.
    const auto first = m._dAnim->Diamonds[0];
    m._dAnim->PlayAnimation(67, 77);
    EXPECT_EQ(m._dAnim->Diamonds[0], first);
}

TEST(TotalCoinObserver, StartsFromTheStoredBalance) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    // The balance has to be stored before StartGame, because the observer and the coin label take
    // their first value from it while the scene starts.
    world.Prefs().SetInt("TotalCoin", 40);
    world.StartGame();
    EXPECT_EQ(TotalCoinObserver::Singleton->Coin.Value(), 40);
    EXPECT_EQ(world.Manager()._totalCoinText->Text(), "40");
}

TEST(GameScene, TwelveLevelsPlayThroughWithRefusedStrokesBetween) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    engine::LogCapture log;
    auto& m = world.StartGame();
    for (int level = 1; level <= 12; ++level) {
        ASSERT_EQ(m._currentLevel, level);
        world.DrawWrong();
        ASSERT_FALSE(m.isSucceeded) << "level " << level;
        world.DrawAnswer();
        ASSERT_TRUE(m.isSucceeded) << "level " << level << " stage " << m.stageId;
        ASSERT_TRUE(world.Next()) << "level " << level;
    }
    // Each level pays ten coins, so 12 levels give 120, and takes one refused and one accepted
    // stroke, so 24 draw results.
    EXPECT_EQ(game::values::ClearedStageLevel::Value(), 12);
    EXPECT_EQ(game::values::TotalCoin::Value(), 120);
    EXPECT_EQ(log.Count("level_end: {level: "), 12u);
    EXPECT_EQ(log.Count("draw result:"), 24u);
}

}  // namespace
