// The renderer.
//
// 1. Compare: each item of the new list gets a signature (everything that decides its pixels)
//    and its device bounds, clipped by the clips around it. An item that is new, gone, or whose
//    signature or bounds changed damages its old and new bounds. Lines report their own
//    damage: a stroke that grew damages its new segment only.
//    A picture whose raster is mostly transparent (an animation layer the size of the picture
//    box) damages only the bounds of what it shows.
// 2. Scroll (renderer_scroll.cpp): when everything inside a clip that still shows moved by the
//    same whole number of pixels, and what lies under the clip is one opaque plain box (or the
//    background), the clip's old pixels are copied to their new place instead. Then only the
//    strip that came into view, the items that changed inside, and whatever else overlaps the
//    clip are damaged. A scrolling list thus repaints a strip a frame, not its whole window.
// 3. Paint: inside each damaged rectangle the background is cleared and every item that
//    touches the rectangle is painted again, in list order, through its clips. Where an opaque
//    plain box covers a whole rectangle, nothing under it is painted; a rectangle that such a
//    box covers in large part is cut into the covered part and the strips around it, so that a
//    stage picture's white backdrop hides the card and the still picture behind a turning layer.
//
// Presenting a frame costs 15 to 25 frame copies whatever draws it, so "nothing changed" is the
// answer that matters most: the window then presents nothing.
#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/content_map.h"
#include "engine/render/font_library.h"
#include "engine/render/turned_blit.h"

namespace engine::render {

namespace {

// Signatures of every item are taken every frame: eight bytes a step, each mixed in by a multiply
// and a shift, so that a changed field reaches every bit.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void Mix(std::uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; size >= 8; p += 8, size -= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            Mix(word);
        }
        if (size > 0) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, size);
            Mix(word ^ (static_cast<std::uint64_t>(size) << 56));
        }
    }
    template <class T>
    void Add(const T& value) {
        Bytes(&value, sizeof value);
    }
    void Add(std::string_view text) {
        Add(text.size());
        Add(std::hash<std::string_view>{}(text));
    }
};

std::uint64_t KeyOf(const DrawItem& item) {
    return item.id * 8 + static_cast<std::uint64_t>(item.kind);
}

// What a box shows, whatever its colour or place: the same picture has the same content map.
std::uint64_t PictureOf(const DrawItem& item) {
    if (item.kind != DrawItem::Kind::Box || !item.texture || !item.texture->IsValid()) return 0;
    std::uint64_t h = item.texture->Id() * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<std::uint64_t>(item.texture->Version()) + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull;
    float size[2] = {item.width, item.height};
    std::uint64_t bits;
    std::memcpy(&bits, size, sizeof bits);
    return (h ^ bits) * 0x94D049BB133111EBull;
}

bool NeedsTint(ui::Color c) {
    return c.r < 1 || c.g < 1 || c.b < 1;
}

void RoundedRect(cairo_t* cr, double w, double h, double r) {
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

// Device pixels that an item paints fully opaque whatever lies under it: a plain box of an
// opaque colour, square, not turned. A clip gives the pixels it lets through. Empty otherwise.
PixelRect CoverOf(const DrawItem& item) {
    if (item.kind != DrawItem::Kind::Box && item.kind != DrawItem::Kind::PushClip) return {};
    const cairo_matrix_t& m = item.transform;
    if (m.xy != 0 || m.yx != 0) return {};
    if (item.kind == DrawItem::Kind::Box &&
        (item.texture || item.material || item.cornerRadius > 0 || !(item.color.a >= 1)))
        return {};
    const double ax = m.x0, bx = m.x0 + m.xx * item.width;
    const double ay = m.y0, by = m.y0 + m.yy * item.height;
    const auto inward = [](double lo, double hi, int& out0, int& out1) {
        out0 = static_cast<int>(std::ceil(std::clamp(std::min(lo, hi), -1e8, 1e8)));
        out1 = static_cast<int>(std::floor(std::clamp(std::max(lo, hi), -1e8, 1e8)));
    };
    PixelRect r;
    inward(ax, bx, r.x0, r.x1);
    inward(ay, by, r.y0, r.y1);
    return r.IsEmpty() ? PixelRect{} : r;
}

}  // namespace

