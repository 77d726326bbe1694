/*
 * Ties a graphic to its rectangle and the UI registry from creation to destruction.
 */
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void Graphic::OnCreate() {
    _rect = Owner().GetComponent<UiRect>();
    if (!_rect) _rect = &Owner().AddComponent<UiRect>();
    _system = FindUi();
    if (_system) _system->Register(*this);
}

Graphic::~Graphic() {
    // Still null if creation found no UI, so there is nothing to undo.
    if (_system) _system->Unregister(*this);
}

// Rect() falls back to this while the cached pointer is null, as before OnCreate.
UiRect& Graphic::FindRect() const {
    _rect = Owner().GetComponent<UiRect>();
    if (!_rect) _rect = &Owner().AddComponent<UiRect>();
    return *_rect;
}

bool Graphic::HitsLocalPoint(Vec2 local) const {
    (void)local;
    return true;
}

}  // namespace engine::ui
