/*
 * Checks single tweens: the value at a given frame, where a tween takes its start from, and the
 * ways it can end. The fixture steps the engine in frames of 1/60 s, so each expected value
 * follows from frames / 60, less the delay, over the duration, put through the ease. A tween
 * starts counting in the frame after it is made, and it dies with its target or its link without
 * calling back. The last tests cover a task that awaits a tween, and how long the system reports
 * it can rest.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/tween/tween_fixture.h"

using namespace engine;
using namespace engine::tween;
using engine::tween::testing::TweenTest;
using engine::ui::Color;
using engine::ui::Vec2;
using engine::ui::Vec3;

namespace {

// Frames of 1/60 s: 30 is half a second.
TEST_F(TweenTest, AnchoredPositionAtGivenTimesFollowsItsEaseAndDelay) {
    struct Case {
        Ease ease;
        float delay;
        int frames;
        float expectedX;
    };
    // With 0.25 s of delay, 30 frames leave 0.25 s of movement, a quarter of 600 = 150. OutQuad
    // half way is 0.75, giving 450. The row with 120 frames shows that the value stays at its end.
    const Case cases[] = {
        {Ease::Linear, 0, 30, 300},     {Ease::OutQuad, 0, 30, 450},  {Ease::InQuad, 0, 30, 150},
        {Ease::Linear, 0.25f, 30, 150}, {Ease::Linear, 0.25f, 15, 0}, {Ease::OutCubic, 0, 60, 600},
        {Ease::Linear, 0, 120, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.ease)) + " delay " + std::to_string(c.delay) + " frames " +
                     std::to_string(c.frames));
        ui::UiRect& knob = Box("Knob", {0, 50});
        AnchoredMoveXTo(knob, 600, 1.0f).SetEase(c.ease).SetDelay(c.delay);
        Frames(c.frames);
        EXPECT_NEAR(knob.AnchoredPosition().x, c.expectedX, 0.5f);
        EXPECT_FLOAT_EQ(knob.AnchoredPosition().y, 50) << "an X tween leaves y alone";
        knob.Owner().Destroy();
        // Destruction takes effect at the end of a frame, so this step clears the old knob away
        // before the next case.
        Frames(1);
    }
}

TEST_F(TweenTest, ToMovesFromWhereTheValueIsWhenItStartsAndByAddsToIt) {
    ui::UiRect& coin = Box("Coin", {100, 100});
    const Vec3 start = coin.Position();
    Tween move = MoveBy(coin, {0, 300, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    // Moved by someone else during the delay: the tween starts from there.
    Frames(15);
    coin.SetPosition(start + Vec3{50, 0, 0});
    // 45 frames are 0.75 s: 0.5 s of delay, then half of the movement, 150 of 300.
    Frames(30);
    EXPECT_NEAR(coin.Position().y, start.y + 150, 0.5f);
    Frames(15);
    // The shift of 50 made during the delay is still there at the end, because the movement is
    // added to the place where the tween started.
    EXPECT_NEAR(coin.Position().x, start.x + 50, 0.01f);
    EXPECT_NEAR(coin.Position().y, start.y + 300, 0.01f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST_F(TweenTest, ScaleColourAlphaAndRotationReachTheirEnds) {
    ui::Image& track = ImageBox("Track");
    ui::UiRect& knob = track.Rect();
    const Color on{0.2f, 0.84f, 0.3f, 1};
    ColorTo(track, on, 0.36f);
    ScaleTo(knob, 2.0f, 0.36f).SetEase(Ease::Linear);
    RotateTo(knob, 90, 0.36f).SetEase(Ease::Linear);
    Frames(11);  // 11/60 s of 0.36
    // 0.1833 / 0.36 is about 0.51, which puts the scale near 1.51 and the rotation near 45.8.
    const float progress = (11.0f / 60) / 0.36f;
    EXPECT_NEAR(knob.LocalScale().x, 1 + progress, 1e-3f);
    EXPECT_NEAR(knob.LocalRotation(), 90 * progress, 1e-2f);
    // 22 frames are 0.367 s, just past the end, so the end values must be met exactly.
    Frames(11);
    EXPECT_EQ(track.GetColor(), on);
    EXPECT_EQ(knob.LocalScale(), (Vec3{2, 2, 2}));

    FadeTo(track, 0, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(track.GetColor().a, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(track.GetColor().g, 0.84f) << "fading keeps the colour";
}

TEST_F(TweenTest, AndBackGoesThereAndBackThenEnds) {
    ui::UiRect& button = Box("Button");
    int completions = 0;
    // The way back takes as long as the way out, so the whole is 0.3 s or 18 frames, and
    // completion is reported once, at the return.
    Tween pulse =
        ScaleBy(button, 0.08f, 0.15f).SetEase(Ease::Linear).AndBack().OnComplete([&] { ++completions; });
    Frames(9);  // 0.15 s
    EXPECT_NEAR(button.LocalScale().x, 1.08f, 1e-3f);
    Frames(9);
    EXPECT_NEAR(button.LocalScale().x, 1.0f, 1e-3f);
    EXPECT_FALSE(pulse.IsActive());
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsCountingInTheNext) {
    struct Starter final : Component {
        ui::UiRect* rect = nullptr;
        void OnStart() override { AnchoredMoveXTo(*rect, 60, 1.0f).SetEase(Ease::Linear); }
    };
    ui::UiRect& box = Box("Box");
    // The rectangle is set after the component is added, which is early enough because OnStart
    // runs only in the first frame.
    box.Owner().AddComponent<Starter>().rect = &box;
    Frames(1);  // made in this frame's start phase
    EXPECT_FLOAT_EQ(box.AnchoredPosition().x, 0);
    // 31 frames have run but only 30 count: 0.5 s of a movement of 60 a second is 30.
    Frames(30);
    EXPECT_NEAR(box.AnchoredPosition().x, 30, 0.01f);
}

TEST_F(TweenTest, DiesWithItsTargetOrLinkWithoutCallingBack) {
    ui::UiRect& token = Box("Token");
    ui::UiRect& animator = Box("Animator");
    bool called = false;
    Tween flight = MoveTo(token, {500, 500, 0}, 0.5f).OnComplete([&] { called = true; });
    // Its target is the token, but its life also hangs on the animator. When that goes, this tween
    // ends while flight, on the same token, carries on.
    Tween linked = ScaleTo(token, 3.0f, 0.5f).SetLink(animator).OnComplete([&] { called = true; });
    Frames(5);
    animator.Owner().Destroy();
    Frames(2);  // swept at the end of the first
    EXPECT_FALSE(linked.IsActive());
    EXPECT_TRUE(flight.IsActive());
    token.Owner().Destroy();
    // Runs far beyond the 0.5 s the flight would have taken, so a callback that still came would
    // be noticed.
    Frames(60);
    EXPECT_FALSE(flight.IsActive());
    EXPECT_FALSE(called);
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndKillStopsWhereItIs) {
    ui::UiRect& knob = Box("Knob");
    std::vector<std::string> calls;
    Tween a = AnchoredMoveXTo(knob, 100, 0.36f).OnComplete([&] { calls.push_back("a"); });
    Frames(3);
    a.Complete();
    EXPECT_FLOAT_EQ(knob.AnchoredPosition().x, 100);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    a.Complete();  // ended: nothing more
    EXPECT_EQ(calls.size(), 1u);

    Tween b =
        AnchoredMoveXTo(knob, -100, 0.36f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("b"); });
    Frames(9);
    b.Kill();
    const float stoppedAt = knob.AnchoredPosition().x;
    // 9 frames are 0.15 s of 0.36: 100 - 200 * 0.4167 = 16.7.
    EXPECT_NEAR(stoppedAt, 100 - 200 * 0.15f / 0.36f, 0.5f);
    Frames(30);
    EXPECT_FLOAT_EQ(knob.AnchoredPosition().x, stoppedAt);
    EXPECT_EQ(calls.size(), 1u);

    // Forever completes the loop under way.
    Tween spin = RotateTo(knob, 360, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
    // 1.5 s is half way through the second loop, so the rotation is back at 180.
    Frames(90);
    EXPECT_NEAR(knob.LocalRotation(), 180, 0.5f);
    spin.Complete();
    EXPECT_FLOAT_EQ(knob.LocalRotation(), 360);
    EXPECT_FALSE(spin.IsActive());
}

TEST_F(TweenTest, KillAllOfATargetEndsOnlyItsTweens) {
    ui::UiRect& a = Box("A");
    ui::UiRect& b = Box("B");
    Tween ta1 = ScaleTo(a, 2.0f, 1.0f);
    Tween ta2 = RotateTo(a, 10, 1.0f);
    Tween tb = ScaleTo(b, 2.0f, 1.0f);
    // Returns how many tweens it ended, and with complete set it puts each at its end value first,
    // hence the scale of 2 below.
    EXPECT_EQ(tweens->KillAll(a, /*complete=*/true), 2);
    EXPECT_EQ(a.LocalScale().x, 2.0f);
    EXPECT_FALSE(ta1.IsActive() || ta2.IsActive());
    EXPECT_TRUE(tb.IsActive());
}

