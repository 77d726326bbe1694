// The interfaces a component implements to hear pointer events. The event system finds the
// handler on the topmost raycast hit or, failing that, on its nearest parent that has one; enter
// and exit go to every object between the old and the new hover target. Only components that are
// enabled on active objects hear anything.
#pragma once

#include "engine/ui/pointer_event.h"

namespace engine::ui {

class PointerEnterHandler {
public:
    virtual void OnPointerEnter(PointerEvent& e) = 0;

protected:
    ~PointerEnterHandler() = default;
};

class PointerExitHandler {
public:
    virtual void OnPointerExit(PointerEvent& e) = 0;

protected:
    ~PointerExitHandler() = default;
};

class PointerDownHandler {
public:
    virtual void OnPointerDown(PointerEvent& e) = 0;

protected:
    ~PointerDownHandler() = default;
};

// Goes to the object that took the press, wherever the pointer is released.
class PointerUpHandler {
public:
    virtual void OnPointerUp(PointerEvent& e) = 0;

protected:
    ~PointerUpHandler() = default;
};

// A release over the object that took the press, with no drag in between.
class PointerClickHandler {
public:
    virtual void OnPointerClick(PointerEvent& e) = 0;

protected:
    ~PointerClickHandler() = default;
};

// At the press, to the object that would take a drag (a scroll view stops its inertia here).
class InitializePotentialDragHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEvent& e) = 0;

protected:
    ~InitializePotentialDragHandler() = default;
};

class BeginDragHandler {
public:
    virtual void OnBeginDrag(PointerEvent& e) = 0;

protected:
    ~BeginDragHandler() = default;
};

// Every move while dragging, to the object that took the drag, wherever the pointer is.
class DragHandler {
public:
    virtual void OnDrag(PointerEvent& e) = 0;

protected:
    ~DragHandler() = default;
};

class EndDragHandler {
public:
    virtual void OnEndDrag(PointerEvent& e) = 0;

protected:
    ~EndDragHandler() = default;
};

// The mouse wheel over the object.
class ScrollHandler {
public:
    virtual void OnScroll(PointerEvent& e) = 0;

protected:
    ~ScrollHandler() = default;
};

}  // namespace engine::ui
