// A text label's text, laid out once and kept while the text, its style and its box stay.
#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/render/draw_kinds.h"
#include "engine/render/painter.h"
#include "engine/ui/text_label.h"

namespace engine::render {

namespace {

bool Claim(SceneObject& object, const ui::Graphic& graphic, DrawItem& item, ui::Rect&) {
    auto* label = object.GetComponent<ui::TextLabel>();
    if (!label || label != &graphic) return false;
    item.kind = DrawItem::Kind::Text;
    item.text = label->Text();
    item.style = TextStyle{.font = label->Font(),
                           .size = label->FontSize(),
                           .hAlign = static_cast<HAlign>(label->HorizontalAlign()),
                           .vAlign = static_cast<VAlign>(label->VerticalAlign()),
                           .wrap = label->IsWrapping()};
    return true;
}

void Look(LookHash& h, const DrawItem& item) {
    h.Add(item.color);
    h.Add(item.text);
    h.Add(item.style.font);
    h.Add(item.style.size);
    h.Add(item.style.hAlign);
    h.Add(item.style.vAlign);
    h.Add(item.style.wrap);
}

void Sync(Painter& painter, const DrawItem& item, std::uint64_t key, Damage&) {
    painter.TextFor(key).Update(painter.Fonts(), item.text, item.style, item.width, item.height);
}

// The box, and past it where the laid-out text overflows.
PixelRect Bounds(const Painter& painter, const DrawItem& item, std::uint64_t key, double ox, double oy) {
    const TextLayout* layout = painter.FindText(key);
    if (!layout) return {};
    double x0, y0, x1, y1;
    layout->Extents(x0, y0, x1, y1);
    return DeviceBounds(item.transform, std::min(0.0, x0) - ox, std::min(0.0, y0) - oy,
                        std::max<double>(item.width, x1) + ox, std::max<double>(item.height, y1) + oy);
}

void Paint(Painter& painter, const DrawItem& item, std::uint64_t key) {
    const TextLayout* layout = painter.FindText(key);
    if (!layout) return;
    cairo_t* cr = painter.Context();
    cairo_save(cr);
    cairo_set_matrix(cr, &item.transform);
    if (item.outline && item.outlineColor.a > 0) {
        const double offsets[4][2] = {{item.outlineX, item.outlineY},
                                      {item.outlineX, -item.outlineY},
                                      {-item.outlineX, item.outlineY},
                                      {-item.outlineX, -item.outlineY}};
        ui::Color oc = item.outlineColor;
        oc.a *= item.color.a;
        for (const auto& o : offsets) {
            cairo_save(cr);
            cairo_translate(cr, o[0], -o[1]);  // the outline's y is up, box space is y down
            layout->Draw(cr, oc);
            cairo_restore(cr);
        }
    }
    layout->Draw(cr, item.color);
    cairo_restore(cr);
}

// A layout belongs to its label and goes with it, but the fonts that this one sets up stay (the
// first text in a font costs milliseconds).
void Prepare(Painter& painter, const DrawItem& item) {
    TextLayout warm;
    warm.Update(painter.Fonts(), item.text, item.style, item.width, item.height);
}

}  // namespace

const DrawKind TEXT_KIND{
    .claim = Claim, .look = Look, .sync = Sync, .bounds = Bounds, .paint = Paint, .prepare = Prepare};

}  // namespace engine::render
