/*
 * Links a canvas with its rectangle and the UI system, and sizes root canvases to the screen.
 * Without a system, the scale falls back to 1 and fitting does nothing.
 */
#include "engine/ui/canvas.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void Canvas::OnCreate() {
    _rect = Owner().GetComponent<UiRect>();
    if (!_rect) _rect = &Owner().AddComponent<UiRect>();
    // Hit testing finds the canvas through this link while walking up the rectangles.
    _rect->_canvas = this;
    _system = FindUi();
    if (_system) _system->Register(*this);
    // Comes last because it needs both _rect and _system.
    Fit();
}

Canvas::~Canvas() {
    if (_system) _system->Unregister(*this);
    if (_rect && _rect->_canvas == this) _rect->_canvas = nullptr;
}

float Canvas::ScaleFactor() const {
    return _system ? _system->ScaleFactor() : 1.0f;
}

Vec2 Canvas::ReferenceResolution() const {
    return _system ? _system->ReferenceResolution() : Vec2{1080.0f, 1920.0f};
}

UiRect& Canvas::Rect() const {
    if (!_rect) _rect = Owner().GetComponent<UiRect>();
    return *_rect;
}

void Canvas::Fit() {
    if (!_system || !_rect) return;
    // A 540x960 screen at scale 0.5 gives 1080x1920 units.
    const Vec2 size = _system->ScreenSize() / _system->ScaleFactor();
    UiRect& r = *_rect;
    // Only a root canvas covers the screen; a canvas inside another UI keeps its layout.
    if (r.ParentRect()) return;
    r.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    r.SetPivot({0.5f, 0.5f});
    r.SetSizeDelta(size);
    // With the pivot in the middle, half the size makes the rectangle span from 0 to size.
    r.SetAnchoredPosition(size * 0.5f);
    r.SetLocalRotation(0.0f);
    r.SetLocalScale({1.0f, 1.0f, 1.0f});
}

}  // namespace engine::ui
