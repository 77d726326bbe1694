// A headless UI for tests: an engine on the fixed step and a 1080x1920 screen (scale factor 1
// unless a test changes the screen), with helpers that build boxes in canvas units.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::ui::testing {

struct UiTest : ::testing::Test {
    // The UI goes after the engine, so the engine's objects leave it first.
    ScopedService<UiSystem> ui{std::make_unique<UiSystem>()};
    ScopedService<Engine> engine{std::make_unique<Engine>()};

    UiTest() { ui->Attach(*engine); }

    SceneObject& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        SceneObject& o = CreateObject(name);
        o.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return o;
    }

    // A rectangle anchored at its parent's lower-left corner, with its lower-left corner at (x, y)
    // of the parent's rectangle.
    UiRect& Box(SceneObject& parent, const std::string& name, float x, float y, float w, float h) {
        SceneObject& o = CreateObject(name, &parent);
        UiRect& r = o.AddComponent<UiRect>();
        r.SetAnchors({0, 0}, {0, 0});
        r.SetPivot({0, 0});
        r.SetSizeDelta({w, h});
        r.SetAnchoredPosition({x, y});
        return r;
    }

    // A box with an image that takes pointer hits.
    UiRect& ImageBox(SceneObject& parent, const std::string& name, float x, float y, float w, float h) {
        UiRect& r = Box(parent, name, x, y, w, h);
        r.Owner().AddComponent<Image>();
        return r;
    }
};

}  // namespace engine::ui::testing
