#include "engine/render/painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/blit.h"
#include "engine/render/draw_kinds.h"

namespace engine::render {

namespace {

bool NeedsTint(ui::Color c) {
    return c.r < 1 || c.g < 1 || c.b < 1;
}

std::size_t BytesOf(cairo_surface_t* s) {
    if (!s) return 0;
    return static_cast<std::size_t>(cairo_image_surface_get_stride(s)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(s));
}

}  // namespace

Painter::Painter(FontLibrary& fonts, int width, int height) : _fonts(fonts) {
    Resize(width, height);
}

Painter::~Painter() {
    for (auto& [key, t] : _tinted) cairo_surface_destroy(t.surface);
    if (_cr) cairo_destroy(_cr);
    if (_frame) cairo_surface_destroy(_frame);
}

bool Painter::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (_frame && width == _width && height == _height) return false;
    if (_cr) cairo_destroy(_cr);
    if (_frame) cairo_surface_destroy(_frame);
    _width = width;
    _height = height;
    _frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    _cr = cairo_create(_frame);
    return true;
}

bool Painter::SetBackground(ui::Color color) {
    if (color == _background) return false;
    _background = color;
    return true;
}

const TextLayout* Painter::FindText(std::uint64_t key) const {
    const auto it = _text.find(key);
    return it == _text.end() ? nullptr : &it->second;
}

const InkLayer* Painter::FindInk(std::uint64_t key) const {
    const auto it = _ink.find(key);
    return it == _ink.end() ? nullptr : &it->second;
}

void Painter::Forget(std::uint64_t key) {
    _ink.erase(key);
    _text.erase(key);
}

void Painter::BeginFrame() {
    ++_frameNumber;
    // Tinted copies are shared by look, so they outlive the items that used them; past a budget
    // the least recently painted go first.
    while (_tintBytes > TINT_BUDGET_BYTES && !_tinted.empty()) {
        auto oldest = _tinted.begin();
        for (auto it = _tinted.begin(); it != _tinted.end(); ++it)
            if (it->second.seen < oldest->second.seen) oldest = it;
        _tintBytes -= BytesOf(oldest->second.surface);
        cairo_surface_destroy(oldest->second.surface);
        _tinted.erase(oldest);
    }
}

int Painter::PaintAround(const DrawList& list, const std::vector<PixelRect>& bounds,
                         const std::vector<PixelRect>& covers, const PixelRect& rect) {
    // The opaque box that hides most of the rectangle, if one hides at least a quarter of it.
    PixelRect best;
    for (const PixelRect& cover : covers) {
        const PixelRect c = cover.Intersect(rect);
        if (!c.IsEmpty() && c.Area() > best.Area()) best = c;
    }
    if (best.IsEmpty() || best == rect || best.Area() * 4 < rect.Area())
        return Paint(list, bounds, covers, rect);
    const PixelRect pieces[5] = {best,
                                 {rect.x0, rect.y0, rect.x1, best.y0},
                                 {rect.x0, best.y1, rect.x1, rect.y1},
                                 {rect.x0, best.y0, best.x0, best.y1},
                                 {best.x1, best.y0, rect.x1, best.y1}};
    int drawn = 0;
    for (const PixelRect& piece : pieces) {
        if (!piece.IsEmpty()) drawn += Paint(list, bounds, covers, piece);
    }
    return drawn;
}

int Painter::Paint(const DrawList& list, const std::vector<PixelRect>& bounds,
                   const std::vector<PixelRect>& covers, const PixelRect& rect) {
    const auto& items = list.Items();
    // Painting starts at the topmost item that covers the whole rectangle: what lies under it
    // cannot show. The clips around that item let the whole rectangle through, so they need not
    // be set up on the context.
    std::size_t start = 0;
    bool covered = false;
    for (std::size_t i = items.size(); i-- > 0;) {
        if (covers[i].Contains(rect)) {
            start = i;
            covered = true;
            break;
        }
    }
    int drawn = 0;
    // The bottom of the rectangle is one colour, the background's or the covering box's: written
    // straight into the frame, which for a rectangle of a few hundred pixels is a fraction of what
    // Cairo's set-up for a fill costs.
    if (!covered) {
        FillPixels(rect, SolidPixel(_background, CAIRO_OPERATOR_SOURCE));
    } else if (KindOf(items[start]).solidCover) {
        FillPixels(rect, SolidPixel(items[start].color, CAIRO_OPERATOR_OVER));
        ++start;
        ++drawn;
    }
    _paintRect = rect;
    _clipPending = true;
    _clipSet = false;

    int skipping = 0;  // depth inside a clip that misses the rectangle
    int open = 0;      // clips pushed on the context
    for (std::size_t i = start; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const DrawKind& kind = KindOf(item);
        if (skipping > 0) {
            if (kind.clip == DrawKind::Clip::Opens) ++skipping;
            if (kind.clip == DrawKind::Clip::Closes) --skipping;
            continue;
        }
        if (kind.clip == DrawKind::Clip::Closes) {
            if (open > 0) {
                cairo_restore(_cr);
                --open;
            }
            continue;
        }
        const bool touches = bounds[i].Intersects(rect);
        if (kind.clip == DrawKind::Clip::Opens) {
            if (!touches) {
                skipping = 1;
                continue;
            }
            cairo_save(Context());
            if (kind.paint) kind.paint(*this, item, KeyOf(item));
            ++open;
            continue;
        }
        _inClip = open > 0;
        if (!touches) continue;
        ++drawn;
        if (kind.paint) kind.paint(*this, item, KeyOf(item));
    }
    // A list with unbalanced clips must not leave them on the context.
    for (; open > 0; --open) cairo_restore(_cr);
    if (_clipSet) cairo_restore(_cr);
    _clipPending = false;
    _clipSet = false;
    return drawn;
}

