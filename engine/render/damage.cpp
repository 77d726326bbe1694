/*
 * Keeps a short list of changed rectangles that do not overlap, and turns box edges into whole
 * pixels: outward for what must be redrawn, inward for what is fully covered. Rects clips the
 * stored list in place and returns a reference to it, so a later Add, Clear or Rects call changes
 * what the caller holds.
 */
#include "engine/render/damage.h"

#include <cmath>

namespace engine::render {

PixelRect PixelRect::Around(double x0, double y0, double x1, double y1, double margin) {
    // Clamp before converting: a stray huge coordinate must not overflow int.
    const auto lo = [](double v) { return static_cast<int>(std::floor(std::clamp(v, -1e8, 1e8))); };
    const auto hi = [](double v) { return static_cast<int>(std::ceil(std::clamp(v, -1e8, 1e8))); };
    return {lo(x0 - margin), lo(y0 - margin), hi(x1 + margin), hi(y1 + margin)};
}

void Damage::Add(PixelRect r) {
    if (_all || r.IsEmpty()) return;
    // Fold r into any rectangle it touches, then fold again until nothing touches.
    for (;;) {
        bool merged = false;
        // A union can reach a rectangle that r missed before, so the scan restarts after each
        // merge. With x spans [0, 10) and [20, 30) held on the same rows, adding [5, 25) grows to
        // [0, 25), then to [0, 30). Each merge removes one entry, so the loop ends.
        for (std::size_t i = 0; i < _rects.size(); ++i) {
            if (_rects[i].Intersects(r)) {
                r = r.Union(_rects[i]);
                // Order in the list does not matter, so the last entry fills the gap.
                _rects[i] = _rects.back();
                _rects.pop_back();
                merged = true;
                break;
            }
        }
        if (!merged) break;
    }
    _rects.push_back(r);
    if (_rects.size() > MAX_RECTS) {
        PixelRect all = _rects[0];
        for (const PixelRect& each : _rects) all = all.Union(each);
        _rects.clear();
        _rects.push_back(all);
    }
}

const std::vector<PixelRect>& Damage::Rects(int width, int height) {
    const PixelRect bounds{0, 0, width, height};
    if (_all) {
        _rects.clear();
        _rects.push_back(bounds);
        return _rects;
    }
    std::size_t kept = 0;
    for (const PixelRect& r : _rects) {
        const PixelRect c = r.Intersect(bounds);
        // The write index never passes the one being read, so compacting in place loses no unread
        // rectangle.
        if (!c.IsEmpty()) _rects[kept++] = c;
    }
    _rects.resize(kept);
    return _rects;
}

bool Damage::Intersects(const PixelRect& r) const {
    if (_all) return true;
    for (const PixelRect& each : _rects) {
        if (each.Intersects(r)) return true;
    }
    return false;
}

PixelRect Damage::Bounds() const {
    PixelRect all;
    for (const PixelRect& each : _rects) all = all.Union(each);
    return all;
}

PixelRect DeviceBounds(const cairo_matrix_t& m, double x0, double y0, double x1, double y1, double margin) {
    // Under a turn any corner can be the extreme one, so all four are transformed.
    double xs[4] = {x0, x1, x1, x0};
    double ys[4] = {y0, y0, y1, y1};
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        double x = xs[i], y = ys[i];
        cairo_matrix_transform_point(&m, &x, &y);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return PixelRect::Around(minX, minY, maxX, maxY, margin);
}

PixelRect DeviceInside(const cairo_matrix_t& m, double width, double height) {
    if (m.xy != 0 || m.yx != 0) return {};
    const double ax = m.x0, bx = m.x0 + m.xx * width;
    const double ay = m.y0, by = m.y0 + m.yy * height;
    // Min and max handle a mirrored axis, where the scale is negative. Edges 0.5 and 3.2 give 1
    // and 3: only pixels 1 and 2 are wholly covered.
    const auto inward = [](double lo, double hi, int& out0, int& out1) {
        out0 = static_cast<int>(std::ceil(std::clamp(std::min(lo, hi), -1e8, 1e8)));
        out1 = static_cast<int>(std::floor(std::clamp(std::max(lo, hi), -1e8, 1e8)));
    };
    PixelRect r;
    inward(ax, bx, r.x0, r.x1);
    inward(ay, by, r.y0, r.y1);
    // A sliver such as 1.2 to 1.8 gives 2 and 1, an inverted range, returned as the zero
    // rectangle.
    return r.IsEmpty() ? PixelRect{} : r;
}

}  // namespace engine::render
