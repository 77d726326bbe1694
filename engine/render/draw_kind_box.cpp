// A box: a picture (an image's sprite, a raw image's texture) or a plain colour with rounded
// corners, under an optional outline and cut by a Fill material.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/scene_object.h"
#include "engine/render/content_map.h"
#include "engine/render/draw_kinds.h"
#include "engine/render/frame_diff.h"
#include "engine/render/painter.h"
#include "engine/render/rounded_rect.h"
#include "engine/render/scaled_blit.h"
#include "engine/render/turned_blit.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"

namespace engine::render {

namespace {

// An image's sprite, or a raw image's texture; without one, either is a plain colour box.
bool Claim(SceneObject& object, const ui::Graphic& graphic, DrawItem& item, ui::Rect& box) {
    // The object's lookups are remembered (a dynamic_cast is not): which kind the graphic is.
    if (auto* image = object.GetComponent<ui::Image>(); image && image == &graphic) {
        const ui::Sprite& sprite = image->GetSprite();
        if (!sprite.texture || !sprite.texture->IsValid()) return true;
        item.texture = sprite.texture.get();
        const float tw = static_cast<float>(item.texture->Width());
        const float th = static_cast<float>(item.texture->Height());
        ui::Rect px = sprite.pixels;
        if (px.width <= 0 || px.height <= 0) px = {0, 0, tw, th};
        item.uv = {px.x / tw, px.y / th, px.width / tw, px.height / th};
        if (image->IsPreserveAspect() && px.width > 0 && px.height > 0 && box.width > 0 && box.height > 0) {
            const float aspect = px.width / px.height;
            if (box.width / box.height > aspect) {
                const float w = box.height * aspect;
                box.x += (box.width - w) / 2;
                box.width = w;
            } else {
                const float h = box.width / aspect;
                box.y += (box.height - h) / 2;
                box.height = h;
            }
        }
        return true;
    }
    if (auto* raw = object.GetComponent<ui::RawImage>(); raw && raw == &graphic) {
        const auto& texture = raw->GetTexture();
        if (texture && texture->IsValid()) {
            item.texture = texture.get();
            const ui::Rect uv = raw->UvRect();
            item.uv = {uv.x, uv.y, uv.width, uv.height};
        }
        return true;
    }
    return false;
}

void Look(LookHash& h, const DrawItem& item) {
    h.Add(item.color);
    h.Add(item.cornerRadius);
    if (item.texture && item.texture->IsValid()) {
        h.Add(item.texture->Id());
        h.Add(item.texture->Version());
        h.Add(item.texture->filter());
        h.Add(item.texture->wrap());
        h.Add(item.uv);
    }
    if (item.material) {
        h.Add(item.material->GetShader());
        h.Add(item.material->Version());
        h.Add(item.material->GetFloat("_FillAmount"));
        h.Add(item.material->GetFloat("_FillOrigin"));
    }
}

// The part of the box where a picture can show anything: its visible pixels and the one texel
// that a bilinear sample reads past them. False when that is not known (an SVG, a cropped or
// repeating picture, a raster that changes).
bool ContentBox(const DrawItem& item, double& x0, double& y0, double& x1, double& y1) {
    if (!item.texture || !(item.uv == UvRect{}) || item.texture->wrap() != Wrap::Clamp) return false;
    const ContentMap* content = item.texture->Content();
    if (!content) return false;
    const PixelRect c = content->Bounds();
    const int tw = item.texture->Width(), th = item.texture->Height();
    if (c.IsEmpty() || tw <= 0 || th <= 0) {
        x0 = y0 = x1 = y1 = 0;
        return true;
    }
    const double sx = item.width / tw, sy = item.height / th;
    x0 = std::max(0.0, (c.x0 - 1) * sx);
    y0 = std::max(0.0, (c.y0 - 1) * sy);
    x1 = std::min<double>(item.width, (c.x1 + 1) * sx);
    y1 = std::min<double>(item.height, (c.y1 + 1) * sy);
    return true;
}

PixelRect Bounds(const Painter&, const DrawItem& item, std::uint64_t, double ox, double oy) {
    double x0 = 0, y0 = 0, x1 = item.width, y1 = item.height;
    if (ContentBox(item, x0, y0, x1, y1) && (x1 <= x0 || y1 <= y0)) return {};
    return DeviceBounds(item.transform, x0 - ox, y0 - oy, x1 + ox, y1 + oy);
}

// A plain box of an opaque colour, square, not turned, hides what lies under it.
PixelRect Cover(const DrawItem& item) {
    if (item.texture || item.material || item.cornerRadius > 0 || !(item.color.a >= 1)) return {};
    return DeviceInside(item.transform, item.width, item.height);
}

std::uint64_t Picture(const DrawItem& item) {
    if (!item.texture || !item.texture->IsValid()) return 0;
    std::uint64_t h = item.texture->Id() * 0x9E3779B97F4A7C15ull;
    h ^=
        (static_cast<std::uint64_t>(item.texture->Version()) + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull;
    float size[2] = {item.width, item.height};
    std::uint64_t bits;
    std::memcpy(&bits, size, sizeof bits);
    return (h ^ bits) * 0x94D049BB133111EBull;
}

// A picture with a content map that moved or turned: its old and new content, strip by strip of
// the frame, instead of one box around both.
bool DamageMoved(const DrawItem& item, const ItemRecord& before, const ItemRecord& now, Damage& damage) {
    if (!item.texture || !(item.uv == UvRect{}) || item.texture->wrap() != Wrap::Clamp || item.outline)
        return false;
    if (before.picture == 0 || before.picture != now.picture) return false;  // another picture
    const ContentMap* content = item.texture->Content();
    const int tw = item.texture->Width(), th = item.texture->Height();
    if (!content || tw <= 0 || th <= 0 || content->TilesX() <= 0) return false;
    const PixelRect all = before.bounds.Union(now.bounds);
    // Worth it for a large picture only (a turning stage picture): a strip costs a paint pass.
    constexpr int STRIPS = 6;
    if (all.Area() < 256 * 256) return false;
    const int stripHeight = std::max(64, (all.y1 - all.y0 + STRIPS - 1) / STRIPS);
    const int strips = (all.y1 - all.y0 + stripHeight - 1) / stripHeight;
    PixelRect rows[STRIPS + 1];
    cairo_matrix_t was;
    cairo_matrix_init(&was, before.xx, before.yx, before.xy, before.yy, before.tx, before.ty);
    const double sx = item.width / tw, sy = item.height / th;
    constexpr int TILE = ContentMap::TILE;
    // Row by row of tiles: the span from its first tile with content to its last, in both places.
    for (int ty = 0; ty < content->TilesY(); ++ty) {
        int first = -1, last = -1;
        for (int tx = 0; tx < content->TilesX(); ++tx) {
            if (!content->TileHasContent(tx, ty)) continue;
            if (first < 0) first = tx;
            last = tx;
        }
        if (first < 0) continue;
        // A tile is marked for the texel past it too; a margin of one more covers the bilinear tap.
        const double x0 = std::max(0.0, (first * TILE - 1) * sx),
                     x1 = std::min<double>(item.width, ((last + 1) * TILE + 1) * sx);
        const double y0 = std::max(0.0, (ty * TILE - 1) * sy),
                     y1 = std::min<double>(item.height, ((ty + 1) * TILE + 1) * sy);
        const PixelRect spans[2] = {DeviceBounds(was, x0, y0, x1, y1).Intersect(before.bounds),
                                    DeviceBounds(item.transform, x0, y0, x1, y1).Intersect(now.bounds)};
        for (const PixelRect& span : spans) {
            if (span.IsEmpty()) continue;
            const int from = std::clamp((span.y0 - all.y0) / stripHeight, 0, strips - 1);
            const int to = std::clamp((span.y1 - 1 - all.y0) / stripHeight, 0, strips - 1);
            for (int k = from; k <= to; ++k) {
                const int top = all.y0 + k * stripHeight;
                rows[k] = rows[k].Union(span.Intersect({all.x0, top, all.x1, top + stripHeight}));
            }
        }
    }
    for (int k = 0; k < strips; ++k) {
        if (rows[k].IsEmpty()) continue;
        // Strips that meet stay apart: each is painted on its own.
        damage.Add(rows[k]);
    }
    return true;
}

// The part of the box that a Fill material shows, in box space (y down).
void FillClip(const DrawItem& item, double& x0, double& y0, double& x1, double& y1) {
    x0 = 0;
    y0 = 0;
    x1 = item.width;
    y1 = item.height;
    if (!item.material || item.material->GetShader() != Shader::Fill) return;
    const double f = std::clamp(item.material->GetFloat("_FillAmount"), 0.0f, 1.0f);
    switch (static_cast<int>(item.material->GetFloat("_FillOrigin"))) {
        case 1:
            x0 = item.width * (1 - f);
            break;
        case 2:
            y0 = item.height * (1 - f);
            break;
        case 3:
            y1 = item.height * f;
            break;
        default:
            x1 = item.width * f;
            break;
    }
}

// A picture our own bilinear blits paint straight into the frame: a turned one (turned_blit.h)
// or a small scaled one (scaled_blit.h). False when it is Cairo's to paint.
bool BlitOwn(Painter& painter, const DrawItem& item, cairo_surface_t* source, const BlitParams& params) {
    const cairo_matrix_t& t = item.transform;
    const bool turned = t.xy != 0 || t.yx != 0;
    if (painter.InClip() || params.filter != Filter::Bilinear || !(params.uv == UvRect{}) ||
        params.wrap != Wrap::Clamp || cairo_image_surface_get_format(source) != CAIRO_FORMAT_ARGB32)
        return false;
    if (!turned && std::fabs(t.xx * params.width * t.yy * params.height) > SCALED_BLIT_MOST_PIXELS)
        return false;
    const int tw = cairo_image_surface_get_width(source), th = cairo_image_surface_get_height(source);
    cairo_matrix_t toSource;
    if (turned) {
        cairo_matrix_t toBox = t, boxToSource;
        if (cairo_matrix_invert(&toBox) != CAIRO_STATUS_SUCCESS) return false;
        cairo_matrix_init_scale(&boxToSource, tw / params.width, th / params.height);
        cairo_matrix_multiply(&toSource, &toBox, &boxToSource);
    }
    cairo_surface_flush(source);
    const ContentMap* content = turned ? item.texture->Content() : nullptr;
    if (content && (item.texture->Width() != tw || item.texture->Height() != th)) content = nullptr;
    const TurnedSource picture{
        .pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(source)),
        .width = tw,
        .height = th,
        .stride = cairo_image_surface_get_stride(source) / 4,
        .content = content};
    const PixelRect clip = painter.PaintRect().Intersect({0, 0, painter.Width(), painter.Height()});
    cairo_surface_t* frameSurface = painter.Frame();
    cairo_surface_flush(frameSurface);
    auto* frame = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(frameSurface));
    const int stride = cairo_image_surface_get_stride(frameSurface) / 4;
    const int alpha = static_cast<int>(std::lround(std::clamp(params.alpha, 0.0, 1.0) * 255));
    const bool painted =
        turned ? clip.IsEmpty() || BlitTurned(frame, stride, clip, picture, toSource, alpha)
               : BlitScaled(frame, stride, clip, picture, t, params.width, params.height, alpha);
    if (painted && !clip.IsEmpty())
        cairo_surface_mark_dirty_rectangle(frameSurface, clip.x0, clip.y0, clip.x1 - clip.x0,
                                           clip.y1 - clip.y0);
    return painted;
}

// The outline under the graphic, at four offsets: the picture's shape in the outline colour, or
// the plain box's.
void PaintOutline(cairo_t* cr, const DrawItem& item, cairo_surface_t* source) {
    const double offsets[4][2] = {{item.outlineX, item.outlineY},
                                  {item.outlineX, -item.outlineY},
                                  {-item.outlineX, item.outlineY},
                                  {-item.outlineX, -item.outlineY}};
    const ui::Color oc = item.outlineColor;
    for (const auto& o : offsets) {
        cairo_save(cr);
        cairo_translate(cr, o[0], -o[1]);  // the outline's y is up, box space is y down
        cairo_set_source_rgba(cr, oc.r, oc.g, oc.b, oc.a * item.color.a);
        if (source) {
            cairo_pattern_t* mask = cairo_pattern_create_for_surface(source);
            cairo_matrix_t m;
            const double tw = cairo_image_surface_get_width(source);
            const double th = cairo_image_surface_get_height(source);
            cairo_matrix_init(&m, item.uv.width * tw / item.width, 0, 0, item.uv.height * th / item.height,
                              item.uv.x * tw, (1.0 - item.uv.y - item.uv.height) * th);
            cairo_pattern_set_matrix(mask, &m);
            cairo_pattern_set_filter(mask, CAIRO_FILTER_BILINEAR);
            cairo_rectangle(cr, 0, 0, item.width, item.height);
            cairo_clip(cr);
            cairo_mask(cr, mask);
            cairo_pattern_destroy(mask);
        } else {
            RoundedRectPath(cr, item.width, item.height, item.cornerRadius);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
}

void Paint(Painter& painter, const DrawItem& item, std::uint64_t) {
    if (item.width <= 0 || item.height <= 0) return;
    const bool picture = item.texture && item.texture->IsValid();
    if (!picture && item.color.a <= 0 && !item.outline) return;
    double x0, y0, x1, y1;
    FillClip(item, x0, y0, x1, y1);
    const bool cut = x0 > 0 || y0 > 0 || x1 < item.width || y1 < item.height;
    if (cut && (x1 <= x0 || y1 <= y0)) return;
    cairo_surface_t* source = picture ? painter.RasterFor(item) : nullptr;
    const BlitParams params{.width = item.width,
                            .height = item.height,
                            .uv = item.uv,
                            .alpha = item.color.a,
                            .filter = picture ? item.texture->filter() : Filter::Bilinear,
                            .wrap = picture ? item.texture->wrap() : Wrap::Clamp};
    const bool outlined = item.outline && item.outlineColor.a > 0;
    // A picture our own blits paint needs nothing of Cairo's context.
    if (source && !cut && !outlined && BlitOwn(painter, item, source, params)) return;
    cairo_t* cr = painter.Context();
    cairo_save(cr);
    cairo_set_matrix(cr, &item.transform);
    if (cut) {
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
    }
    if (outlined) PaintOutline(cr, item, source);
    if (source) {
        // Without an outline the own blits were tried above.
        const bool painted = !cut && outlined && BlitOwn(painter, item, source, params);
        if (!painted) Blit(cr, source, params);
    } else if (item.color.a > 0) {
        cairo_set_source_rgba(cr, item.color.r, item.color.g, item.color.b, item.color.a);
        RoundedRectPath(cr, item.width, item.height, item.cornerRadius);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The raster at the size the box is drawn, and its tinted copy.
void Prepare(Painter& painter, const DrawItem& item) {
    if (!item.texture || !item.texture->IsValid()) return;
    if (item.width <= 0 || item.height <= 0) return;
    painter.RasterFor(item);
}

}  // namespace

const DrawKind BOX_KIND{.solidCover = true,
                        .claim = Claim,
                        .look = Look,
                        .bounds = Bounds,
                        .cover = Cover,
                        .picture = Picture,
                        .damageMoved = DamageMoved,
                        .paint = Paint,
                        .prepare = Prepare};

void RoundedRectPath(cairo_t* cr, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    if (r <= 0) {
        cairo_rectangle(cr, 0, 0, w, h);
        return;
    }
    constexpr double PI = 3.14159265358979323846;
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - r, r, r, -PI / 2, 0);
    cairo_arc(cr, w - r, h - r, r, 0, PI / 2);
    cairo_arc(cr, r, h - r, r, PI / 2, PI);
    cairo_arc(cr, r, r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

}  // namespace engine::render
