// The parts of the frame that must be drawn again, in device pixels (origin top-left). A frame
// with no damage is not drawn and not presented; a small one redraws only its rectangles.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <vector>

namespace engine::render {

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open: [x0, x1) x [y0, y1)

    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return IsEmpty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool Intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect Union(const PixelRect& o) const {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    PixelRect Intersect(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    // Whether `inner`, not empty, lies wholly inside this rectangle.
    bool Contains(const PixelRect& inner) const {
        return !inner.IsEmpty() && x0 <= inner.x0 && y0 <= inner.y0 && inner.x1 <= x1 && inner.y1 <= y1;
    }
    PixelRect Shifted(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    bool operator==(const PixelRect&) const = default;
    // The pixels that the box [x0, x1] x [y0, y1] touches, grown by a margin for antialiasing.
    static PixelRect Around(double x0, double y0, double x1, double y1, double margin = 1.0);
};

class Damage {
public:
    // Keeps at most this many rectangles; more merge into their bounding box, since past a few
    // the clip costs more than it saves.
    static constexpr std::size_t MAX_RECTS = 12;

    void Add(PixelRect r);
    void AddAll() { _all = true; }
    void Clear() {
        _rects.clear();
        _all = false;
    }
    bool IsEmpty() const { return !_all && _rects.empty(); }
    bool IsAll() const { return _all; }
    // The rectangles clipped to a bounds of width x height; the whole bounds when AddAll was called.
    const std::vector<PixelRect>& Rects(int width, int height);
    bool Intersects(const PixelRect& r) const;
    PixelRect Bounds() const;

private:
    std::vector<PixelRect> _rects;
    bool _all = false;
};

// The device-space bounding box of a box of width x height in user space under matrix m.
PixelRect DeviceBounds(const cairo_matrix_t& m, double x0, double y0, double x1, double y1,
                       double margin = 1.0);
// The whole device pixels that a box of width x height under m covers completely; empty when m
// turns the box (its edges are then not along the pixels).
PixelRect DeviceInside(const cairo_matrix_t& m, double width, double height);

}  // namespace engine::render
