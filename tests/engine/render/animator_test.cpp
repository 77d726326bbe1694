#include "engine/render/animator.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine::render {
namespace {

using P = AnimatedProperty;

// The hint button's controller: "Normal" rests, "Shake" wobbles for 0.5 s and goes back to
// "Normal" at its end; a trigger also starts it; "Speed" scales "Pulse".
std::shared_ptr<AnimatorController> ButtonController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Speed", ParameterType::Float, 1},
                     {"Shake", ParameterType::Trigger, 0},
                     {"Pressed", ParameterType::Bool, 0}};
    c->states.push_back({"Normal", {"normal", 1, true, {{P::Rotation, {{0, 0}}}}}, 1, ""});
    c->states.push_back(
        {"Shake",
         {"shake", 0.5f, false, {{P::Rotation, {{0, 0}, {0.125f, 10}, {0.375f, -10}, {0.5f, 0}}}}},
         1,
         ""});
    c->states.push_back(
        {"Pulse",
         {"pulse", 1, true, {{P::ScaleX, {{0, 1}, {0.5f, 1.2f}, {1, 1}}}, {P::Alpha, {{0, 1}}}}},
         1,
         "Speed"});
    c->transitions.push_back({"", "Shake", {{"Shake", AnimatorCondition::Mode::If, 0}}, false, 1, 0});
    c->transitions.push_back({"Shake", "Normal", {}, true, 1, 0});
    c->transitions.push_back(
        {"Normal", "Pulse", {{"Pressed", AnimatorCondition::Mode::If, 0}}, false, 1, 0.25f});
    return c;
}

void Advance(Animator& a, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) a.Update(1.0f / 60);
}

TEST(Animator, StartsInTheFirstStateAndSamplesItsClip) {
    Animator a(ButtonController());
    EXPECT_EQ(a.CurrentStateName(), "Normal");
    EXPECT_TRUE(a.Pose().Has(P::Rotation));
    EXPECT_FLOAT_EQ(a.Pose().Get(P::Rotation), 0);
    EXPECT_FALSE(a.Pose().Has(P::ScaleX));
}

TEST(Animator, PlaysAStateFromItsStartAndReturnsAtItsEnd) {
    Animator a(ButtonController());
    ASSERT_TRUE(a.Play("Shake"));
    a.Update(0.125f);
    EXPECT_NEAR(a.Pose().Get(P::Rotation), 10, 1e-4f);
    a.Update(0.25f);
    EXPECT_NEAR(a.Pose().Get(P::Rotation), -10, 1e-4f);
    Advance(a, 0.2f);  // past the end: the exit-time transition took it back
    EXPECT_EQ(a.CurrentStateName(), "Normal");

    a.Play("Shake", 0, 0.25f);  // a normalised start time
    EXPECT_NEAR(a.Pose().Get(P::Rotation), 10, 1e-4f);
    a.Update(0.125f);
    a.Play("Shake");  // the state it is in, without a time: it goes on where it is
    EXPECT_NEAR(a.NormalizedTime(), 0.5f, 1e-4f);
    a.Play("Normal");
    EXPECT_FLOAT_EQ(a.NormalizedTime(), 0);
}

TEST(Animator, TriggersFireOnceAndBoolsHold) {
    Animator a(ButtonController());
    a.SetTrigger("Shake");
    a.Update(1.0f / 60);
    EXPECT_EQ(a.CurrentStateName(), "Shake");
    Advance(a, 0.6f);
    EXPECT_EQ(a.CurrentStateName(), "Normal") << "the trigger was consumed by the first transition";

    a.SetBool("Pressed", true);
    a.Update(1.0f / 60);
    EXPECT_TRUE(a.IsInTransition());
    Advance(a, 0.3f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.CurrentStateName(), "Pulse");
}

TEST(Animator, CrossFadeBlendsThePoses) {
    Animator a(ButtonController());
    a.Play("Pulse", 0, 0.5f);  // scale 1.2
    ASSERT_NEAR(a.Pose().Get(P::ScaleX), 1.2f, 1e-4f);
    a.speed = 0;  // freeze the clocks; the fade still advances on game time
    a.CrossFade("Shake", 0.5f);
    Advance(a, 0.25f);
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_NEAR(a.Pose().Get(P::ScaleX), 1.2f, 1e-4f) << "Shake does not animate scale, so Pulse's stays";
    Advance(a, 0.3f);
    EXPECT_EQ(a.CurrentStateName(), "Shake");
}

TEST(Animator, ASpeedParameterOfZeroFreezesTheState) {
    Animator a(ButtonController());
    a.Play("Pulse");
    a.SetFloat("Speed", 0);
    Advance(a, 0.25f);
    EXPECT_FLOAT_EQ(a.NormalizedTime(), 0);
    a.SetFloat("Speed", 2);
    Advance(a, 0.25f);
    EXPECT_NEAR(a.NormalizedTime(), 0.5f, 1e-3f);
    EXPECT_NEAR(a.Pose().Get(P::ScaleX), 1.2f, 1e-3f);
}

TEST(Animator, UnknownNamesAreRefusedWithAWarning) {
    Animator a(ButtonController());
    LogCapture log;
    EXPECT_FALSE(a.Play("Jump"));
    a.SetFloat("Pressed", 1);  // a bool set as a float
    a.SetTrigger("Missing");
    EXPECT_EQ(a.CurrentStateName(), "Normal");
    EXPECT_FALSE(a.GetBool("Pressed"));
    EXPECT_EQ(log.Count("render: animator"), 3u);
}

// On an object, an animator needs frames only while its pose can change or a transition is due.
TEST(Animator, NeedsFramesOnlyWhileItsPoseCanChange) {
    ScopedService<Engine> engine{std::make_unique<Engine>()};
    Animator& a = engine->CreateObject("button").AddComponent<Animator>(ButtonController());
    const auto rests = [&] {
        engine->StepFrames(3);  // the object's other hooks are learnt empty meanwhile
        return engine->RestSeconds() == REST_FOREVER;
    };
    EXPECT_TRUE(rests()) << "Normal: its only curve is flat";
    a.SetTrigger("Shake");
    EXPECT_FALSE(rests()) << "Shake: wobbling";
    engine->StepFrames(30);
    EXPECT_EQ(a.CurrentStateName(), "Normal");
    EXPECT_TRUE(rests()) << "back at rest once it ended";
    a.SetBool("Pressed", true);
    EXPECT_FALSE(rests()) << "a transition ready, then its cross-fade into Pulse";
    engine->StepFrames(30);
    EXPECT_EQ(a.CurrentStateName(), "Pulse");
    EXPECT_FALSE(rests()) << "Pulse at speed 1";
    a.SetFloat("Speed", 0);
    EXPECT_TRUE(rests()) << "Pulse frozen";
    a.SetFloat("Speed", 1);
    engine->SetShown(false);
    EXPECT_TRUE(rests()) << "nothing on screen to move";
    engine->SetShown(true);
    EXPECT_FALSE(rests());
}

}  // namespace
}  // namespace engine::render
