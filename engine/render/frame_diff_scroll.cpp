// The scroll copy: when everything inside a clip that still shows moved by the same whole number
// of pixels over an unchanged opaque box (or the background), the clip's old pixels are moved to
// their new place and only what came into view or changed is damaged. Compare finds the scroll
// (FindScroll), the damage pass asks which items moved with it (MovedWithScroll, DamageOld), and
// the painter moves the pixels (Painter::ShiftPixels) before it paints.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/draw_kinds.h"
#include "engine/render/frame_diff.h"

namespace engine::render {

namespace {

bool Near(double a, double b) {
    return std::fabs(a - b) < 1e-4;
}

// The whole pixels that an axis-aligned box covers exactly, or false when its edges fall between
// pixels (then a copy of its pixels would not be what a repaint gives).
bool WholePixels(const DrawItem& item, PixelRect& out) {
    const cairo_matrix_t& m = item.transform;
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) return false;
    const double v[4] = {m.x0, m.y0, m.x0 + m.xx * item.width, m.y0 + m.yy * item.height};
    for (double each : v)
        if (!Near(each, std::round(each)) || std::fabs(each) > 1e8) return false;
    out = {static_cast<int>(std::lround(v[0])), static_cast<int>(std::lround(v[1])),
           static_cast<int>(std::lround(v[2])), static_cast<int>(std::lround(v[3]))};
    return true;
}

}  // namespace

bool FrameDiff::MovedWithScroll(std::size_t i) const {
    const ItemState& s = _items[i];
    const auto at = static_cast<std::int32_t>(i);
    return _scrolling && at > _scroll.begin && at < _scroll.end && s.existed &&
           s.before.index > _scroll.oldBegin && s.before.index < _scroll.oldEnd &&
           s.before.look == s.now.look && Near(s.now.tx - s.before.tx, _scroll.dx) &&
           Near(s.now.ty - s.before.ty, _scroll.dy);
}

bool FrameDiff::FindScroll(const DrawList& list, Scroll& scroll) const {
    const auto& items = list.Items();
    for (std::size_t c = 0; c < items.size(); ++c) {
        const ItemState& clip = _items[c];
        // A clip of its own at the top level, which stayed where it was.
        if (KindOf(items[c]).clip != DrawKind::Clip::Opens || clip.clipped || !clip.existed) continue;
        if (clip.before.look != clip.now.look || clip.before.tx != clip.now.tx ||
            clip.before.ty != clip.now.ty || !(clip.before.bounds == clip.now.bounds))
            continue;
        PixelRect rect;
        if (!WholePixels(items[c], rect)) continue;
        rect = rect.Intersect({0, 0, _width, _height});
        if (rect.IsEmpty()) continue;
        scroll = {.rect = rect,
                  .begin = static_cast<std::int32_t>(c),
                  .end = clip.now.end,
                  .oldBegin = clip.before.index,
                  .oldEnd = clip.before.end};
        // Only boxes and texts inside, each once. The offset is the one that moved the most
        // pixels in view: rows being dropped this frame may still show at their old place.
        struct Candidate {
            int dx = 0, dy = 0;
            long long area = 0;
        };
        std::array<Candidate, 4> candidates{};
        std::size_t candidateCount = 0;
        bool plain = true;
        const std::size_t end = std::min(static_cast<std::size_t>(scroll.end), items.size());
        for (std::size_t i = c + 1; i < end && plain; ++i) {
            const ItemState& s = _items[i];
            const DrawKind& kind = KindOf(items[i]);
            if (!kind.slides || s.duplicate) plain = false;
            if (kind.clip == DrawKind::Clip::Closes || !s.existed || s.before.look != s.now.look) continue;
            if (s.before.index <= scroll.oldBegin || s.before.index >= scroll.oldEnd) continue;
            const long long area = s.now.bounds.Intersect(rect).Area();
            const double dx = s.now.tx - s.before.tx, dy = s.now.ty - s.before.ty;
            if (area == 0 || !Near(dx, std::round(dx)) || !Near(dy, std::round(dy)) ||
                std::fabs(dx) >= rect.x1 - rect.x0 || std::fabs(dy) >= rect.y1 - rect.y0)
                continue;
            const int idx = static_cast<int>(std::lround(dx)), idy = static_cast<int>(std::lround(dy));
            std::size_t k = 0;
            while (k < candidateCount && (candidates[k].dx != idx || candidates[k].dy != idy)) ++k;
            if (k == candidateCount) {
                if (candidateCount == candidates.size()) continue;
                candidates[candidateCount++] = {idx, idy, 0};
            }
            candidates[k].area += area;
        }
        const Candidate* best = nullptr;
        for (std::size_t k = 0; k < candidateCount; ++k)
            if (!best || candidates[k].area > best->area) best = &candidates[k];
        const bool found = best && (best->dx != 0 || best->dy != 0);
        if (found) {
            scroll.dx = best->dx;
            scroll.dy = best->dy;
        }
        if (!plain || !found) continue;
        // A clip inside that stayed would cut the moved pixels in the wrong place.
        for (std::size_t i = c + 1; i < end && plain; ++i) {
            if (KindOf(items[i]).clip != DrawKind::Clip::Opens) continue;
            const ItemState& s = _items[i];
            plain = s.existed && s.before.look == s.now.look && Near(s.now.tx - s.before.tx, scroll.dx) &&
                    Near(s.now.ty - s.before.ty, scroll.dy);
        }
        if (!plain) continue;
        // Under it: the topmost opaque plain box that covers it, kept as it was, or the background.
        for (std::size_t j = c; j-- > 0;) {
            const ItemState& s = _items[j];
            if (KindOf(items[j]).clip != DrawKind::Clip::None) continue;
            // What lies between it and the clip is damaged where the copy moved it.
            if (!s.now.bounds.Intersects(rect) || !_itemCover[j].Contains(rect)) continue;
            if (s.existed && s.before.look == s.now.look && s.before.tx == s.now.tx &&
                s.before.ty == s.now.ty && s.before.index < scroll.oldBegin) {
                scroll.backdrop = static_cast<std::int32_t>(j);
                scroll.oldBackdrop = s.before.index;
            } else {
                plain = false;  // a new or changed cover damages the whole clip anyway
            }
            break;
        }
        if (plain) return true;
    }
    return false;
}

void FrameDiff::DamageOld(const PixelRect& bounds, std::int32_t index) {
    if (!_scrolling || !bounds.Intersects(_scroll.rect)) {
        _damage.Add(bounds);
        return;
    }
    // Its old pixels inside the clip were moved along with the rest.
    if (index > _scroll.oldBackdrop)
        _damage.Add(bounds.Intersect(_scroll.rect).Shifted(_scroll.dx, _scroll.dy).Intersect(_scroll.rect));
    if (!_scroll.rect.Contains(bounds)) _damage.Add(bounds);
}

}  // namespace engine::render