TEST_F(TweenTest, ATaskCanWaitForATween) {
    struct Waiter final : Component {
        ui::UiRect* rect = nullptr;
        double endedAt = -1;
        void OnStart() override { StartTask(Run()); }
        task::Task Run() {
            // The co_await suspends the task until the tween has gone out and come back.
            co_await ScaleBy(*rect, 0.08f, 0.15f).AndBack();
            endedAt = GetEngine().GetTime().time;
        }
    };
    ui::UiRect& button = Box("Button");
    Waiter& waiter = button.Owner().AddComponent<Waiter>();
    // Must be set before the first frame, since OnStart starts the task that reads it.
    waiter.rect = &button;
    Frames(30);
    // Made in frame 1, 18 frames of tween, then the task resumes the frame after.
    EXPECT_NEAR(waiter.endedAt, 20.0 / 60.0, 1e-6);
}

}  // namespace

namespace {

// What the window's loop may skip: frames in which no tween moves.
TEST_F(TweenTest, TweensSayWhenTheyNextMove) {
    ui::UiRect& box = Box("box");
    EXPECT_EQ(tweens->RestSeconds(), REST_FOREVER);
    Tween later = AnchoredMoveXTo(box, 600, 1.0f).SetDelay(2.0f);
    EXPECT_EQ(tweens->RestSeconds(), 0);  // made this frame: it reads its start in the next
    Frames(1);
    EXPECT_NEAR(tweens->RestSeconds(), 2.0 - 1.0 / 60, 1e-4);  // the rest of its delay
    engine->SetTimeScale(0.5f);
    // At half speed the 1.983 s of game time left in the delay take 3.967 s of real time.
    EXPECT_NEAR(tweens->RestSeconds(), 2 * (2.0 - 1.0 / 60), 1e-4);
    engine->SetTimeScale(1);
    Frames(120);
    EXPECT_EQ(tweens->RestSeconds(), 0);  // moving
    later.Pause();
    EXPECT_EQ(tweens->RestSeconds(), REST_FOREVER);
    later.Play();
    engine->SetTimeScale(0);  // game time stands: so does the tween...
    EXPECT_EQ(tweens->RestSeconds(), REST_FOREVER);
    AnchoredMoveYTo(box, 300, 1.0f).SetUnscaledTime();
    // A tween made in the current frame reports 0 in any case, as above. After this step the 0 can
    // only come from its moving.
    Frames(1);
    EXPECT_EQ(tweens->RestSeconds(), 0);  // ...but not one on real time
}

}  // namespace
