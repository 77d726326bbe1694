// A line renderer's stroke, drawn segment by segment into an ink layer kept for it.
#include "engine/core/scene_object.h"
#include "engine/render/draw_kinds.h"
#include "engine/render/line_renderer.h"
#include "engine/render/painter.h"
#include "engine/render/ui_draw_list.h"

namespace engine::render {

namespace {

Walked Make(const WalkContext& walk, SceneObject& object, DrawList& out) {
    auto* line = object.GetComponent<LineRenderer>();
    if (!line || !line->IsEnabled() || walk.Ahead()) return Walked::On;
    DrawItem ink;
    ink.kind = DrawItem::Kind::Ink;
    ink.id = WalkContext::IdOf(*line);
    ink.transform = walk.WorldToDevice();
    ink.line = line;
    out.Add(ink);
    return Walked::On;
}

// The layer draws what the line added since and reports those pixels.
void Sync(Painter& painter, const DrawItem& item, std::uint64_t key, Damage& damage) {
    if (item.line)
        painter.InkFor(key).Sync(*item.line, item.transform, painter.Width(), painter.Height(), damage);
}

PixelRect Bounds(const Painter& painter, const DrawItem&, std::uint64_t key, double, double) {
    const InkLayer* ink = painter.FindInk(key);
    return ink ? ink->Bounds() : PixelRect{};
}

void Paint(Painter& painter, const DrawItem&, std::uint64_t key) {
    const InkLayer* ink = painter.FindInk(key);
    if (!ink) return;
    cairo_identity_matrix(painter.Context());
    ink->Composite(painter.Context());
}

}  // namespace

// The layer knows which segment grew; a stroke is redrawn into it, not moved as pixels.
const DrawKind INK_KIND{.ownDamage = true,
                        .slides = false,
                        .make = Make,
                        .makesFrom = HasComponent<LineRenderer>,
                        .sync = Sync,
                        .bounds = Bounds,
                        .paint = Paint};

}  // namespace engine::render
