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

// The four channels of a pixel in the four 16-bit lanes of a word (blue, red, green, alpha from
// the low end), so that one multiply works on all of them: no lane of the steps below outgrows
// its 16 bits, so none carries into the next.
constexpr std::uint64_t LANES = 0x00ff00ff00ff00ffULL;

inline std::uint64_t Spread(std::uint32_t p) {
    return (p & 0x00ff00ffU) | (static_cast<std::uint64_t>((p >> 8) & 0x00ff00ffU) << 32);
}

inline std::uint32_t Pack(std::uint64_t x) {
    return static_cast<std::uint32_t>(x & 0x00ff00ffU) | static_cast<std::uint32_t>((x >> 32) & 0x00ff00ffU)
                                                             << 8;
}

// p + ((q - p) * w + half) >> WEIGHT_BITS in every lane, rounded down, as (p * (one - w) + q * w +
// half) >> WEIGHT_BITS: the same value, and never negative.
inline std::uint64_t Mix(std::uint64_t p, std::uint64_t q, int w) {
    const auto half = static_cast<std::uint64_t>(WEIGHT_ONE / 2) * 0x0001000100010001ULL;
    return ((p * static_cast<std::uint64_t>(WEIGHT_ONE - w) + q * static_cast<std::uint64_t>(w) + half) >>
            WEIGHT_BITS) &
           LANES;
}

// x * a / 255, rounded, in every lane.
inline std::uint64_t Scale255(std::uint64_t x, int a) {
    const std::uint64_t t = x * static_cast<std::uint64_t>(a) + 0x0080008000800080ULL;
    return ((t + ((t >> 8) & LANES)) >> 8) & LANES;
}

// One pixel from its four taps, and alpha (0..255) applied.
inline std::uint32_t OneScalar(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, int fx,
                               int fy, int alpha) {
    std::uint64_t v = Mix(Mix(Spread(tl), Spread(tr), fx), Mix(Spread(bl), Spread(br), fx), fy);
    if (alpha < 255) v = Scale255(v, alpha);
    return Pack(v);
}

// A finished pixel OVER the frame's.
inline void PutScalar(std::uint32_t* dst, std::uint32_t s) {
    if (s == 0) return;
    const int inverse = 255 - static_cast<int>(s >> 24);
    if (inverse == 0) {
        *dst = s;
        return;
    }
    std::uint64_t out = Spread(s) + Scale255(Spread(*dst), inverse);
    // A lane past 255 (a source that is not quite premultiplied) stops at 255.
    out = (out | (((out >> 8) & 0x0001000100010001ULL) * 0xff)) & LANES;
    *dst = Pack(out);
}

}  // namespace engine::render::bilinear
