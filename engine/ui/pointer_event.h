// What the event system hands to pointer handlers: the pointer's screen position and the raycast
// results, at the press and now. Valid for the call only; keep values, not the reference.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/vector.h"

namespace engine::ui {

// Which raycaster produced a hit.
enum class RaycasterKind { Graphic, Area2D };

// One hit of a raycast at a screen position.
struct RaycastResult {
    Handle<SceneObject> object;  // empty when nothing was hit
    Vec3 worldPosition;          // the screen point on the hit object's plane, canvas units
    Vec2 screenPosition;         // pixels, lower-left origin
    RaycasterKind raycaster = RaycasterKind::Graphic;
    int sortingOrder = 0;  // the root canvas's sorting order (graphics)
    int depth = 0;         // draw order within its raycaster: higher is drawn later, on top
    int index = 0;         // position in the list of results

    bool IsValid() const { return static_cast<bool>(object); }
    SceneObject* Object() const { return object.Get(); }
};

struct PointerEvent {
    int pointerId = 0;                    // MOUSE_POINTER, or the touch's finger id
    Vec2 position;                        // pixels, lower-left origin
    Vec2 delta;                           // since the previous sample of this pointer
    Vec2 pressPosition;                   // where the press began
    Vec2 scrollDelta;                     // wheel steps (scroll events only)
    RaycastResult pointerCurrentRaycast;  // the topmost hit under the pointer now
    RaycastResult pointerPressRaycast;    // the topmost hit when the press began
    Handle<SceneObject> pointerEnter;     // the object the pointer is over
    Handle<SceneObject> pointerPress;     // the object that took the press
    Handle<SceneObject> pointerDrag;      // the object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
    // A potential-drag handler may turn this off to start the drag on the first move.
    bool useDragThreshold = true;
    int clickCount = 0;
};

}  // namespace engine::ui
