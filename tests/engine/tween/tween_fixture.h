// A headless engine with a UI and the tween system, on the fixed step of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::tween::testing {

struct TweenTest : ::testing::Test {
    // Made in this order and gone in the reverse one: tweens first, the UI last.
    ScopedService<ui::UiSystem> ui{std::make_unique<ui::UiSystem>()};
    ScopedService<Engine> engine{std::make_unique<Engine>()};
    ScopedService<TweenSystem> tweens{std::make_unique<TweenSystem>(*engine)};
    SceneObject* canvas = nullptr;

    TweenTest() {
        ui->Attach(*engine);
        canvas = &CreateObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }

    // A 100x100 box centred on its anchored position, anchored at the canvas's lower-left corner.
    ui::UiRect& Box(const std::string& name, ui::Vec2 at = {}) {
        SceneObject& o = CreateObject(name, canvas);
        ui::UiRect& r = o.AddComponent<ui::UiRect>();
        r.SetAnchors({0, 0}, {0, 0});
        r.SetAnchoredPosition(at);
        return r;
    }
    ui::Image& ImageBox(const std::string& name) { return Box(name).Owner().AddComponent<ui::Image>(); }

    void Frames(int n) { engine->StepFrames(n); }
};

}  // namespace engine::tween::testing
