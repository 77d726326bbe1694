// Plays strokes and taps into the UI event system as real pointer samples, one frame at a time
// (press, a drag sample every frame, release), the way the tools drive the game. Positions are
// canvas units; they are turned into screen pixels with the UI's scale.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

namespace game::scenes {

class PointerDriver {
public:
    // `step` runs one frame of the game (the caller may also render or record in it).
    PointerDriver(engine::ui::UiSystem& ui, std::function<void()> step, int pointerId = 0)
        : _ui(ui), _step(std::move(step)), _pointerId(pointerId) {}

    // Press at the first point, one move per later point (a frame each), release at the last.
    void Stroke(const std::vector<engine::ui::Vec2>& canvasPoints);
    // Press and release at one point, a frame apart.
    void Tap(engine::ui::Vec2 canvasPoint);

private:
    void Push(engine::ui::PointerAction action, engine::ui::Vec2 canvasPoint);
    engine::ui::UiSystem& _ui;
    std::function<void()> _step;
    int _pointerId;
};

}  // namespace game::scenes
