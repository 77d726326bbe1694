#include "engine/render/ui_draw_list.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/draw_kinds.h"
#include "engine/render/ui_material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/outline.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::render {

std::uint64_t WalkContext::IdOf(const Object& o) {
    return (static_cast<std::uint64_t>(o.HandleSlot()) << 32) | o.HandleGeneration();
}

bool WalkContext::Invertible(const cairo_matrix_t& m) {
    const double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && std::abs(det) > 1e-12;
}

cairo_matrix_t WalkContext::BoxToDevice(const ui::Affine& m, float rx, float ry, float rh) const {
    const double top = ry + rh;
    cairo_matrix_t out;
    out.xx = scale * m.a;
    out.xy = -scale * m.c;
    out.x0 = scale * (m.a * rx + m.c * top + m.tx);
    out.yx = -scale * m.b;
    out.yy = scale * m.d;
    out.y0 = height - scale * (m.b * rx + m.d * top + m.ty);
    return out;
}

cairo_matrix_t WalkContext::WorldToDevice() const {
    cairo_matrix_t out;
    cairo_matrix_init(&out, scale, 0, 0, -scale, 0, height);
    return out;
}

void UiDrawListBuilder::SetScale(const ui::UiSystem& ui, int frameHeight) {
    _walk.scale = ui.ScaleFactor() *
                  (ui.ScreenHeight() > 0 ? static_cast<double>(frameHeight) / ui.ScreenHeight() : 1.0);
    _walk.height = frameHeight;
}

void UiDrawListBuilder::Build(const ui::UiSystem& ui, int frameWidth, int frameHeight, DrawList& out) {
    out.Clear();
    (void)frameWidth;
    SetScale(ui, frameHeight);
    for (ui::Canvas* canvas : ui.Canvases()) {
        if (!canvas->IsActiveAndEnabled()) continue;
        Walk(canvas->Owner(), out);
    }
}

void UiDrawListBuilder::BuildAhead(const ui::UiSystem& ui, SceneObject& root, int frameWidth, int frameHeight,
                                   DrawList& out) {
    out.Clear();
    (void)frameWidth;
    SetScale(ui, frameHeight);
    _walk.aheadRoot = &root;
    Walk(root, out);
    _walk.aheadRoot = nullptr;
}

void UiDrawListBuilder::AddGraphic(SceneObject& object, DrawList& out) const {
    const bool ahead = _walk.Ahead();
    ui::UiRect* rect = object.GetComponent<ui::UiRect>();
    ui::Graphic* graphic = object.GetComponent<ui::Graphic>();
    if (!rect || !graphic || !(ahead ? graphic->IsEnabled() : graphic->IsActiveAndEnabled())) return;
    ui::Rect box = rect->GetRect();
    DrawItem item;
    item.id = WalkContext::IdOf(*graphic);
    item.color = graphic->DrawColor();
    // The kind whose type the graphic is; a graphic none claims is a plain colour box.
    for (const DrawKind* kind : DRAW_KINDS) {
        if (kind->claim && kind->claim(object, *graphic, item, box)) break;
    }
    item.width = box.width;
    item.height = box.height;
    item.transform = _walk.BoxToDevice(rect->LocalToWorld(), box.x, box.y, box.height);
    if (auto* material = object.GetComponent<UiMaterial>(); material && material->IsEnabled()) {
        item.material = &material->material;
    }
    if (auto* outline = object.GetComponent<ui::Outline>(); outline && outline->IsEnabled()) {
        item.outline = true;
        item.outlineColor = outline->effectColor;
        item.outlineX = outline->effectDistance.x;
        item.outlineY = outline->effectDistance.y;
    }
    if (item.color.a > 0 && WalkContext::Invertible(item.transform)) out.Add(item);
}

bool UiDrawListBuilder::Shows(const SceneObject& object) const {
    return _walk.Ahead() ? object.IsActiveSelf() || &object == _walk.aheadRoot : object.IsActiveInHierarchy();
}

// Whether the object has a graphic, or a component some kind makes its item from. Most of the
// objects a frame's walk comes to hold nothing of their own (each stage's group waits empty for
// its pictures), and one byte kept on the object says so without a look-up.
bool UiDrawListBuilder::MayMakeItems(const SceneObject& object) {
    std::uint8_t note = object.ComponentNote();
    if (note == SceneObject::NO_NOTE) {
        note = object.GetComponent<ui::Graphic>() != nullptr;
        for (const DrawKind* kind : DRAW_KINDS)
            if (kind->makesFrom && kind->makesFrom(object)) note = 1;
        object.SetComponentNote(note);
    }
    return note != 0;
}

// Kept on each object until any object's children, active flag or components change: a screen's
// shape stays while only what it shows moves, and the empty groups that wait for each stage's
// pictures are then left out of their parent's list instead of being looked at every frame.
bool UiDrawListBuilder::SubtreeMayMakeItems(const SceneObject& object) {
    const SceneObject::WalkNote note = object.GetWalkNote();
    if (note.valid) return note.draws;
    const std::span<SceneObject* const> children = object.ActiveChildren();
    std::size_t drawing = 0;
    for (SceneObject* child : children) drawing += SubtreeMayMakeItems(*child);
    // A list of its own only for an object that leaves some children out.
    std::vector<SceneObject*> keep;
    if (drawing < children.size()) {
        keep.reserve(drawing);
        for (SceneObject* child : children)
            if (child->GetWalkNote().draws) keep.push_back(child);
    }
    const bool draws = drawing > 0 || MayMakeItems(object);
    object.SetWalkNote(draws, drawing == children.size(), std::move(keep));
    return draws;
}

std::span<SceneObject* const> UiDrawListBuilder::ChildrenToVisit(const SceneObject& object) {
    SubtreeMayMakeItems(object);
    return object.GetWalkNote().all ? object.ActiveChildren() : object.WalkChildren();
}

bool UiDrawListBuilder::Visits(const SceneObject& object) const {
    return Shows(object) && SubtreeMayMakeItems(object);
}

void UiDrawListBuilder::Walk(SceneObject& object, DrawList& out) {
    if (!Visits(object)) return;
    AddGraphic(object, out);
    // Then the items other components make; one of them may open a clip around the children.
    const DrawKind* opened = nullptr;
    std::uint64_t openedId = 0;
    for (const DrawKind* kind : DRAW_KINDS) {
        if (!kind->make) continue;
        const Walked walked = kind->make(_walk, object, out);
        if (walked == Walked::Hidden) return;
        if (walked == Walked::Opened) {
            opened = kind;
            openedId = out.Items().back().id;
        }
    }
    // Only the children whose own flag is set can show (each is checked again as it is visited),
    // and only those with something that can draw. Each comes from memory anew every frame:
    // asking for all of them first overlaps the waits; the lookups and the components they found
    // are fetched too.
    const std::span<SceneObject* const> children = ChildrenToVisit(object);
    for (SceneObject* child : children) child->PrefetchHeadForWalk();
    for (SceneObject* child : children)
        if (Visits(*child)) child->PrefetchForWalk();
    for (SceneObject* child : children)
        if (Visits(*child)) child->PrefetchLookedUpForWalk();
    for (SceneObject* child : children) Walk(*child, out);
    if (opened) {
        DrawItem close;
        close.kind = opened->closedBy;
        close.id = openedId;
        out.Add(close);
    }
}

}  // namespace engine::render
