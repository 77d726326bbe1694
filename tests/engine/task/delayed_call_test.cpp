/*
 * Checks calls that a component schedules by name to run after a delay in game time. The fixture
 * starts an engine and puts one empty component on an object; the tests schedule calls on it, step
 * the engine and look at the frame or the order in which they ran. Time moves at 60 frames a
 * second, so delays turn into exact frame numbers.
 */
#include "engine/task/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using engine::Engine;

namespace {

struct Stage : engine::Component {};

struct DelayedCallTest : ::testing::Test {
    engine::ScopedService<Engine> engine{std::make_unique<Engine>()};
    // Must stay below engine, since members are initialised in order and this one creates its
    // object through it.
    Stage& stage = engine->CreateObject("StageManager").AddComponent<Stage>();
    std::uint64_t Frame() const { return engine->GetTime().frameCount; }
};

}  // namespace

TEST_F(DelayedCallTest, InvokeRunsOnceAfterItsDelay) {
    std::uint64_t shownAt = 0;
    stage.Invoke("ShowNextBtn", 1.0f, [&] { shownAt = Frame(); });
    EXPECT_TRUE(stage.IsInvoking("ShowNextBtn"));
    EXPECT_FALSE(stage.IsInvoking("ShowSkinGetPanel"));
    engine->StepFrames(59);
    EXPECT_EQ(shownAt, 0u);
    // Steps past the due frame, so the recorded 60 shows when the call ran and not merely when the
    // test looked.
    engine->StepFrames(5);
    EXPECT_EQ(shownAt, 60u);
    EXPECT_FALSE(stage.IsInvoking("ShowNextBtn"));
}

TEST_F(DelayedCallTest, CallsRunInTheOrderTheyFallDueAfterTheFramesTasks) {
    std::vector<std::string> order;
    stage.Invoke("late", 0.5f, [&] { order.push_back("late"); });
    stage.Invoke("early", 0.2f, [&] { order.push_back("early"); });
    // 0.49 s is 29.4 frames, so this call and the one at 0.5 s both run on frame 30. The earlier
    // due time decides, although it was scheduled last.
    stage.Invoke("same frame as late", 0.49f, [&] { order.push_back("same frame as late"); });
    engine->StepSeconds(1);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "same frame as late", "late"}));
}

TEST_F(DelayedCallTest, CancelByNameOrAllAndDropWithTheOwner) {
    int next = 0;
    int skin = 0;
    stage.Invoke("ShowNextBtn", 0.1f, [&] { ++next; });
    stage.Invoke("ShowSkin", 0.1f, [&] { ++skin; });
    stage.CancelInvoke("ShowNextBtn");
    engine->StepSeconds(0.2);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(skin, 1);

    stage.Invoke("ShowNextBtn", 0.1f, [&] { ++next; });
    stage.Invoke("ShowSkin", 0.1f, [&] { ++skin; });
    stage.CancelInvoke();
    EXPECT_FALSE(stage.IsInvoking());
    engine->StepSeconds(0.2);
    // Still 1 from the first round: neither of the two cancelled calls ran.
    EXPECT_EQ(next + skin, 1);

    // The owner's object deactivated: still runs. Destroyed: dropped.
    stage.Invoke("ShowNextBtn", 0.1f, [&] { ++next; });
    stage.Owner().SetActive(false);
    engine->StepSeconds(0.2);
    EXPECT_EQ(next, 1);
    stage.Owner().SetActive(true);
    stage.Invoke("ShowNextBtn", 0.1f, [&] { ++next; });
    // The pending call goes with its owner. After this only the counter is read, not the
    // component.
    stage.Owner().Destroy();
    engine->StepSeconds(0.2);
    EXPECT_EQ(next, 1);
}

TEST_F(DelayedCallTest, RepeatingCallsKeepTheirPaceUntilCancelled) {
    std::vector<std::uint64_t> frames;
    stage.InvokeRepeating("Tick", 0.5f, 0.25f, [&] {
        frames.push_back(Frame());
        // Cancels the call from inside itself. Otherwise it would go on every 15 frames until the
        // two seconds end at frame 120.
        if (frames.size() == 3) stage.CancelInvoke("Tick");
    });
    engine->StepSeconds(2);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{30, 45, 60}));
}

TEST_F(DelayedCallTest, ACallMadeByACallWaitsForALaterFrame) {
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        // If a call with no delay could run in the frame that made it, this would never finish. It
        // runs once in each of the three frames instead.
        stage.Invoke("again", 0, again);
    };
    stage.Invoke("again", 0, again);
    engine->StepFrames(3);
    EXPECT_EQ(runs, 3);
}