void Painter::ClipToPaintRect() {
    _clipPending = false;
    _clipSet = true;
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    cairo_rectangle(_cr, _paintRect.x0, _paintRect.y0, _paintRect.x1 - _paintRect.x0,
                    _paintRect.y1 - _paintRect.y0);
    cairo_clip(_cr);
}

std::uint32_t Painter::SolidPixel(ui::Color color, cairo_operator_t op) {
    for (const Solid& solid : _solids)
        if (solid.color == color && solid.op == op) return solid.pixel;
    // Cairo's own bytes for the colour (its rounding, its premultiplication), from a pixel it
    // paints whole: what it would write at every pixel of a rectangle it fills.
    cairo_surface_t* one = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(one);
    cairo_set_operator(cr, op);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(one);
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, cairo_image_surface_get_data(one), sizeof pixel);
    cairo_surface_destroy(one);
    // A screen has a handful of backdrop colours; a fading one must not grow the list.
    if (_solids.size() >= MAX_SOLIDS) _solids.erase(_solids.begin());
    _solids.push_back({color, op, pixel});
    return pixel;
}

void Painter::FillPixels(const PixelRect& rect, std::uint32_t pixel) {
    const PixelRect r = rect.Intersect({0, 0, _width, _height});
    if (r.IsEmpty()) return;
    cairo_surface_flush(_frame);
    unsigned char* data = cairo_image_surface_get_data(_frame);
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(_frame);
    for (int y = r.y0; y < r.y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        std::fill(row + r.x0, row + r.x1, pixel);
    }
    cairo_surface_mark_dirty_rectangle(_frame, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
}

long long Painter::ShiftPixels(const PixelRect& r, int dx, int dy) {
    const PixelRect to = r.Intersect(r.Shifted(dx, dy));
    if (to.IsEmpty()) return 0;
    cairo_surface_flush(_frame);
    unsigned char* data = cairo_image_surface_get_data(_frame);
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(_frame);
    const std::size_t bytes = static_cast<std::size_t>(to.x1 - to.x0) * 4;
    const auto at = [&](int x, int y) { return data + y * stride + static_cast<std::ptrdiff_t>(x) * 4; };
    // Rows go in the order that never reads a row already written.
    if (dy > 0) {
        for (int y = to.y1 - 1; y >= to.y0; --y) std::memmove(at(to.x0, y), at(to.x0 - dx, y - dy), bytes);
    } else {
        for (int y = to.y0; y < to.y1; ++y) std::memmove(at(to.x0, y), at(to.x0 - dx, y - dy), bytes);
    }
    cairo_surface_mark_dirty_rectangle(_frame, to.x0, to.y0, to.x1 - to.x0, to.y1 - to.y0);
    return to.Area();
}

cairo_surface_t* Painter::RasterFor(const DrawItem& item) {
    const Texture& texture = *item.texture;
    cairo_surface_t* source;
    int dw = 0, dh = 0;
    if (texture.IsVector()) {
        DeviceSizeUnder(item.transform, item.width / std::max(1e-6f, std::fabs(item.uv.width)),
                        item.height / std::max(1e-6f, std::fabs(item.uv.height)), dw, dh);
        source = texture.SurfaceNear(dw, dh);
    } else {
        source = texture.Surface();
    }
    if (!source || !NeedsTint(item.color)) return source;
    LookHash h;
    h.Add(texture.Id());
    h.Add(texture.Version());
    h.Add(dw);
    h.Add(dh);
    h.Add(item.color.r);
    h.Add(item.color.g);
    h.Add(item.color.b);
    Tinted& tinted = _tinted[h.h];
    if (!tinted.surface) {
        tinted.surface = CreateTinted(source, item.color);
        _tintBytes += BytesOf(tinted.surface);
    }
    tinted.seen = _frameNumber;
    return tinted.surface;
}

void Painter::Prepare(const DrawList& list) {
    ++_frameNumber;  // counts as use, so the tinted copies made here are the last to go
    for (const DrawItem& item : list.Items()) {
        const DrawKind& kind = KindOf(item);
        if (kind.prepare) kind.prepare(*this, item);
    }
}

Texture Painter::Capture() const {
    Texture capture = Texture::Create(_width, _height);
    if (!capture.IsValid()) return capture;
    cairo_surface_flush(_frame);
    const unsigned char* src = cairo_image_surface_get_data(_frame);
    const int srcStride = cairo_image_surface_get_stride(_frame);
    auto* dst = reinterpret_cast<unsigned char*>(capture.MutablePixels());
    const int dstStride = capture.Stride();
    if (srcStride == dstStride) {
        std::memcpy(dst, src, static_cast<std::size_t>(srcStride) * static_cast<std::size_t>(_height));
    } else {
        for (int y = 0; y < _height; ++y) {
            std::memcpy(dst + y * dstStride, src + y * srcStride, static_cast<std::size_t>(_width) * 4);
        }
    }
    capture.MarkChanged();
    return capture;
}

}  // namespace engine::render
