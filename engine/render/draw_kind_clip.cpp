// A clipping rectangle around its object's children: the items between it and its closing item
// are drawn through its box only.
#include "engine/core/scene_object.h"
#include "engine/render/draw_kinds.h"
#include "engine/render/painter.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/ui_rect.h"

namespace engine::render {

namespace {

Walked Make(const WalkContext& walk, SceneObject& object, DrawList& out) {
    auto* clip = object.GetComponent<ui::ClipRect>();
    ui::UiRect* rect = object.GetComponent<ui::UiRect>();
    if (!clip || !clip->IsEnabled() || !rect || object.ChildCount() == 0) return Walked::On;
    const ui::Rect r = rect->GetRect();
    DrawItem push;
    push.kind = DrawItem::Kind::PushClip;
    push.id = WalkContext::IdOf(*clip);
    push.width = r.width;
    push.height = r.height;
    push.transform = walk.BoxToDevice(rect->LocalToWorld(), r.x, r.y, r.height);
    // A clip scaled to nothing hides everything under it.
    if (!WalkContext::Invertible(push.transform)) return Walked::Hidden;
    out.Add(push);
    return Walked::Opened;
}

PixelRect Bounds(const Painter&, const DrawItem& item, std::uint64_t, double ox, double oy) {
    return DeviceBounds(item.transform, -ox, -oy, item.width + ox, item.height + oy);
}

// What it lets through, when it is not turned: it bounds what the items inside can cover.
PixelRect Cover(const DrawItem& item) {
    return DeviceInside(item.transform, item.width, item.height);
}

// The painter has saved the context; the clip stays on it until the closing item restores it.
void Paint(Painter& painter, const DrawItem& item, std::uint64_t) {
    cairo_t* cr = painter.Context();
    cairo_set_matrix(cr, &item.transform);
    cairo_rectangle(cr, 0, 0, item.width, item.height);
    cairo_identity_matrix(cr);
    cairo_clip(cr);
}

}  // namespace

const DrawKind PUSH_CLIP_KIND{.clip = DrawKind::Clip::Opens,
                              .closedBy = DrawItem::Kind::PopClip,
                              .make = Make,
                              .makesFrom = HasComponent<ui::ClipRect>,
                              .bounds = Bounds,
                              .cover = Cover,
                              .paint = Paint};
const DrawKind POP_CLIP_KIND{.clip = DrawKind::Clip::Closes};

}  // namespace engine::render