Renderer::Renderer(FontLibrary& fonts, int width, int height) : _fonts(fonts) {
    Resize(width, height);
}

Renderer::~Renderer() {
    for (auto& [key, t] : _tinted) cairo_surface_destroy(t.surface);
    if (_cr) cairo_destroy(_cr);
    if (_frame) cairo_surface_destroy(_frame);
}

void Renderer::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (_frame && width == _width && height == _height) return;
    if (_cr) cairo_destroy(_cr);
    if (_frame) cairo_surface_destroy(_frame);
    _width = width;
    _height = height;
    _frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    _cr = cairo_create(_frame);
    _damage.AddAll();
}

void Renderer::SetBackground(ui::Color color) {
    if (color == _background) return;
    _background = color;
    _damage.AddAll();
}

std::uint64_t Renderer::Look(const DrawItem& item, std::uint64_t previousKey) const {
    Hasher h;
    h.Add(item.kind);
    h.Add(previousKey);  // a change of draw order changes what lies on top
    // The transform without its translation, which the record keeps beside: a moved item with
    // the same look can be moved as pixels.
    h.Add(item.transform.xx);
    h.Add(item.transform.yx);
    h.Add(item.transform.xy);
    h.Add(item.transform.yy);
    h.Add(item.width);
    h.Add(item.height);
    switch (item.kind) {
        case DrawItem::Kind::Box:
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
            break;
        case DrawItem::Kind::Text:
            h.Add(item.color);
            h.Add(item.text);
            h.Add(item.style.font);
            h.Add(item.style.size);
            h.Add(item.style.hAlign);
            h.Add(item.style.vAlign);
            h.Add(item.style.wrap);
            break;
        case DrawItem::Kind::Particles:
            if (item.particles) h.Add(item.particles->Version());
            break;
        case DrawItem::Kind::Ink:  // the layer reports what its line changed
        case DrawItem::Kind::PushClip:
        case DrawItem::Kind::PopClip:
            break;
    }
    if (item.outline) {
        h.Add(item.outlineColor);
        h.Add(item.outlineX);
        h.Add(item.outlineY);
    }
    return h.h;
}

PixelRect Renderer::BoundsOf(const DrawItem& item) {
    const double ox = item.outline ? std::fabs(item.outlineX) : 0;
    const double oy = item.outline ? std::fabs(item.outlineY) : 0;
    switch (item.kind) {
        case DrawItem::Kind::Box: {
            double x0 = 0, y0 = 0, x1 = item.width, y1 = item.height;
            if (ContentBox(item, x0, y0, x1, y1) && (x1 <= x0 || y1 <= y0)) return {};
            return DeviceBounds(item.transform, x0 - ox, y0 - oy, x1 + ox, y1 + oy);
        }
        case DrawItem::Kind::PushClip:
            return DeviceBounds(item.transform, -ox, -oy, item.width + ox, item.height + oy);
        case DrawItem::Kind::Text: {
            double x0, y0, x1, y1;
            const auto it = _text.find(KeyOf(item));
            if (it == _text.end()) return {};
            it->second.Extents(x0, y0, x1, y1);
            return DeviceBounds(item.transform, std::min(0.0, x0) - ox, std::min(0.0, y0) - oy,
                                std::max<double>(item.width, x1) + ox,
                                std::max<double>(item.height, y1) + oy);
        }
        case DrawItem::Kind::Ink: {
            const auto it = _ink.find(KeyOf(item));
            return it == _ink.end() ? PixelRect{} : it->second.Bounds();
        }
        case DrawItem::Kind::Particles:
            return item.particles ? item.particles->Bounds(item.transform) : PixelRect{};
        case DrawItem::Kind::PopClip:
            return {};
    }
    return {};
}

