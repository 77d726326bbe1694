#include "engine/render/ui_draw_list.h"

#include <cmath>

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/ui_material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::render {

namespace {

std::uint64_t IdOf(const Object& o) {
    return (static_cast<std::uint64_t>(o.HandleSlot()) << 32) | o.HandleGeneration();
}

// Box space (top-left origin, y down, canvas units) of the rectangle r in local space, through
// local-to-world m, to device pixels of a frame `height` pixels tall at `scale` pixels per unit.
// A rectangle scaled to zero gives a matrix Cairo cannot invert; setting one puts the context in
// an error state for good, so such items are not drawn at all.
bool Invertible(const cairo_matrix_t& m) {
    const double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && std::abs(det) > 1e-12;
}

cairo_matrix_t BoxToDevice(const ui::Affine& m, float rx, float ry, float rh, double scale, double height) {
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

}  // namespace

void UiDrawListBuilder::SetScale(const ui::UiSystem& ui, int frameHeight) {
    _scale = ui.ScaleFactor() *
             (ui.ScreenHeight() > 0 ? static_cast<double>(frameHeight) / ui.ScreenHeight() : 1.0);
    _height = frameHeight;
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
    _aheadRoot = &root;
    Walk(root, out);
    _aheadRoot = nullptr;
}

void UiDrawListBuilder::Walk(SceneObject& object, DrawList& out) {
    const bool ahead = _aheadRoot != nullptr;
    if (ahead ? !object.IsActiveSelf() && &object != _aheadRoot : !object.IsActiveInHierarchy()) return;
    ui::UiRect* rect = object.GetComponent<ui::UiRect>();
    ui::Graphic* graphic = object.GetComponent<ui::Graphic>();
    if (rect && graphic && (ahead ? graphic->IsEnabled() : graphic->IsActiveAndEnabled())) {
        const ui::Rect r = rect->GetRect();
        DrawItem item;
        item.id = IdOf(*graphic);
        item.width = r.width;
        item.height = r.height;
        item.color = graphic->DrawColor();
        float bx = r.x, by = r.y, bw = r.width, bh = r.height;
        // The object's lookups are remembered (a dynamic_cast is not): which kind the graphic is.
        const auto is = [graphic](const ui::Graphic* g) { return g && g == graphic; };
        if (auto* image = object.GetComponent<ui::Image>(); is(image)) {
            const ui::Sprite& sprite = image->GetSprite();
            if (sprite.texture && sprite.texture->IsValid()) {
                item.texture = sprite.texture.get();
                const float tw = static_cast<float>(item.texture->Width());
                const float th = static_cast<float>(item.texture->Height());
                ui::Rect px = sprite.pixels;
                if (px.width <= 0 || px.height <= 0) px = {0, 0, tw, th};
                item.uv = {px.x / tw, px.y / th, px.width / tw, px.height / th};
                if (image->IsPreserveAspect() && px.width > 0 && px.height > 0 && bw > 0 && bh > 0) {
                    const float aspect = px.width / px.height;
                    if (bw / bh > aspect) {
                        const float w = bh * aspect;
                        bx += (bw - w) / 2;
                        bw = w;
                    } else {
                        const float h = bw / aspect;
                        by += (bh - h) / 2;
                        bh = h;
                    }
                }
            }
        } else if (auto* raw = object.GetComponent<ui::RawImage>(); is(raw)) {
            const auto& texture = raw->GetTexture();
            // Without a texture a raw image is a plain colour box, as an image without a sprite.
            if (texture && texture->IsValid()) {
                item.texture = texture.get();
                const ui::Rect uv = raw->UvRect();
                item.uv = {uv.x, uv.y, uv.width, uv.height};
            }
        } else if (auto* label = object.GetComponent<ui::TextLabel>(); is(label)) {
            item.kind = DrawItem::Kind::Text;
            item.text = label->Text();
            item.style = TextStyle{.font = label->Font(),
                                   .size = label->FontSize(),
                                   .hAlign = static_cast<HAlign>(label->HorizontalAlign()),
                                   .vAlign = static_cast<VAlign>(label->VerticalAlign()),
                                   .wrap = label->IsWrapping()};
        }
        item.width = bw;
        item.height = bh;
        item.transform = BoxToDevice(rect->LocalToWorld(), bx, by, bh, _scale, _height);
        if (auto* material = object.GetComponent<UiMaterial>(); material && material->IsEnabled()) {
            item.material = &material->material;
        }
        if (auto* outline = object.GetComponent<ui::Outline>(); outline && outline->IsEnabled()) {
            item.outline = true;
            item.outlineColor = outline->effectColor;
            item.outlineX = outline->effectDistance.x;
            item.outlineY = outline->effectDistance.y;
        }
        if (item.color.a > 0 && Invertible(item.transform)) out.Add(item);
    }
    if (auto* line = object.GetComponent<LineRenderer>(); line && line->IsEnabled() && !ahead) {
        DrawItem ink;
        ink.kind = DrawItem::Kind::Ink;
        ink.id = IdOf(*line);
        cairo_matrix_init(&ink.transform, _scale, 0, 0, -_scale, 0, _height);
        ink.line = line;
        out.Add(ink);
    }
    if (auto* particles = object.GetComponent<ParticleSystem>();
        particles && particles->IsEnabled() && !ahead) {
        DrawItem p;
        p.kind = DrawItem::Kind::Particles;
        p.id = IdOf(*particles);
        cairo_matrix_init(&p.transform, _scale, 0, 0, -_scale, 0, _height);
        p.particles = particles;
        out.Add(p);
    }
    auto* clip = object.GetComponent<ui::ClipRect>();
    const bool clipping = clip && clip->IsEnabled() && rect && object.ChildCount() > 0;
    if (clipping) {
        const ui::Rect r = rect->GetRect();
        DrawItem push;
        push.kind = DrawItem::Kind::PushClip;
        push.id = IdOf(*clip);
        push.width = r.width;
        push.height = r.height;
        push.transform = BoxToDevice(rect->LocalToWorld(), r.x, r.y, r.height, _scale, _height);
        // A clip scaled to nothing hides everything under it.
        if (!Invertible(push.transform)) return;
        out.Add(push);
    }
    for (SceneObject* child : object.Children()) Walk(*child, out);
    if (clipping) {
        DrawItem pop;
        pop.kind = DrawItem::Kind::PopClip;
        pop.id = IdOf(*clip);
        out.Add(pop);
    }
}

}  // namespace engine::render
