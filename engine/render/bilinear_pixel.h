// The integer steps of a bilinear sample that both of our own blits take, pixel by pixel: taps in
// 16.16 fixed point, weights of 7 bits as pixman's bilinear filter has, and the result composited
// OVER the frame, so what they paint looks as it did when Cairo painted it (within a level or two).
// On whole 32-bit pixels, so it holds on any byte order.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::render::bilinear {

constexpr int WEIGHT_BITS = 7;
constexpr int WEIGHT_ONE = 1 << WEIGHT_BITS;
constexpr int FIXED_BITS = 16;
constexpr double FIXED_ONE = 65536.0;

// std::lround, which is a library call, for the values a row starts from (well within 32 bits):
// the truncation and the remainder are exact in double, so the rounding is lround's to the bit.
inline std::int32_t RoundHalfAway(double x) {
    if (!(std::fabs(x) < 0x1p62)) return static_cast<std::int32_t>(std::lround(x));  // a stray far one
    auto i = static_cast<std::int64_t>(x);
    const double rest = x - static_cast<double>(i);
    if (rest >= 0.5) ++i;
    if (rest <= -0.5) --i;
    return static_cast<std::int32_t>(i);
}

inline int Weight(std::int32_t fixed) {
    return (fixed >> (FIXED_BITS - WEIGHT_BITS)) & (WEIGHT_ONE - 1);
}

// One pixel from its four taps, and alpha (0..255) applied.
inline std::uint32_t OneScalar(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, int fx,
                               int fy, int alpha) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto ch = [shift](std::uint32_t p) { return static_cast<int>((p >> shift) & 0xff); };
        const auto mix = [](int p, int q, int w) {
            return p + (((q - p) * w + WEIGHT_ONE / 2) >> WEIGHT_BITS);
        };
        int v = mix(mix(ch(tl), ch(tr), fx), mix(ch(bl), ch(br), fx), fy);
        if (alpha < 255) {
            const int t = v * alpha + 128;
            v = (t + (t >> 8)) >> 8;
        }
        out |= static_cast<std::uint32_t>(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

// A finished pixel OVER the frame's.
inline void PutScalar(std::uint32_t* dst, std::uint32_t s) {
    if (s == 0) return;
    const int inverse = 255 - static_cast<int>(s >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int t = static_cast<int>((*dst >> shift) & 0xff) * inverse + 128;
        const int v = static_cast<int>((s >> shift) & 0xff) + ((t + (t >> 8)) >> 8);
        out |= static_cast<std::uint32_t>(std::min(v, 255)) << shift;
    }
    *dst = out;
}

}  // namespace engine::render::bilinear
