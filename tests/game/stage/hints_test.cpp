// The guides: the circling finger and the step-by-step reveal; the day title.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/settings/global_config.h"
#include "game/stage/finger_nav.h"

namespace {

// The engine is declared first, so the UI system is destroyed before it when a test ends.
struct Ui {
    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    engine::ScopedService<engine::ui::UiSystem> ui{std::make_unique<engine::ui::UiSystem>()};
};

TEST(FingerNav, TurnsClockwiseWhileTheFingerKeepsItsOrientation) {
    Ui u;
    auto& centre = u.engine->CreateObject("Nav");
    auto& rect = centre.AddComponent<engine::ui::UiRect>();
    auto& fingerObject = u.engine->CreateObject("Finger", &centre);
    auto& finger = fingerObject.AddComponent<engine::ui::UiRect>();
    // The finger sits 100 units to the side of its parent, so turning the parent carries it round
    // in a circle.
    finger.SetAnchoredPosition({100, 0});
    auto& nav = centre.AddComponent<game::stage::FingerNav>();
    nav.finger = engine::Handle<engine::ui::UiRect>(finger);
    u.engine->StepFrames(60);  // 1 s of 1/60 s frames
    // Negative angles are clockwise: -90 after one second is a quarter turn.
    EXPECT_NEAR(rect.LocalRotation(), -90, 0.01) << "after " << u.engine->GetTime().time << " s";
    EXPECT_NEAR(finger.Rotation(), 90, 0.01);
}

TEST(ActiveStepByStep, RevealsEachGroupAfterItsDelayAndRemovesItself) {
    Ui u;
    engine::SceneObject* groups[3];
    for (auto*& g : groups) g = &u.engine->CreateObject("Group");
    // Filled before it awakes, as a scene's data is.
    auto& stepper = u.engine->CreateObject("Steps");
    stepper.SetActive(false);
    auto& steps = stepper.AddComponent<game::stage::ActiveStepByStep>();
    const float delays[3] = {1, 0, 2};
    for (int i = 0; i < 3; ++i)
        steps.activeObjects.push_back({delays[i], {engine::Handle<engine::SceneObject>(*groups[i])}});
    stepper.SetActive(true);
    // Waking the stepper hides the groups at once, before any frame has run.
    for (auto* g : groups) ASSERT_FALSE(g->IsActiveSelf());
    // A handle instead of the reference, because the stepper destroys itself; Get then gives null,
    // which also ends the loop below.
    const engine::Handle<engine::SceneObject> self(stepper);
    std::vector<double> shown(3, -1);
    // The delays add up to 3 s and 300 frames are 5 s, so a stepper that never finishes fails the
    // last check instead of looping for ever.
    for (int frame = 0; frame < 300 && self.Get(); ++frame) {
        u.engine->Step();
        for (int i = 0; i < 3; ++i)
            if (shown[i] < 0 && groups[i]->IsActiveSelf()) shown[i] = u.engine->GetTime().time;
    }
    EXPECT_GT(shown[0], 1.0);
    EXPECT_LT(shown[0], 1.05);
    EXPECT_NEAR(shown[1] - shown[0], 1.0 / 60, 1e-6);  // one frame after
    // Each delay counts from the reveal before it, not from a common start, so the third group
    // comes about 3 s after the beginning.
    EXPECT_GT(shown[2] - shown[1], 2.0);
    EXPECT_LT(shown[2] - shown[1], 2.05);
    EXPECT_FALSE(self.Get());
}

TEST(GlobalConfig, TheDayTitleIsChineseOnEveryDevice) {
    EXPECT_EQ(game::settings::GlobalConfig::DAY(1), "第1天");
    EXPECT_EQ(game::settings::GlobalConfig::DAY(12), "第12天");
    // The English form can still be asked for directly; only GlobalConfig::DAY settles on the
    // Chinese one.
    EXPECT_EQ(game::settings::LocalizationText::DAY::EN(1), "Day 1");
    EXPECT_TRUE(game::settings::GlobalConfig::IsLocaleCN());
}

}  // namespace
