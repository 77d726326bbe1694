/*
 * Queues each pointer sample and then runs a frame, so the UI handles one sample per frame. A
 * stroke of three points takes four frames: press, two moves, and a release that repeats the last
 * point.
 */
#include "game/scenes/pointer_driver.h"

namespace game::scenes {

void PointerDriver::Push(engine::ui::PointerAction action, engine::ui::Vec2 canvasPoint) {
    _ui.Events().Push({.action = action,
                       .pointerId = _pointerId,
                       .position = _ui.WorldToScreen(canvasPoint),
                       .scrollDelta = {}});
}

void PointerDriver::Stroke(const std::vector<engine::ui::Vec2>& points) {
    // An empty stroke pushes nothing and runs no frame.
    if (points.empty()) return;
    Push(engine::ui::PointerAction::Down, points.front());
    _step();
    for (std::size_t i = 1; i < points.size(); ++i) {
        Push(engine::ui::PointerAction::Move, points[i]);
        _step();
    }
    Push(engine::ui::PointerAction::Up, points.back());
    _step();
}

void PointerDriver::Tap(engine::ui::Vec2 point) {
    Push(engine::ui::PointerAction::Down, point);
    _step();
    Push(engine::ui::PointerAction::Up, point);
    _step();
}

}  // namespace game::scenes