void Renderer::Compare(const DrawList& list) {
    ++_frameNumber;
    const auto& items = list.Items();
    _items.resize(items.size());
    _itemBounds.resize(items.size());
    _itemCover.resize(items.size());
    _clipStack.clear();
    _coverStack.clear();
    _openClips.clear();
    std::uint64_t previousKey = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        ItemState& state = _items[i];
        state = {};
        state.key = KeyOf(item);
        if (item.kind == DrawItem::Kind::PopClip) {
            if (!_clipStack.empty()) _clipStack.pop_back();
            if (!_coverStack.empty()) _coverStack.pop_back();
            _itemBounds[i] = {};
            _itemCover[i] = {};
            if (!_openClips.empty()) {
                ItemState& push = _items[static_cast<std::size_t>(_openClips.back())];
                push.now.end = static_cast<std::int32_t>(i);
                if (!push.duplicate) _records[push.key].end = push.now.end;
                _openClips.pop_back();
            }
            continue;
        }
        // Bring the kept state up to date first: its bounds depend on it.
        if (item.kind == DrawItem::Kind::Text) {
            _text[state.key].Update(_fonts, item.text, item.style, item.width, item.height);
        } else if (item.kind == DrawItem::Kind::Ink && item.line) {
            _ink[state.key].Sync(*item.line, item.transform, _width, _height, _damage);
        }
        PixelRect bounds = BoundsOf(item);
        state.clipped = !_clipStack.empty();
        if (state.clipped) bounds = bounds.Intersect(_clipStack.back());
        if (bounds.IsEmpty()) bounds = {};
        _itemBounds[i] = bounds;
        // Inside a clip an item covers no more than the clip lets through; inside a turned clip
        // nothing counts as covered.
        PixelRect cover = CoverOf(item);
        if (!_coverStack.empty()) cover = cover.Intersect(_coverStack.back());
        if (cover.IsEmpty()) cover = {};
        // A clip paints nothing itself: what it lets through bounds its children's cover, but
        // painting cannot start at it, or the pixels under it would stay as they were.
        _itemCover[i] = item.kind == DrawItem::Kind::PushClip ? PixelRect{} : cover;
        if (item.kind == DrawItem::Kind::PushClip) {
            _clipStack.push_back(bounds);
            _coverStack.push_back(cover);
            _openClips.push_back(static_cast<std::int32_t>(i));
        }

        state.now = {.look = Look(item, previousKey),
                     .tx = item.transform.x0,
                     .ty = item.transform.y0,
                     .xx = item.transform.xx,
                     .yx = item.transform.yx,
                     .xy = item.transform.xy,
                     .yy = item.transform.yy,
                     .picture = PictureOf(item),
                     .bounds = bounds,
                     .index = static_cast<std::int32_t>(i),
                     .end = static_cast<std::int32_t>(items.size()),  // until its PopClip shows up
                     .seen = _frameNumber};
        previousKey = state.key;
        Record& record = _records[state.key];
        // The same object twice in one list has nothing to compare with, so it is always drawn.
        state.duplicate = record.seen == _frameNumber;
        state.existed = record.seen != 0 && !state.duplicate;
        if (state.existed) state.before = record;
        if (!state.duplicate) record = state.now;
    }
    _scrolling = !_damage.IsAll() && FindScroll(list, _scroll);
    DamageItems(list);
    Sweep();
}

