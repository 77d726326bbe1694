// EventSystem: turns pointer samples into pointer events on scene objects. Samples (down, move,
// up, wheel) come from the shell (SDL mouse and touch) or from tools and tests, are queued, and
// are processed in the frame's input phase, each at its own position:
//   - the topmost raycast hit under the pointer is the current raycast result;
//   - enter/exit follow the hover target; down, potential drag, begin drag, drag, end drag, up and
//     click go to the handlers described in pointer_handlers.h.
// One press at a time: while a finger (or the mouse) is down, samples of any other pointer are
// dropped, so a second finger never starts a second stroke. The mouse hovers without a press; a
// touch hovers only while it is down. Samples with a position that is not a finite number are
// dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/layer_mask.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/vector.h"

namespace engine::ui {

class UiSystem;

// The pointer id of the mouse; touches use their finger ids (0 and up).
inline constexpr int MOUSE_POINTER = -1;

enum class PointerAction { Down, Move, Up, Scroll };

struct PointerSample {
    PointerAction action = PointerAction::Move;
    int pointerId = MOUSE_POINTER;
    Vec2 position;     // pixels, lower-left origin; may lie outside the screen (a release outside)
    Vec2 scrollDelta;  // Scroll only: wheel steps, y up
};

class EventSystem {
public:
    explicit EventSystem(UiSystem& ui);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Pixels a press must move before a drag begins (the drawing surface turns the threshold off
    // for its own presses through OnInitializePotentialDrag).
    float dragThreshold = 10.0f;

    // Queues a sample for the next input phase.
    void Push(const PointerSample& sample) { _queue.push_back(sample); }
    // Processes the queued samples in order (the input phase does this).
    void ProcessQueued();
    // Processes one sample at once.
    void Process(const PointerSample& sample);
    // Forgets the pointer: exits what it hovers and ends a press or drag without a click. The UI
    // does this when the application loses focus or is paused, as the release may never come.
    void Cancel();

    // Every hit at a screen position over all raycasters, sorted topmost first: graphics of root
    // canvases by descending sorting order, each canvas from the last drawn to the first, then 2D
    // areas from the last drawn to the first. `out` is cleared first and its storage reused.
    void RaycastAll(Vec2 screen, std::vector<RaycastResult>& out,
                    LayerMask mask = LayerMask::Everything()) const;
    std::vector<RaycastResult> RaycastAll(Vec2 screen, LayerMask mask = LayerMask::Everything()) const;
    // The topmost hit, or an empty result.
    RaycastResult RaycastTop(Vec2 screen, LayerMask mask = LayerMask::Everything()) const;

    // The last known pointer position (the mouse, or the finger that is down) and whether a press
    // is in progress.
    Vec2 PointerPosition() const { return _pointer.position; }
    bool IsPointerDown() const { return _pointer.pressed; }
    // The object the pointer hovers and the one holding the press (empty when none).
    Handle<SceneObject> Hovered() const { return _pointer.enter; }
    Handle<SceneObject> Pressed() const { return _pointer.press; }

private:
    struct Pointer {
        int id = MOUSE_POINTER;
        bool pressed = false;
        bool known = false;  // a sample has been seen
        Vec2 position;
        Vec2 pressPosition;
        Handle<SceneObject> enter;
        Handle<SceneObject> press;
        Handle<SceneObject> rawPress;
        Handle<SceneObject> drag;
        bool dragging = false;
        bool eligibleForClick = false;
        bool useDragThreshold = true;
        int clickCount = 0;
        RaycastResult pressRaycast;
        std::vector<Handle<SceneObject>> hovered;  // enter target and its parents, target first
    };

    void Move(const PointerSample& sample, PointerEvent& e);
    void Press(PointerEvent& e);
    void Release(PointerEvent& e);
    void EndPress(PointerEvent& e);
    void Scroll(const PointerSample& sample, PointerEvent& e);
    void UpdateHover(SceneObject* target, PointerEvent& e);
    PointerEvent MakeEvent(const PointerSample& sample);
    void Sync(const PointerEvent& e);

    struct Hit;

    UiSystem& _ui;
    std::vector<PointerSample> _queue;
    std::vector<PointerSample> _processing;
    Pointer _pointer;
    mutable std::vector<RaycastResult> _scratch;
    mutable std::vector<Hit> _hits;
    mutable std::vector<std::uint32_t> _order;
    std::vector<Handle<SceneObject>> _chain;
};

}  // namespace engine::ui
