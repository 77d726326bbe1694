/*
 * Links a clip to its rectangle, where raycasts find it while walking up the parents.
 */
#include "engine/ui/clip_rect.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

void ClipRect::OnCreate() {
    Rect()._clip = this;
}

ClipRect::~ClipRect() {
    // Uses the cached pointer, since Rect() could add a component during destruction.
    if (_rect && _rect->_clip == this) _rect->_clip = nullptr;
}

UiRect& ClipRect::Rect() const {
    if (!_rect) _rect = Owner().GetComponent<UiRect>();
    if (!_rect) _rect = &Owner().AddComponent<UiRect>();
    return *_rect;
}

bool ClipRect::Passes(Vec2 world) const {
    return Rect().ContainsWorldPoint(world);
}

}  // namespace engine::ui
