// Graphic: the base of everything the renderer paints in a UI rectangle (images, raw images, text).
// It carries the colour, the tint a button puts on it, and whether pointer raycasts hit it. A
// raycast target is hit whatever its colour: a fully transparent answer area stays hit-testable.
// Needs a UiRect on its object (one is added when missing).
#pragma once

#include "engine/core/component.h"
#include "engine/ui/color.h"
#include "engine/ui/vector.h"

namespace engine::ui {

class UiRect;
class UiSystem;

class Graphic : public Component {
public:
    ~Graphic() override;

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // The state colour of a button that drives this graphic (white when none).
    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }
    // What the renderer paints: the colour times the tint.
    Color DrawColor() const { return _color * _tint; }

    bool IsRaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    UiRect& Rect() const { return _rect ? *_rect : FindRect(); }
    // Asked for points inside the rectangle (local space): true unless a kind of graphic takes
    // hits on only part of it.
    virtual bool HitsLocalPoint(Vec2 local) const;

protected:
    // Sealed: every kind of graphic must get its rectangle and register with the UI at creation.
    void OnCreate() final;

private:
    friend class UiSystem;
    UiRect& FindRect() const;

    Color _color = Color::White();
    Color _tint = Color::White();
    bool _raycastTarget = true;
    UiSystem* _system = nullptr;      // where this graphic is registered
    mutable UiRect* _rect = nullptr;  // the UiRect on the same object: it lives as long as this does
    int _registryIndex = -1;
};

}  // namespace engine::ui
