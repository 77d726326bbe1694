#include "engine/ui/clip_rect.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

UiRect& ClipRect::Rect() const {
    UiRect* r = Owner().GetComponent<UiRect>();
    if (!r) r = &Owner().AddComponent<UiRect>();
    return *r;
}

bool ClipRect::Passes(Vec2 world) const {
    return Rect().ContainsWorldPoint(world);
}

}  // namespace engine::ui