void Renderer::DamageItems(const DrawList& list) {
    const auto& items = list.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const ItemState& s = _items[i];
        if (item.kind == DrawItem::Kind::PopClip || MovedWithScroll(i)) continue;
        const bool moved = s.before.look != s.now.look || s.before.tx != s.now.tx || s.before.ty != s.now.ty;
        const bool boundsChanged = !(s.before.bounds == s.now.bounds);
        if (!s.existed) {
            _damage.Add(s.now.bounds);
        } else if (moved || (item.kind != DrawItem::Kind::Ink && boundsChanged) ||
                   (item.kind == DrawItem::Kind::Ink && boundsChanged && s.clipped)) {
            // A line reports its own damage, except when a clip around it moved: what the layer
            // reported is then not what shows.
            if (_scrolling || !DamagePicture(item, s)) {
                DamageOld(s.before.bounds, s.before.index);
                _damage.Add(s.now.bounds);
            }
        } else if (_scrolling && item.kind != DrawItem::Kind::PushClip) {
            // Unchanged, but the copy moved what it showed inside the clip.
            if (static_cast<std::int32_t>(i) > _scroll.backdrop)
                _damage.Add(s.now.bounds.Intersect(_scroll.rect));
            if (s.before.index > _scroll.oldBackdrop && s.before.bounds.Intersects(_scroll.rect))
                _damage.Add(s.before.bounds.Intersect(_scroll.rect)
                                .Shifted(_scroll.dx, _scroll.dy)
                                .Intersect(_scroll.rect));
        }
    }
    if (!_scrolling) return;
    // What came into view from outside the clip.
    const PixelRect& r = _scroll.rect;
    if (_scroll.dy > 0) _damage.Add({r.x0, r.y0, r.x1, r.y0 + _scroll.dy});
    if (_scroll.dy < 0) _damage.Add({r.x0, r.y1 + _scroll.dy, r.x1, r.y1});
    if (_scroll.dx > 0) _damage.Add({r.x0, r.y0, r.x0 + _scroll.dx, r.y1});
    if (_scroll.dx < 0) _damage.Add({r.x1 + _scroll.dx, r.y0, r.x1, r.y1});
}

bool Renderer::DamagePicture(const DrawItem& item, const ItemState& s) {
    if (item.kind != DrawItem::Kind::Box || !item.texture || !(item.uv == UvRect{}) ||
        item.texture->wrap() != Wrap::Clamp || item.outline)
        return false;
    if (s.before.picture == 0 || s.before.picture != s.now.picture) return false;  // another picture
    const ContentMap* content = item.texture->Content();
    const int tw = item.texture->Width(), th = item.texture->Height();
    if (!content || tw <= 0 || th <= 0 || content->TilesX() <= 0) return false;
    const PixelRect all = s.before.bounds.Union(s.now.bounds);
    // Worth it for a large picture only (a turning stage picture): a strip costs a paint pass.
    constexpr int STRIPS = 6;
    if (all.Area() < 256 * 256) return false;
    const int stripHeight = std::max(64, (all.y1 - all.y0 + STRIPS - 1) / STRIPS);
    const int strips = (all.y1 - all.y0 + stripHeight - 1) / stripHeight;
    PixelRect rows[STRIPS + 1];
    cairo_matrix_t before;
    cairo_matrix_init(&before, s.before.xx, s.before.yx, s.before.xy, s.before.yy, s.before.tx, s.before.ty);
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
        const double x0 = std::max(0.0, (first * TILE - 1) * sx), x1 = std::min<double>(item.width, ((last + 1) * TILE + 1) * sx);
        const double y0 = std::max(0.0, (ty * TILE - 1) * sy), y1 = std::min<double>(item.height, ((ty + 1) * TILE + 1) * sy);
        const PixelRect spans[2] = {DeviceBounds(before, x0, y0, x1, y1).Intersect(s.before.bounds),
                                    DeviceBounds(item.transform, x0, y0, x1, y1).Intersect(s.now.bounds)};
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
        _damage.Add(rows[k]);
    }
    return true;
}

