/*
 * Checks that a sequence plays tweens, pauses and callbacks on one timeline, in order of time and
 * not of adding. Each test builds a sequence from boxes made by the fixture, advances it with
 * Frames, and compares positions and logs at chosen moments. Append places a step at the end of
 * the timeline, Join beside the step before it, and Insert at a given time. The later tests end
 * sequences early, loop them, and change tweens from inside callbacks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "tests/engine/tween/tween_fixture.h"

using namespace engine;
using namespace engine::tween;
using engine::tween::testing::TweenTest;
using engine::ui::Vec3;

namespace {

// Ten tokens scatter for 0.4 s, then fly to the counter after 0.05 + 0.04 i s; each landing counts.
TEST_F(TweenTest, TheCoinFlightLandsEveryTokenInOrderAtItsTime) {
    ui::UiRect& counter = Box("Counter", {900, 1800});
    const Vec3 target = counter.Position();
    std::vector<int> landed;
    std::vector<double> landedAt;
    std::vector<ui::UiRect*> tokens;
    for (int i = 0; i < 10; ++i) {
        ui::UiRect& token = Box("Token" + std::to_string(i), {540, 900});
        tokens.push_back(&token);
        // The x offset runs from -5 to 4, so token 0 goes from 540 to 535; every token rises by 3
        // to 903.
        const Vec3 scatter = token.Position() + Vec3{static_cast<float>(i - 5), 3, 0};
        // The handle goes out of scope with each turn of the loop, and the sequence plays on
        // without it.
        Sequence s = MakeSequence();
        s.Append(MoveTo(token, scatter, 0.4f).SetEase(Ease::OutQuad));
        // The delay counts from the end of the scatter at 0.4 s. Token 9 therefore lands at 0.4 +
        // 0.05 + 0.36 + 0.7 = 1.51 s.
        s.Append(MoveTo(token, target, 0.7f)
                     .SetEase(Ease::OutCubic)
                     .SetDelay(0.05f + 0.04f * i)
                     .OnComplete([&, i] {
                         // The index is captured by value because the loop variable is gone when
                         // the callback runs.
                         landed.push_back(i);
                         landedAt.push_back(engine->GetTime().time);
                     }));
    }
    Frames(24);  // 0.4 s: every token at its scatter point
    EXPECT_NEAR(tokens[0]->Position().x, 535, 0.01f);
    EXPECT_NEAR(tokens[9]->Position().y, 903, 0.01f);
    Frames(150);
    ASSERT_EQ(landed.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(landed[i], i);
        const double due = 0.4 + 0.05 + 0.04 * i + 0.7;
        EXPECT_GE(landedAt[i], due - 1e-4);
        EXPECT_LT(landedAt[i], due + 1.0 / 60 + 1e-4) << "lands on the first frame at or after its time";
        EXPECT_EQ(tokens[i]->Position(), target);
    }
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST_F(TweenTest, ASequenceRunsJoinedInsertedTweensAndCallbacksOnOneTimeline) {
    ui::UiRect& a = Box("A");
    ui::UiRect& b = Box("B");
    std::vector<std::string> log;
    Sequence s = MakeSequence();
    s.Append(AnchoredMoveXTo(a, 100, 0.5f).SetEase(Ease::Linear));
    // Joined to the step before it, so it starts at 0 as well and leaves the end of the timeline
    // at 0.5 s.
    s.Join(AnchoredMoveYTo(b, 100, 0.25f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("b done"); }));
    s.AppendCallback([&] { log.push_back("after a"); });
    s.AppendInterval(0.5f);
    s.AppendCallback([&] { log.push_back("end"); });
    s.InsertCallback(0.1f, [&] { log.push_back("at 0.1"); });
    s.Insert(0.75f, ScaleTo(a, 2.0f, 0.25f).SetEase(Ease::Linear));
    s.OnComplete([&] { log.push_back("complete"); });
    // The appended steps take 0.5 + 0.5 s. The inserted scaling ends at 0.75 + 0.25 s, the same
    // moment, so it adds nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);

    Frames(15);  // 0.25 s
    EXPECT_NEAR(a.AnchoredPosition().x, 50, 0.01f);
    EXPECT_NEAR(b.AnchoredPosition().y, 100, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"at 0.1", "b done"}));
    Frames(30);  // 0.75 s
    EXPECT_NEAR(a.LocalScale().x, 1.0f, 0.01f) << "the inserted tween starts at its place";
    // 8 frames are 0.133 s of the 0.25 s scaling, which puts the scale near 1.53.
    Frames(8);
    EXPECT_GT(a.LocalScale().x, 1.2f);
    Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"at 0.1", "b done", "after a", "end", "complete"}));
    EXPECT_FLOAT_EQ(a.LocalScale().x, 2.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, OneLongFrameStillRunsEveryCrossedCallbackInTimelineOrder) {
    ui::UiRect& a = Box("A");
    std::vector<int> order;
    Sequence s = MakeSequence();
    s.InsertCallback(0.3f, [&] { order.push_back(3); });
    s.InsertCallback(0.1f, [&] { order.push_back(1); });
    s.Insert(0, AnchoredMoveXTo(a, 10, 0.2f).OnComplete([&] { order.push_back(2); }));
    // One update of a whole second crosses 0.1, 0.2 and 0.3 s together. The callbacks must still
    // run by time, although the one at 0.3 was added first.
    tweens->Update(1.0f, 1.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(a.AnchoredPosition().x, 10);
}

TEST_F(TweenTest, CompletingASequenceRunsWhatIsLeftThenItsOwnCallback) {
    // A switch tapped twice quickly: the first animation jumps to its end before the second starts.
    ui::Image& track = ImageBox("Track");
    ui::UiRect& knob = Box("Knob");
    std::vector<std::string> log;
    Sequence s = MakeSequence();
    s.Append(ColorTo(track, ui::Color::Black(), 0.36f));
    s.Join(AnchoredMoveXTo(knob, 40, 0.18f).OnComplete([&] { log.push_back("knob"); }));
    s.AppendCallback([&] { log.push_back("callback"); });
    s.OnComplete([&] { log.push_back("done"); });
    Frames(3);
    // At 0.05 s nothing has been called yet, so this one call must run the rest in timeline order
    // and the sequence's own callback last.
    s.Complete();
    EXPECT_EQ(log, (std::vector<std::string>{"knob", "callback", "done"}));
    EXPECT_EQ(track.GetColor(), ui::Color::Black());
    EXPECT_FLOAT_EQ(knob.AnchoredPosition().x, 40);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, ASequenceDiesWhenOneOfItsTargetsDoes) {
    ui::UiRect& token = Box("Token");
    bool ended = false;
    Sequence s = MakeSequence();
    s.Append(MoveBy(token, {10, 0, 0}, 0.2f));
    s.AppendCallback([&] { ended = true; });
    Frames(2);
    token.Owner().Destroy();
    // 32 frames in all run well past the callback's place at 0.2 s, so its silence comes from the
    // sequence having died.
    Frames(30);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(ended);
}

TEST_F(TweenTest, ALoopingSequenceRepeatsItsCallbacksEachLoop) {
    ui::UiRect& a = Box("A");
    int ticks = 0;
    Sequence s = MakeSequence();
    s.Append(AnchoredMoveXTo(a, 100, 0.5f).SetEase(Ease::Linear));
    s.AppendCallback([&] { ++ticks; });
    s.SetLoops(3);
    Frames(45);  // 0.75 s: in the second loop, half way
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(a.AnchoredPosition().x, 50, 0.5f);
    // 105 frames are 1.75 s, past the end of the third loop at 1.5 s.
    Frames(60);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweensWhileTheyRun) {
    ui::UiRect& a = Box("A");
    Tween next;
    Tween other = ScaleTo(a, 5.0f, 1.0f);
    AnchoredMoveXTo(a, 10, 0.1f).OnComplete([&] {
        other.Kill();
        // All hundred drive the same value, and next keeps the handle of the last one made.
        for (int i = 0; i < 100; ++i) next = AnchoredMoveYTo(a, 10, 0.1f);  // grows the pool mid-update
    });
    // The first tween ends after about 6 frames, so the new ones, 6 frames long themselves, are
    // still under way after 10.
    Frames(10);
    EXPECT_FALSE(other.IsActive());
    EXPECT_TRUE(next.IsActive());
    Frames(10);
    EXPECT_FLOAT_EQ(a.AnchoredPosition().y, 10);
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

}  // namespace
