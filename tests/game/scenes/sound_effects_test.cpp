// The game's effects in the real game scene, driven by pointer strokes and taps, read back from the
// SDL audio's own play counts (SDL's dummy driver under CTest).
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/audio.h"
#include "game/progression/total_coin_observer.h"
#include "tests/game/scenes/game_test_world.h"

namespace {

using game::common::GameSound;

engine::platform::Audio& Audio() {
    return engine::Service<engine::platform::Audio>::Get();
}

const game::stage::DrawResult MISSED{
    .TotalCount = 40, .CorrectCount = 0, .Distance = 10, .RectWidth = 5, .RectHeight = 5};

TEST(SoundEffects, AStageSoundsItsStrokesItsClearTheTapCoinsAndThePageTurn) {
    game_test::World world({.sound = true});
    ASSERT_TRUE(world.Ok());
    auto& m = world.StartGame();

    world.DrawWrong();
    EXPECT_EQ(world.Plays(GameSound::Wrong), 1);
    EXPECT_EQ(world.Plays(GameSound::Success), 0);

    world.DrawAnswer();
    ASSERT_TRUE(m.isSucceeded);
    EXPECT_EQ(world.Plays(GameSound::Success), 1);
    EXPECT_EQ(world.Plays(GameSound::Cracker), 1);
    EXPECT_EQ(world.Plays(GameSound::Wrong), 1);
    EXPECT_EQ(world.Plays(GameSound::Click), 0) << "strokes are not taps";

    ASSERT_TRUE(world.Next());
    EXPECT_EQ(world.Plays(GameSound::Click), 1);
    // Ten tokens land within a third of a second: paced, not ten on top of each other.
    EXPECT_GE(world.Plays(GameSound::Coin), 3);
    EXPECT_LT(world.Plays(GameSound::Coin), 10);
    world.Engine().StepSeconds(0.1);
    EXPECT_EQ(world.Plays(GameSound::Page), 1);
    EXPECT_EQ(world.Plays(GameSound::Pop), 0);

    game::progression::TotalCoinObserver::Singleton->Coin.SetValue(1000);
    m._roomManager->Buy();
    EXPECT_EQ(world.Plays(GameSound::Pop), 1);
}

TEST(SoundEffects, NoneStartWhileARewardedVideoIsOnScreen) {
    game_test::World world({.clearedLevel = 4, .sound = true});
    ASSERT_TRUE(world.Ok());
    auto& m = world.StartGame();
    world.Engine().StepSeconds(1.5);  // the SDK starts and preloads a rewarded video
    m._btnHint->_btnHint->Click();
    EXPECT_EQ(world.Plays(GameSound::Click), 1);
    ASSERT_TRUE(world.Until([] { return Audio().IsPaused(); }, 5)) << "the video never showed";

    m.OnStroke(MISSED);
    world.Engine().StepSeconds(0.5);
    EXPECT_TRUE(Audio().IsPaused());
    EXPECT_EQ(world.Plays(GameSound::Wrong), 0);

    ASSERT_TRUE(world.Until([] { return !Audio().IsPaused(); }, 10));
    m.OnStroke(MISSED);
    EXPECT_EQ(world.Plays(GameSound::Wrong), 1);
}

}  // namespace