void Renderer::Sweep() {
    for (auto it = _records.begin(); it != _records.end();) {
        if (it->second.seen != _frameNumber) {
            DamageOld(it->second.bounds, it->second.index);
            _ink.erase(it->first);
            _text.erase(it->first);
            it = _records.erase(it);
        } else {
            ++it;
        }
    }
    // Tinted copies are shared by look, so they outlive the items that used them; past a budget
    // the least recently painted go first.
    const auto size = [](cairo_surface_t* s) {
        return static_cast<std::size_t>(cairo_image_surface_get_stride(s)) *
               static_cast<std::size_t>(cairo_image_surface_get_height(s));
    };
    std::size_t bytes = 0;
    for (const auto& [key, t] : _tinted) bytes += size(t.surface);
    while (bytes > TINT_BUDGET_BYTES && !_tinted.empty()) {
        auto oldest = _tinted.begin();
        for (auto it = _tinted.begin(); it != _tinted.end(); ++it)
            if (it->second.seen < oldest->second.seen) oldest = it;
        bytes -= size(oldest->second.surface);
        cairo_surface_destroy(oldest->second.surface);
        _tinted.erase(oldest);
    }
}

bool Renderer::Render(const DrawList& list) {
    Compare(list);
    _stats = {};
    _damaged.clear();
    if (_damage.IsAll()) _scrolling = false;
    if (_damage.IsEmpty() && !_scrolling) return false;
    if (_scrolling) {
        ShiftPixels();
        _damaged.push_back(_scroll.rect);
    }
    const std::vector<PixelRect>& rects = _damage.Rects(_width, _height);
    for (const PixelRect& r : rects) {
        PaintAround(list, r);
        _stats.pixelsDamaged += r.Area();
        if (!_scrolling || !_scroll.rect.Contains(r)) _damaged.push_back(r);
    }
    _stats.rects = static_cast<int>(rects.size());
    _damage.Clear();
    cairo_surface_flush(_frame);
    return !_damaged.empty();
}

void Renderer::PaintAround(const DrawList& list, const PixelRect& rect) {
    // The opaque box that hides most of the rectangle, if one hides at least a quarter of it.
    PixelRect best;
    for (const PixelRect& cover : _itemCover) {
        const PixelRect c = cover.Intersect(rect);
        if (!c.IsEmpty() && c.Area() > best.Area()) best = c;
    }
    if (best.IsEmpty() || best == rect || best.Area() * 4 < rect.Area()) {
        Paint(list, rect);
        return;
    }
    const PixelRect pieces[5] = {best,
                                 {rect.x0, rect.y0, rect.x1, best.y0},
                                 {rect.x0, best.y1, rect.x1, rect.y1},
                                 {rect.x0, best.y0, best.x0, best.y1},
                                 {best.x1, best.y0, rect.x1, best.y1}};
    for (const PixelRect& piece : pieces) {
        if (!piece.IsEmpty()) Paint(list, piece);
    }
}

void Renderer::Paint(const DrawList& list, const PixelRect& rect) {
    const auto& items = list.Items();
    // Painting starts at the topmost item that covers the whole rectangle: what lies under it
    // cannot show. The clips around that item let the whole rectangle through, so they need not
    // be set up on the context.
    std::size_t start = 0;
    bool covered = false;
    for (std::size_t i = items.size(); i-- > 0;) {
        if (_itemCover[i].Contains(rect)) {
            start = i;
            covered = true;
            break;
        }
    }
    cairo_t* cr = _cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    cairo_clip(cr);
    if (!covered) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, _background.r, _background.g, _background.b, _background.a);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    _paintRect = rect;

    int skipping = 0;  // depth inside a clip that misses the rectangle
    int open = 0;      // clips pushed on the context
    for (std::size_t i = start; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (skipping > 0) {
            if (item.kind == DrawItem::Kind::PushClip) ++skipping;
            if (item.kind == DrawItem::Kind::PopClip) --skipping;
            continue;
        }
        if (item.kind == DrawItem::Kind::PopClip) {
            if (open > 0) {
                cairo_restore(cr);
                --open;
            }
            continue;
        }
        const bool touches = _itemBounds[i].Intersects(rect);
        if (item.kind == DrawItem::Kind::PushClip) {
            if (!touches) {
                skipping = 1;
                continue;
            }
            cairo_save(cr);
            cairo_set_matrix(cr, &item.transform);
            cairo_rectangle(cr, 0, 0, item.width, item.height);
            cairo_identity_matrix(cr);
            cairo_clip(cr);
            ++open;
            continue;
        }
        _inClip = open > 0;
        if (!touches) continue;
        ++_stats.itemsDrawn;
        switch (item.kind) {
            case DrawItem::Kind::Box:
                PaintBox(item);
                break;
            case DrawItem::Kind::Text:
                PaintText(item);
                break;
            case DrawItem::Kind::Ink:
                if (auto it = _ink.find(KeyOf(item)); it != _ink.end()) {
                    cairo_identity_matrix(cr);
                    it->second.Composite(cr);
                }
                break;
            case DrawItem::Kind::Particles:
                if (item.particles) item.particles->Draw(cr, item.transform);
                break;
            default:
                break;
        }
    }
    // A list with unbalanced clips must not leave them on the context.
    for (; open > 0; --open) cairo_restore(cr);
    cairo_restore(cr);
}

