// The scaled blit.
//
// Along a row the source point moves one step of the scale per pixel, in 16.16 fixed point from
// the first pixel's centre as pixman steps it; taps past the picture's last pixels read those
// pixels (Cairo's pad). The box's own edges cut pixels in part: Cairo takes them at 1/256 of a
// pixel, and a cut pixel shows the sample times the share it covers, taken here the same way.
#include "engine/render/scaled_blit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/bilinear_pixel.h"

namespace engine::render {

namespace {

using bilinear::FIXED_BITS;
using bilinear::FIXED_ONE;

// One axis of the box: where it lies on the device in 1/256 of a pixel, and how the source
// coordinate follows the device one.
struct Axis {
    std::int64_t from = 0, to = 0;  // device edges, from < to, in 1/256 of a pixel
    double sourceAt0 = 0;           // source coordinate at device 0
    double sourcePerPixel = 0;

    // The share of device pixel p that the box covers, 0..256.
    int Cover(int p) const {
        const std::int64_t lo = std::max<std::int64_t>(from, std::int64_t{p} * 256);
        const std::int64_t hi = std::min<std::int64_t>(to, (std::int64_t{p} + 1) * 256);
        return static_cast<int>(std::clamp<std::int64_t>(hi - lo, 0, 256));
    }
    // The device pixels the box touches, within [lo, hi).
    void Pixels(int lo, int hi, int& first, int& last) const {
        first = std::max<std::int64_t>(lo, from >> 8);
        last = std::min<std::int64_t>(hi, (to + 255) >> 8);
    }
    // The top-left tap of pixel p's centre, less half a texel, in fixed point.
    std::int32_t Tap(int p) const {
        return bilinear::RoundHalfAway((sourceAt0 + sourcePerPixel * (p + 0.5) - 0.5) * FIXED_ONE);
    }
};

// The axis from the box's origin and scale on it (scale is device pixels per box unit, either
// sign; a negative one mirrors the picture).
bool MakeAxis(double origin, double scale, double length, int sourceSize, Axis& axis) {
    const double a = origin, b = origin + scale * length;
    if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(a) > 1e6 || std::fabs(b) > 1e6) return false;
    axis.from = std::llround(std::min(a, b) * 256);
    axis.to = std::llround(std::max(a, b) * 256);
    // Device x shows box point (x - origin) / scale, which is source pixel that times size / length.
    axis.sourcePerPixel = sourceSize / (scale * length);
    axis.sourceAt0 = -origin * axis.sourcePerPixel;
    // Steps of up to 64 source pixels a device pixel, as the turned blit takes.
    return std::fabs(axis.sourcePerPixel) <= 64;
}

// Asks for the cache lines of row[from, to].
void PrefetchSpan(const std::uint32_t* row, int from, int to) {
    constexpr int LINE = 16;  // pixels in a cache line of 64 bytes
    const auto start = reinterpret_cast<std::uintptr_t>(row + from) & ~std::uintptr_t{63};
    for (std::uintptr_t at = start; at < reinterpret_cast<std::uintptr_t>(row + to); at += LINE * 4)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

}  // namespace

bool BlitScaled(std::uint32_t* frame, int frameStride, const PixelRect& clip, const TurnedSource& source,
                const cairo_matrix_t& m, double width, double height, int alpha) {
    if (m.xy != 0 || m.yx != 0 || m.xx == 0 || m.yy == 0 || !(width > 0) || !(height > 0)) return false;
    if (!(std::fabs(m.xx * width * m.yy * height) <= SCALED_BLIT_MOST_PIXELS)) return false;
    if (source.width > 16384 || source.height > 16384 || source.stride < source.width) return false;
    Axis ax, ay;
    if (!MakeAxis(m.x0, m.xx, width, source.width, ax) || !MakeAxis(m.y0, m.yy, height, source.height, ay))
        return false;
    if (!frame || !source.pixels || source.width <= 0 || source.height <= 0) return true;
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0 || clip.IsEmpty()) return true;
    int x0, x1, y0, y1;
    ax.Pixels(clip.x0, clip.x1, x0, x1);
    ay.Pixels(clip.y0, clip.y1, y0, y1);
    if (x0 >= x1 || y0 >= y1) return true;
    const std::int32_t du = bilinear::RoundHalfAway(ax.sourcePerPixel * FIXED_ONE);
    // Stepped from the box's first pixel whatever the clip, so that a box painted in pieces shows
    // the same pixels as one painted whole.
    const int boxX = static_cast<int>(ax.from >> 8);
    const std::int32_t u0 = ax.Tap(boxX) + (x0 - boxX) * du;
    const int lastX = source.width - 1, lastY = source.height - 1;
    // A small picture is out of the cache by the next frame, as are the frame's rows under it:
    // asking for all their lines first lets the misses overlap instead of coming one by one.
    {
        const int l = std::clamp(u0 >> FIXED_BITS, 0, lastX);
        const int r = std::clamp((u0 + (x1 - 1 - x0) * du) >> FIXED_BITS, 0, lastX) + 1;
        const int sourceFrom = std::min(l, r), sourceTo = std::max(l, r);
        const int top = std::clamp(ay.Tap(y0) >> FIXED_BITS, 0, lastY);
        const int bottom = std::clamp((ay.Tap(y1 - 1) >> FIXED_BITS) + 1, 0, lastY);
        for (int y = std::min(top, bottom); y <= std::max(top, bottom); ++y)
            PrefetchSpan(source.pixels + static_cast<std::ptrdiff_t>(y) * source.stride, sourceFrom,
                         sourceTo);
        for (int y = y0; y < y1; ++y)
            PrefetchSpan(frame + static_cast<std::ptrdiff_t>(y) * frameStride, x0, x1);
    }
    // The columns whose pixels the box covers whole and whose taps all lie inside the picture:
    // one run, the same in every row (u moves one way along the row), which rows inside the
    // picture paint with the turned blit's wide steps. What they paint is what the steps below
    // would; the rest goes pixel by pixel.
    int insideFrom = x1, insideTo = x1;
    for (int x = x0; x < x1; ++x) {
        const int iu = (u0 + (x - x0) * du) >> FIXED_BITS;
        const bool inside = ax.Cover(x) == 256 && iu >= 0 && iu + 1 <= lastX;
        if (inside && insideFrom == x1) insideFrom = x;
        if (inside) insideTo = x + 1;
    }
    for (int y = y0; y < y1; ++y) {
        const std::int32_t v = ay.Tap(y);
        const int iv = v >> FIXED_BITS;
        const std::uint32_t* top =
            source.pixels + static_cast<std::ptrdiff_t>(std::clamp(iv, 0, lastY)) * source.stride;
        const std::uint32_t* bottom =
            source.pixels + static_cast<std::ptrdiff_t>(std::clamp(iv + 1, 0, lastY)) * source.stride;
        const int fy = bilinear::Weight(v);
        const int coverY = ay.Cover(y);
        std::uint32_t* row = frame + static_cast<std::ptrdiff_t>(y) * frameStride;
        const auto pixels = [&](int from, int to) {
            std::int32_t u = u0 + (from - x0) * du;
            for (int x = from; x < to; ++x, u += du) {
                const int iu = u >> FIXED_BITS;
                const int l = std::clamp(iu, 0, lastX), r = std::clamp(iu + 1, 0, lastX);
                const std::uint32_t tl = top[l], tr = top[r], bl = bottom[l], br = bottom[r];
                if ((tl | tr | bl | br) == 0) continue;
                int a = alpha;
                if (const int cover = coverY * ax.Cover(x); cover < 256 * 256)
                    a = (alpha * cover + 32768) >> 16;
                if (a == 0) continue;
                bilinear::PutScalar(row + x, bilinear::OneScalar(tl, tr, bl, br, bilinear::Weight(u), fy, a));
            }
        };
        if (coverY < 256 || iv < 0 || iv + 1 > lastY || insideFrom >= insideTo) {
            pixels(x0, x1);
            continue;
        }
        pixels(x0, insideFrom);
        BlitTurnedRun(row + insideFrom, insideTo - insideFrom, source, u0 + (insideFrom - x0) * du, v, du, 0,
                      alpha);
        pixels(insideTo, x1);
    }
    return true;
}

}  // namespace engine::render