cairo_surface_t* Renderer::SourceFor(const DrawItem& item) {
    const Texture& texture = *item.texture;
    cairo_surface_t* source;
    int dw = 0, dh = 0;
    if (texture.IsVector()) {
        cairo_set_matrix(_cr, &item.transform);
        DeviceSizeOf(_cr, item.width / std::max(1e-6f, std::fabs(item.uv.width)),
                     item.height / std::max(1e-6f, std::fabs(item.uv.height)), dw, dh);
        source = texture.SurfaceNear(dw, dh);
    } else {
        source = texture.Surface();
    }
    if (!source || !NeedsTint(item.color)) return source;
    Hasher h;
    h.Add(texture.Id());
    h.Add(texture.Version());
    h.Add(dw);
    h.Add(dh);
    h.Add(item.color.r);
    h.Add(item.color.g);
    h.Add(item.color.b);
    Tinted& tinted = _tinted[h.h];
    if (!tinted.surface) tinted.surface = CreateTinted(source, item.color);
    tinted.seen = _frameNumber;
    return tinted.surface;
}

void Renderer::Prepare(const DrawList& list) {
    ++_frameNumber;  // counts as use, so the tinted copies made here are the last to go
    for (const DrawItem& item : list.Items()) {
        if (item.kind == DrawItem::Kind::Text) {
            // A layout belongs to its label and goes with it, but the fonts that this one sets up
            // stay (the first text in a font costs milliseconds).
            TextLayout warm;
            warm.Update(_fonts, item.text, item.style, item.width, item.height);
            continue;
        }
        if (item.kind != DrawItem::Kind::Box || !item.texture || !item.texture->IsValid()) continue;
        if (item.width <= 0 || item.height <= 0) continue;
        cairo_save(_cr);
        SourceFor(item);
        cairo_restore(_cr);
    }
}

void Renderer::PaintBox(const DrawItem& item) {
    cairo_t* cr = _cr;
    if (item.width <= 0 || item.height <= 0) return;
    const bool picture = item.texture && item.texture->IsValid();
    if (!picture && item.color.a <= 0 && !item.outline) return;
    cairo_save(cr);
    cairo_set_matrix(cr, &item.transform);
    double x0, y0, x1, y1;
    FillClip(item, x0, y0, x1, y1);
    if (x0 > 0 || y0 > 0 || x1 < item.width || y1 < item.height) {
        if (x1 <= x0 || y1 <= y0) {
            cairo_restore(cr);
            return;
        }
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
    }
    cairo_surface_t* source = picture ? SourceFor(item) : nullptr;
    cairo_set_matrix(cr, &item.transform);
    const BlitParams params{.width = item.width,
                            .height = item.height,
                            .uv = item.uv,
                            .alpha = item.color.a,
                            .filter = picture ? item.texture->filter() : Filter::Bilinear,
                            .wrap = picture ? item.texture->wrap() : Wrap::Clamp};
    if (item.outline && item.outlineColor.a > 0) {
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
                // The picture's shape in the outline colour.
                cairo_pattern_t* mask = cairo_pattern_create_for_surface(source);
                cairo_matrix_t m;
                const double tw = cairo_image_surface_get_width(source);
                const double th = cairo_image_surface_get_height(source);
                cairo_matrix_init(&m, item.uv.width * tw / item.width, 0, 0,
                                  item.uv.height * th / item.height, item.uv.x * tw,
                                  (1.0 - item.uv.y - item.uv.height) * th);
                cairo_pattern_set_matrix(mask, &m);
                cairo_pattern_set_filter(mask, CAIRO_FILTER_BILINEAR);
                cairo_rectangle(cr, 0, 0, item.width, item.height);
                cairo_clip(cr);
                cairo_mask(cr, mask);
                cairo_pattern_destroy(mask);
            } else {
                RoundedRect(cr, item.width, item.height, item.cornerRadius);
                cairo_fill(cr);
            }
            cairo_restore(cr);
        }
    }
    if (source) {
        const bool cut = x0 > 0 || y0 > 0 || x1 < item.width || y1 < item.height;
        if (cut || !BlitTurnedBox(item, source, params)) Blit(cr, source, params);
    } else if (item.color.a > 0) {
        cairo_set_source_rgba(cr, item.color.r, item.color.g, item.color.b, item.color.a);
        RoundedRect(cr, item.width, item.height, item.cornerRadius);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

bool Renderer::BlitTurnedBox(const DrawItem& item, cairo_surface_t* source, const BlitParams& params) {
    const cairo_matrix_t& t = item.transform;
    if ((t.xy == 0 && t.yx == 0) || _inClip || params.filter != Filter::Bilinear ||
        !(params.uv == UvRect{}) || params.wrap != Wrap::Clamp ||
        cairo_image_surface_get_format(source) != CAIRO_FORMAT_ARGB32)
        return false;
    const int tw = cairo_image_surface_get_width(source), th = cairo_image_surface_get_height(source);
    cairo_matrix_t toBox = t;
    if (cairo_matrix_invert(&toBox) != CAIRO_STATUS_SUCCESS) return false;
    cairo_matrix_t toSource, boxToSource;
    cairo_matrix_init_scale(&boxToSource, tw / params.width, th / params.height);
    cairo_matrix_multiply(&toSource, &toBox, &boxToSource);
    cairo_surface_flush(source);
    const ContentMap* content = item.texture->Content();
    if (content && (item.texture->Width() != tw || item.texture->Height() != th)) content = nullptr;
    const TurnedSource turned{
        .pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(source)),
        .width = tw,
        .height = th,
        .stride = cairo_image_surface_get_stride(source) / 4,
        .content = content};
    const PixelRect clip = _paintRect.Intersect({0, 0, _width, _height});
    if (clip.IsEmpty()) return true;
    cairo_surface_flush(_frame);
    auto* frame = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(_frame));
    const int alpha = static_cast<int>(std::lround(std::clamp(params.alpha, 0.0, 1.0) * 255));
    if (!BlitTurned(frame, cairo_image_surface_get_stride(_frame) / 4, clip, turned, toSource, alpha))
        return false;
    cairo_surface_mark_dirty_rectangle(_frame, clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
    return true;
}

void Renderer::PaintText(const DrawItem& item) {
    const auto it = _text.find(KeyOf(item));
    if (it == _text.end()) return;
    cairo_t* cr = _cr;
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
            cairo_translate(cr, o[0], -o[1]);
            it->second.Draw(cr, oc);
            cairo_restore(cr);
        }
    }
    it->second.Draw(cr, item.color);
    cairo_restore(cr);
}

Texture Renderer::Capture() const {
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
