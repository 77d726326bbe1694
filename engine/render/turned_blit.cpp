// The turned blit.
//
// For each frame row in the clip the source point moves along a straight line, one step of
// (xx, yx) per pixel, kept in 16.16 fixed point. The row splits into three parts, found from the
// line in floating point with a safety margin: pixels whose four taps all lie inside the picture
// (the interior), pixels whose taps are partly outside (the edges, where outside reads as
// transparent), and pixels that read nothing. The interior runs in chunks of 16 pixels; a chunk
// whose taps all fall in empty tiles of the content map is skipped, and the others go four
// pixels at a time where the four read neighbouring source pixels of one row pair, which is
// nearly always so for a picture turned by a few degrees at about its own size.
//
// Weights have 7 bits, as pixman's bilinear filter has, and the result is composited OVER the
// frame, so a turned picture looks as it did when Cairo painted it (within a level or two).
//
// Every path does the same integer arithmetic: the plain C++ one, pixel by pixel on whole 32-bit
// pixels (so it holds on any byte order); SSE2 and NEON four pixels at a time, AVX2 eight and
// AVX-512 sixteen, on byte lanes in little-endian order. They paint the same bytes, which the
// tests hold them to.
#include "engine/render/turned_blit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/bilinear_pixel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define TURNED_BLIT_NARROW 1
#elif defined(__aarch64__) && defined(__ARM_NEON) && defined(__BYTE_ORDER__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <arm_neon.h>
#define TURNED_BLIT_NARROW 1
#endif
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TURNED_BLIT_WIDE 1
#endif

namespace engine::render {

namespace {

using bilinear::FIXED_BITS;
using bilinear::FIXED_ONE;
using bilinear::OneScalar;
using bilinear::PutScalar;
using bilinear::RoundHalfAway;
using bilinear::Weight;
using bilinear::WEIGHT_BITS;
using bilinear::WEIGHT_ONE;

constexpr int CHUNK = 16;

// The steps k in [0, n) at which a0 + d * k is strictly inside (lo, hi), widened by `grow` steps
// on each side (negative narrows). [from, to) comes back empty when there is none.
void Steps(double a0, double d, double lo, double hi, int n, int grow, int& from, int& to) {
    if (std::fabs(d) < 1e-12) {
        // A line along the axis: rounding to fixed point must not carry it across the bound.
        const double slack = grow > 0 ? 0.01 : -0.01;
        const bool inside = a0 > lo - slack && a0 < hi + slack;
        from = inside ? 0 : n;
        to = inside ? n : n;
        return;
    }
    double k1 = (lo - a0) / d, k2 = (hi - a0) / d;
    if (k1 > k2) std::swap(k1, k2);
    const double limit = n + 4.0;
    k1 = std::clamp(k1, -4.0, limit);
    k2 = std::clamp(k2, -4.0, limit);
    from = static_cast<int>(std::floor(k1)) + 1 - grow;
    to = static_cast<int>(std::ceil(k2)) + grow;
    from = std::clamp(from, 0, n);
    to = std::clamp(to, from, n);
}

std::uint32_t Tap(const TurnedSource& s, int x, int y) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
    return s.pixels[static_cast<std::ptrdiff_t>(y) * s.stride + x];
}

constexpr int TILE_SHIFT = FIXED_BITS + 4;  // from fixed point to tiles of 16 pixels
static_assert(ContentMap::TILE == 16);

bool ChunkHasContent(const ContentMap& map, std::int32_t ua, std::int32_t ub, std::int32_t va,
                     std::int32_t vb) {
    constexpr int SHIFT = TILE_SHIFT;
    const int tx0 = std::min(ua, ub) >> SHIFT, tx1 = std::max(ua, ub) >> SHIFT;
    const int ty0 = std::min(va, vb) >> SHIFT, ty1 = std::max(va, vb) >> SHIFT;
    if (tx1 - tx0 <= 1 && ty1 - ty0 <= 1) return map.QuadHasContent(tx0, ty0);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            if (map.TileHasContent(tx, ty)) return true;
    return false;
}

// The pixel whose top-left tap is p (inside the picture, with its right and lower neighbours).
inline void PaintScalar(std::uint32_t* dst, const std::uint32_t* p, std::ptrdiff_t stride, std::int32_t u,
                        std::int32_t v, int alpha) {
    if ((p[0] | p[1] | p[stride] | p[stride + 1]) == 0) return;
    PutScalar(dst, OneScalar(p[0], p[1], p[stride], p[stride + 1], Weight(u), Weight(v), alpha));
}

#if defined(__SSE2__)

// Two pixels per register, 16 bits a channel. a..d are the top-left, top-right, bottom-left and
// bottom-right taps; wx, wy their weights towards right and bottom, repeated per channel.
inline __m128i Lerp(__m128i a, __m128i b, __m128i c, __m128i d, __m128i wx, __m128i wy) {
    const __m128i half = _mm_set1_epi16(WEIGHT_ONE / 2);
    const auto mix = [&](__m128i p, __m128i q, __m128i w) {
        return _mm_add_epi16(
            p, _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(q, p), w), half), WEIGHT_BITS));
    };
    return mix(mix(a, b, wx), mix(c, d, wx), wy);
}

// x * a / 255, rounded, for 16-bit lanes.
inline __m128i Scale255(__m128i x, __m128i a) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Source pixels (four, 8 bits a channel) OVER the destination's.
inline __m128i Over(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const auto part = [&](__m128i sp, __m128i dp) {
        __m128i a = _mm_shufflelo_epi16(sp, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        return Scale255(dp, _mm_sub_epi16(full, a));
    };
    const __m128i lo = part(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = part(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}

// Writes up to four finished pixels: skips the transparent ones' work and stores opaque ones.
inline void Put(std::uint32_t* dst, __m128i s, int count) {
    const __m128i zero = _mm_setzero_si128();
    if (count == 4) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) return;
        const __m128i alpha = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
            return;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), Over(s, d));
        return;
    }
    const auto p = static_cast<std::uint32_t>(_mm_cvtsi128_si32(s));
    if (p == 0) return;
    if ((p >> 24) == 255) {
        *dst = p;
        return;
    }
    const __m128i d = _mm_cvtsi32_si128(static_cast<int>(*dst));
    *dst = static_cast<std::uint32_t>(_mm_cvtsi128_si32(Over(s, d)));
}

// One pixel from its four taps.
inline __m128i One(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, int fx, int fy,
                   __m128i alpha, bool fade) {
    const __m128i zero = _mm_setzero_si128();
    const auto load = [&](std::uint32_t p) {
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), zero);
    };
    __m128i out = Lerp(load(tl), load(tr), load(bl), load(br), _mm_set1_epi16(static_cast<short>(fx)),
                       _mm_set1_epi16(static_cast<short>(fy)));
    if (fade) out = Scale255(out, alpha);
    return _mm_packus_epi16(out, zero);
}

// Weights of four pixels' 32-bit fixed coordinates, spread per channel: (pixels 0, 1), (2, 3).
inline void Spread(__m128i fixed, __m128i& lo, __m128i& hi) {
    __m128i w =
        _mm_and_si128(_mm_srli_epi32(fixed, FIXED_BITS - WEIGHT_BITS), _mm_set1_epi32(WEIGHT_ONE - 1));
    w = _mm_packs_epi32(w, w);
    w = _mm_unpacklo_epi16(w, w);
    lo = _mm_unpacklo_epi32(w, w);
    hi = _mm_unpackhi_epi32(w, w);
}

#elif defined(TURNED_BLIT_NARROW)

// NEON, with the SSE2 path's lanes: two pixels per register, 16 bits a channel.
inline uint16x8_t Mix(uint16x8_t p, uint16x8_t q, uint16x8_t w) {
    // (q - p) * w stays within 16 signed bits, and the rounding shift adds the half first.
    const int16x8_t d =
        vmulq_s16(vsubq_s16(vreinterpretq_s16_u16(q), vreinterpretq_s16_u16(p)), vreinterpretq_s16_u16(w));
    return vreinterpretq_u16_s16(vaddq_s16(vreinterpretq_s16_u16(p), vrshrq_n_s16(d, WEIGHT_BITS)));
}

inline uint16x8_t Lerp(uint16x8_t a, uint16x8_t b, uint16x8_t c, uint16x8_t d, uint16x8_t wx, uint16x8_t wy) {
    return Mix(Mix(a, b, wx), Mix(c, d, wx), wy);
}

// x * a / 255, rounded, for 16-bit lanes.
inline uint16x8_t Scale255(uint16x8_t x, uint16x8_t a) {
    const uint16x8_t t = vmlaq_u16(vdupq_n_u16(128), x, a);
    return vshrq_n_u16(vsraq_n_u16(t, t, 8), 8);
}

// One 32-bit value per pixel (a weight, an alpha) repeated over that pixel's four channels:
// (pixels 0, 1), (2, 3).
inline void Spread(uint32x4_t values, uint16x8_t& lo, uint16x8_t& hi) {
    const uint16x4_t four = vmovn_u32(values);
    const uint16x8_t pairs = vcombine_u16(vzip1_u16(four, four), vzip2_u16(four, four));
    lo = vzip1q_u16(pairs, pairs);
    hi = vzip2q_u16(pairs, pairs);
}

inline uint16x8_t Low(uint32x4_t p) {
    return vmovl_u8(vget_low_u8(vreinterpretq_u8_u32(p)));
}
inline uint16x8_t High(uint32x4_t p) {
    return vmovl_u8(vget_high_u8(vreinterpretq_u8_u32(p)));
}
inline uint32x4_t Pack(uint16x8_t lo, uint16x8_t hi) {
    return vreinterpretq_u32_u8(
        vcombine_u8(vqmovun_s16(vreinterpretq_s16_u16(lo)), vqmovun_s16(vreinterpretq_s16_u16(hi))));
}

// Four finished pixels OVER the frame's: the transparent ones' work skipped, opaque ones stored.
inline void Put(std::uint32_t* dst, uint32x4_t s) {
    if (vmaxvq_u32(s) == 0) return;
    const uint32x4_t alpha = vshrq_n_u32(s, 24);
    if (vminvq_u32(alpha) == 255) {
        vst1q_u32(dst, s);
        return;
    }
    uint16x8_t aLo, aHi;
    Spread(vsubq_u32(vdupq_n_u32(255), alpha), aLo, aHi);
    const uint32x4_t d = vld1q_u32(dst);
    const uint32x4_t under = Pack(Scale255(Low(d), aLo), Scale255(High(d), aHi));
    vst1q_u32(dst, vreinterpretq_u32_u8(vqaddq_u8(vreinterpretq_u8_u32(s), vreinterpretq_u8_u32(under))));
}

#endif

// What every run of a row shares.
struct Walk {
    TurnedSource source;
    std::int32_t du = 0, dv = 0;  // fixed-point steps of the source point per frame pixel
    int alpha = 255;
    bool fade = false;
    bool gather = false;  // every tap's index fits the 32 bits a gather takes
    // From a pixel's lower tap row to the one the same pixel of the next frame row reads, in
    // bytes: a picture too large for the cache misses on every new line of that row, and a
    // prefetch a row ahead hides it.
    std::ptrdiff_t ahead = 0;
#if defined(__SSE2__)
    __m128i alpha16 = _mm_setzero_si128(), uSteps = _mm_setzero_si128(), vSteps = _mm_setzero_si128();
#elif defined(TURNED_BLIT_NARROW)
    uint16x8_t alpha16 = vdupq_n_u16(0);
    int32x4_t uSteps = vdupq_n_s32(0), vSteps = vdupq_n_s32(0);
#endif
};

// A hint only: it never faults, so the address may lie past the picture, and it is formed as an
// integer for that reason.
inline void Prefetch(const std::uint32_t* at, std::ptrdiff_t bytes) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(at) + bytes));
}

// Paints count interior pixels from dst on, the first reading the source at fixed (u, v).
void RunScalar(const Walk& w, std::uint32_t* dst, int count, std::int32_t u, std::int32_t v) {
    const TurnedSource& source = w.source;
    for (; count > 0; --count, ++dst, u += w.du, v += w.dv) {
        const std::uint32_t* p =
            source.pixels + static_cast<std::ptrdiff_t>(v >> FIXED_BITS) * source.stride + (u >> FIXED_BITS);
        PaintScalar(dst, p, source.stride, u, v, w.alpha);
    }
}

#if defined(__SSE2__)

// The same four pixels at a time.
void RunNarrow(const Walk& w, std::uint32_t* dst, int count, std::int32_t u, std::int32_t v) {
    const TurnedSource& source = w.source;
    const std::int32_t du = w.du, dv = w.dv;
    const __m128i alpha16 = w.alpha16, uSteps = w.uSteps, vSteps = w.vSteps;
    const bool fade = w.fade;
    int left = count;
    for (; left >= 4; left -= 4, dst += 4, u += 4 * du, v += 4 * dv) {
        const int iu = u >> FIXED_BITS, iv = v >> FIXED_BITS;
        const int ivEnd = (v + 3 * dv) >> FIXED_BITS;
        if (((u + 3 * du) >> FIXED_BITS) - iu == 3 && ivEnd - iv <= 1 && iv - ivEnd <= 1) {
            const std::uint32_t* r0 = source.pixels + static_cast<std::ptrdiff_t>(iv) * source.stride + iu;
            const std::uint32_t* r1 = r0 + source.stride;
            Prefetch(r1, w.ahead);
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 1));
            __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1));
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 1));
            if (ivEnd != iv) {
                // The four cross onto the next row pair (above or below) part way: the
                // pixels past the crossing take their taps from that pair.
                const std::ptrdiff_t step = ivEnd > iv ? source.stride : -source.stride;
                const std::uint32_t* q0 = r0 + step;
                const std::uint32_t* q1 = r1 + step;
                const __m128i rows = _mm_srai_epi32(_mm_add_epi32(_mm_set1_epi32(v), vSteps), FIXED_BITS);
                const __m128i stay = _mm_cmpeq_epi32(rows, _mm_set1_epi32(iv));
                const auto pick = [stay](__m128i keep, const std::uint32_t* other) {
                    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(other));
                    return _mm_or_si128(_mm_and_si128(stay, keep), _mm_andnot_si128(stay, o));
                };
                a = pick(a, q0);
                b = pick(b, q0 + 1);
                c = pick(c, q1);
                d = pick(d, q1 + 1);
            }
            const __m128i zero = _mm_setzero_si128();
            const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xffff) continue;
            __m128i wxLo, wxHi, wyLo, wyHi;
            Spread(_mm_add_epi32(_mm_set1_epi32(u), uSteps), wxLo, wxHi);
            Spread(_mm_add_epi32(_mm_set1_epi32(v), vSteps), wyLo, wyHi);
            __m128i lo = Lerp(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                              _mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero), wxLo, wyLo);
            __m128i hi = Lerp(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                              _mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero), wxHi, wyHi);
            if (fade) {
                lo = Scale255(lo, alpha16);
                hi = Scale255(hi, alpha16);
            }
            Put(dst, _mm_packus_epi16(lo, hi), 4);
            continue;
        }
        // Four pixels that do not read one run of neighbours (a strong turn or scale).
        for (int j = 0; j < 4; ++j) {
            const std::int32_t uj = u + j * du, vj = v + j * dv;
            const std::uint32_t* p = source.pixels +
                                     static_cast<std::ptrdiff_t>(vj >> FIXED_BITS) * source.stride +
                                     (uj >> FIXED_BITS);
            if ((p[0] | p[1] | p[source.stride] | p[source.stride + 1]) == 0) continue;
            Put(dst + j,
                One(p[0], p[1], p[source.stride], p[source.stride + 1], Weight(uj), Weight(vj), alpha16,
                    fade),
                1);
        }
    }
    for (; left > 0; --left, ++dst, u += du, v += dv) {
        const std::uint32_t* p =
            source.pixels + static_cast<std::ptrdiff_t>(v >> FIXED_BITS) * source.stride + (u >> FIXED_BITS);
        if ((p[0] | p[1] | p[source.stride] | p[source.stride + 1]) == 0) continue;
        Put(dst, One(p[0], p[1], p[source.stride], p[source.stride + 1], Weight(u), Weight(v), alpha16, fade),
            1);
    }
}

#elif defined(TURNED_BLIT_NARROW)

// The same four pixels at a time with NEON, step for step as the SSE2 path.
void RunNarrow(const Walk& w, std::uint32_t* dst, int count, std::int32_t u, std::int32_t v) {
    const TurnedSource& source = w.source;
    const std::int32_t du = w.du, dv = w.dv;
    const std::ptrdiff_t stride = source.stride;
    for (; count >= 4; count -= 4, dst += 4, u += 4 * du, v += 4 * dv) {
        const int iu = u >> FIXED_BITS, iv = v >> FIXED_BITS;
        const int ivEnd = (v + 3 * dv) >> FIXED_BITS;
        if (((u + 3 * du) >> FIXED_BITS) - iu != 3 || ivEnd - iv > 1 || iv - ivEnd > 1) {
            // Four pixels that do not read one run of neighbours (a strong turn or scale).
            for (int j = 0; j < 4; ++j) {
                const std::int32_t uj = u + j * du, vj = v + j * dv;
                PaintScalar(dst + j,
                            source.pixels + static_cast<std::ptrdiff_t>(vj >> FIXED_BITS) * stride +
                                (uj >> FIXED_BITS),
                            stride, uj, vj, w.alpha);
            }
            continue;
        }
        const std::uint32_t* r0 = source.pixels + static_cast<std::ptrdiff_t>(iv) * stride + iu;
        const std::uint32_t* r1 = r0 + stride;
        Prefetch(r1, w.ahead);
        uint32x4_t a = vld1q_u32(r0), b = vld1q_u32(r0 + 1), c = vld1q_u32(r1), d = vld1q_u32(r1 + 1);
        if (ivEnd != iv) {
            // Past the crossing onto the next row pair the pixels take their taps from that pair.
            const std::ptrdiff_t step = ivEnd > iv ? stride : -stride;
            const int32x4_t rows = vshrq_n_s32(vaddq_s32(vdupq_n_s32(v), w.vSteps), FIXED_BITS);
            const uint32x4_t stay = vceqq_s32(rows, vdupq_n_s32(iv));
            a = vbslq_u32(stay, a, vld1q_u32(r0 + step));
            b = vbslq_u32(stay, b, vld1q_u32(r0 + step + 1));
            c = vbslq_u32(stay, c, vld1q_u32(r1 + step));
            d = vbslq_u32(stay, d, vld1q_u32(r1 + step + 1));
        }
        if (vmaxvq_u32(vorrq_u32(vorrq_u32(a, b), vorrq_u32(c, d))) == 0) continue;
        const uint32x4_t mask = vdupq_n_u32(WEIGHT_ONE - 1);
        const auto weights = [mask](std::int32_t at, int32x4_t steps) {
            return vandq_u32(vshrq_n_u32(vreinterpretq_u32_s32(vaddq_s32(vdupq_n_s32(at), steps)),
                                         FIXED_BITS - WEIGHT_BITS),
                             mask);
        };
        uint16x8_t wxLo, wxHi, wyLo, wyHi;
        Spread(weights(u, w.uSteps), wxLo, wxHi);
        Spread(weights(v, w.vSteps), wyLo, wyHi);
        uint16x8_t lo = Lerp(Low(a), Low(b), Low(c), Low(d), wxLo, wyLo);
        uint16x8_t hi = Lerp(High(a), High(b), High(c), High(d), wxHi, wyHi);
        if (w.fade) {
            lo = Scale255(lo, w.alpha16);
            hi = Scale255(hi, w.alpha16);
        }
        Put(dst, Pack(lo, hi));
    }
    RunScalar(w, dst, count, u, v);
}

#endif

#if defined(TURNED_BLIT_WIDE)

// The same eight pixels at a time, for processors with 256-bit integer steps. Lanes keep the
// narrow path's layout within each 128-bit half, so the arithmetic is the narrow path's; only the
// steps that reach it differ (see MixWide).
#define WIDE __attribute__((target("avx2")))

// p + (((q - p) * w + 64) >> 7), with the weight given as w << 8: a rounding high multiply,
// (d * (w << 8) + (1 << 14)) >> 15, is exactly (d * w + 64) >> 7 for any d, and costs one step
// where the multiply, add and shift cost three.
WIDE inline __m256i MixWide(__m256i p, __m256i q, __m256i weight8) {
    return _mm256_add_epi16(p, _mm256_mulhrs_epi16(_mm256_sub_epi16(q, p), weight8));
}

WIDE inline __m256i Scale255Wide(__m256i x, __m256i a) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// The weights of eight pixels' fixed coordinates, as w << 8 repeated over each pixel's four
// channels: pixels (0, 1, 4, 5) for the low unpack, (2, 3, 6, 7) for the high one.
WIDE inline void SpreadWide(__m256i fixed, __m256i& lo, __m256i& hi) {
    constexpr int MASK = (WEIGHT_ONE - 1) << (FIXED_BITS - WEIGHT_BITS);
    static_assert(FIXED_BITS - WEIGHT_BITS == 9, "the weight lands in the high byte after one shift");
    const __m256i w = _mm256_srli_epi32(_mm256_and_si256(fixed, _mm256_set1_epi32(MASK)), 1);
    const __m256i loPick = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1,
                                            0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    const __m256i hiPick = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8,
                                            9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    lo = _mm256_shuffle_epi8(w, loPick);
    hi = _mm256_shuffle_epi8(w, hiPick);
}

WIDE inline __m256i OverPartWide(__m256i s, __m256i d) {
    __m256i a = _mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm256_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    return Scale255Wide(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a));
}

WIDE inline __m256i PickWide(__m256i stay, __m256i keep, const std::uint32_t* other) {
    return _mm256_blendv_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(other)), keep, stay);
}

// Eight pixels from their taps (top-left a, top-right b, bottom-left c, bottom-right d) and
// fixed coordinates, OVER the frame's.
WIDE __attribute__((always_inline)) inline void PaintWide(std::uint32_t* dst, __m256i a, __m256i b, __m256i c,
                                                          __m256i d, __m256i uFixed, __m256i vFixed,
                                                          bool fade, __m256i alpha16) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i wxLo, wxHi, wyLo, wyHi;
    SpreadWide(uFixed, wxLo, wxHi);
    SpreadWide(vFixed, wyLo, wyHi);
    __m256i lo = MixWide(MixWide(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), wxLo),
                         MixWide(_mm256_unpacklo_epi8(c, zero), _mm256_unpacklo_epi8(d, zero), wxLo), wyLo);
    __m256i hi = MixWide(MixWide(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), wxHi),
                         MixWide(_mm256_unpackhi_epi8(c, zero), _mm256_unpackhi_epi8(d, zero), wxHi), wyHi);
    if (fade) {
        lo = Scale255Wide(lo, alpha16);
        hi = Scale255Wide(hi, alpha16);
    }
    const __m256i out = _mm256_packus_epi16(lo, hi);
    if (_mm256_testz_si256(out, out)) return;
    // Every alpha byte 255: the pixels hide what is under them.
    if (_mm256_testc_si256(out, _mm256_set1_epi32(static_cast<int>(0xff000000u)))) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
        return;
    }
    const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    const __m256i kept =
        _mm256_packus_epi16(OverPartWide(_mm256_unpacklo_epi8(out, zero), _mm256_unpacklo_epi8(under, zero)),
                            OverPartWide(_mm256_unpackhi_epi8(out, zero), _mm256_unpackhi_epi8(under, zero)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_adds_epu8(out, kept));
}

WIDE void RunWide(const Walk& w, std::uint32_t* dst, int count, std::int32_t u, std::int32_t v) {
    // Locals, not the walk's fields: the frame's pixels may alias them as far as the compiler
    // knows, and it would load them again after every store.
    const std::uint32_t* const pixels = w.source.pixels;
    const std::ptrdiff_t stride = w.source.stride;
    const bool fade = w.fade, gather = w.gather;
    const std::int32_t du = w.du, dv = w.dv;
    const std::ptrdiff_t ahead = w.ahead;
    const __m256i alpha16 = _mm256_set1_epi16(static_cast<short>(w.alpha));
    const __m256i stride32 = _mm256_set1_epi32(w.source.stride);
    const __m256i uStep8 = _mm256_set1_epi32(8 * du), vStep8 = _mm256_set1_epi32(8 * dv);
    __m256i uFixed = _mm256_add_epi32(
        _mm256_set1_epi32(u), _mm256_set_epi32(7 * du, 6 * du, 5 * du, 4 * du, 3 * du, 2 * du, du, 0));
    __m256i vFixed = _mm256_add_epi32(
        _mm256_set1_epi32(v), _mm256_set_epi32(7 * dv, 6 * dv, 5 * dv, 4 * dv, 3 * dv, 2 * dv, dv, 0));
    const auto* taps = reinterpret_cast<const int*>(pixels);
    // A picture turned a quarter one way at its own size steps one source row a pixel.
    const bool quarterTurn = du == 0 && dv == (1 << FIXED_BITS);
    const __m256i rowsDown = _mm256_mullo_epi32(stride32, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (; count >= 8; count -= 8, dst += 8, u += 8 * du, v += 8 * dv,
                       uFixed = _mm256_add_epi32(uFixed, uStep8), vFixed = _mm256_add_epi32(vFixed, vStep8)) {
        const int iu = u >> FIXED_BITS, iv = v >> FIXED_BITS;
        const int ivEnd = (v + 7 * dv) >> FIXED_BITS;
        if (((u + 7 * du) >> FIXED_BITS) - iu != 7 || ivEnd - iv > 1 || iv - ivEnd > 1) {
            if (!gather) {
                RunNarrow(w, dst, 8, u, v);
                continue;
            }
            // Eight pixels that do not read one run of neighbours (a strong turn or scale, a
            // quarter turn): each fetches its own four taps.
            __m256i a, b, c, d;
            if (quarterTurn) {
                // One column pair, a row down a pixel: a pixel's lower taps are the next one's
                // upper taps.
                const int* column = taps + static_cast<std::ptrdiff_t>(iv) * stride + iu;
                a = _mm256_i32gather_epi32(column, rowsDown, 4);
                b = _mm256_i32gather_epi32(column + 1, rowsDown, 4);
                const __m256i next = _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 7);
                c = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(a, next),
                                       _mm256_set1_epi32(column[8 * stride]), 0x80);
                d = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(b, next),
                                       _mm256_set1_epi32(column[8 * stride + 1]), 0x80);
            } else {
                const __m256i at =
                    _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vFixed, FIXED_BITS), stride32),
                                     _mm256_srai_epi32(uFixed, FIXED_BITS));
                a = _mm256_i32gather_epi32(taps, at, 4);
                b = _mm256_i32gather_epi32(taps + 1, at, 4);
                c = _mm256_i32gather_epi32(taps + stride, at, 4);
                d = _mm256_i32gather_epi32(taps + stride + 1, at, 4);
            }
            const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
            if (_mm256_testz_si256(any, any)) continue;
            PaintWide(dst, a, b, c, d, uFixed, vFixed, fade, alpha16);
            continue;
        }
        const std::uint32_t* r0 = pixels + static_cast<std::ptrdiff_t>(iv) * stride + iu;
        const std::uint32_t* r1 = r0 + stride;
        Prefetch(r1, ahead);
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + 1));
        __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + 1));
        if (ivEnd != iv) {
            const std::ptrdiff_t step = ivEnd > iv ? stride : -stride;
            const __m256i stay =
                _mm256_cmpeq_epi32(_mm256_srai_epi32(vFixed, FIXED_BITS), _mm256_set1_epi32(iv));
            a = PickWide(stay, a, r0 + step);
            b = PickWide(stay, b, r0 + step + 1);
            c = PickWide(stay, c, r1 + step);
            d = PickWide(stay, d, r1 + step + 1);
        }
        const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
        if (_mm256_testz_si256(any, any)) continue;
        PaintWide(dst, a, b, c, d, uFixed, vFixed, fade, alpha16);
    }
    if (count > 0) RunNarrow(w, dst, count, u, v);
}

#undef WIDE

// Sixteen pixels at a time, for processors with 512-bit integer steps (AVX-512 BW). Within each
// 128-bit lane the pixels and channels lie as in the 256-bit path, and every step is that path's
// on a register twice as wide, so the bytes are the same. Sixteen pixels that do not read one run
// of neighbours go to the 256-bit path.
#define WIDEST __attribute__((target("avx2,avx512f,avx512bw")))
// g++ 12's AVX-512 headers start many results from a deliberately undefined register, which its
// own flow analysis then reports as maybe uninitialised wherever they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

WIDEST inline __m512i MixWidest(__m512i p, __m512i q, __m512i weight8) {
    return _mm512_add_epi16(p, _mm512_mulhrs_epi16(_mm512_sub_epi16(q, p), weight8));
}

WIDEST inline __m512i Scale255Widest(__m512i x, __m512i a) {
    const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(x, a), _mm512_set1_epi16(128));
    return _mm512_srli_epi16(_mm512_add_epi16(t, _mm512_srli_epi16(t, 8)), 8);
}

// As SpreadWide: pixels (0, 1) of each 128-bit lane for the low unpack, (2, 3) for the high one.
WIDEST inline void SpreadWidest(__m512i fixed, __m512i& lo, __m512i& hi) {
    constexpr int MASK = (WEIGHT_ONE - 1) << (FIXED_BITS - WEIGHT_BITS);
    const __m512i w = _mm512_srli_epi32(_mm512_and_si512(fixed, _mm512_set1_epi32(MASK)), 1);
    const __m512i loPick =
        _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    const __m512i hiPick =
        _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    lo = _mm512_shuffle_epi8(w, loPick);
    hi = _mm512_shuffle_epi8(w, hiPick);
}

WIDEST inline __m512i OverPartWidest(__m512i s, __m512i d) {
    __m512i a = _mm512_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm512_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    return Scale255Widest(d, _mm512_sub_epi16(_mm512_set1_epi16(255), a));
}

// The pixels of `lanes` (the first k of sixteen) from their taps and fixed coordinates, OVER the
// frame's; the other lanes' taps are zero and nothing of theirs is read or written.
WIDEST __attribute__((always_inline)) inline void PaintWidest(std::uint32_t* dst, __mmask16 lanes, __m512i a,
                                                              __m512i b, __m512i c, __m512i d, __m512i uFixed,
                                                              __m512i vFixed, bool fade, __m512i alpha16) {
    const __m512i zero = _mm512_setzero_si512();
    __m512i wxLo, wxHi, wyLo, wyHi;
    SpreadWidest(uFixed, wxLo, wxHi);
    SpreadWidest(vFixed, wyLo, wyHi);
    __m512i lo =
        MixWidest(MixWidest(_mm512_unpacklo_epi8(a, zero), _mm512_unpacklo_epi8(b, zero), wxLo),
                  MixWidest(_mm512_unpacklo_epi8(c, zero), _mm512_unpacklo_epi8(d, zero), wxLo), wyLo);
    __m512i hi =
        MixWidest(MixWidest(_mm512_unpackhi_epi8(a, zero), _mm512_unpackhi_epi8(b, zero), wxHi),
                  MixWidest(_mm512_unpackhi_epi8(c, zero), _mm512_unpackhi_epi8(d, zero), wxHi), wyHi);
    if (fade) {
        lo = Scale255Widest(lo, alpha16);
        hi = Scale255Widest(hi, alpha16);
    }
    const __m512i out = _mm512_packus_epi16(lo, hi);
    if (_mm512_test_epi32_mask(out, out) == 0) return;
    const __m512i opaque = _mm512_set1_epi32(static_cast<int>(0xff000000u));
    if (_mm512_mask_cmpeq_epi32_mask(lanes, _mm512_and_si512(out, opaque), opaque) == lanes) {
        _mm512_mask_storeu_epi32(dst, lanes, out);
        return;
    }
    const __m512i under = _mm512_maskz_loadu_epi32(lanes, dst);
    const __m512i kept = _mm512_packus_epi16(
        OverPartWidest(_mm512_unpacklo_epi8(out, zero), _mm512_unpacklo_epi8(under, zero)),
        OverPartWidest(_mm512_unpackhi_epi8(out, zero), _mm512_unpackhi_epi8(under, zero)));
    _mm512_mask_storeu_epi32(dst, lanes, _mm512_adds_epu8(out, kept));
}

WIDEST void RunWidest(const Walk& w, std::uint32_t* dst, int count, std::int32_t u, std::int32_t v) {
    // Locals, not the walk's fields, as in RunWide.
    const std::uint32_t* const pixels = w.source.pixels;
    const std::ptrdiff_t stride = w.source.stride;
    const bool fade = w.fade;
    const std::int32_t du = w.du, dv = w.dv;
    // Sixteen pixels read one run of neighbours only when they step nearly a texel along the
    // source row each and less than two rows across it; a picture scaled or turned further never
    // does, and goes to the 256-bit steps in one piece.
    constexpr std::int32_t ONE = 1 << FIXED_BITS;
    if (du <= 14 * ONE / 15 || du >= 16 * ONE / 15 || std::abs(dv) >= 2 * ONE / 15) {
        RunWide(w, dst, count, u, v);
        return;
    }
    const std::ptrdiff_t ahead = w.ahead;
    const __m512i alpha16 = _mm512_set1_epi16(static_cast<short>(w.alpha));
    const __m512i steps = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i uStep16 = _mm512_set1_epi32(16 * du), vStep16 = _mm512_set1_epi32(16 * dv);
    __m512i uFixed = _mm512_add_epi32(_mm512_set1_epi32(u), _mm512_mullo_epi32(steps, _mm512_set1_epi32(du)));
    __m512i vFixed = _mm512_add_epi32(_mm512_set1_epi32(v), _mm512_mullo_epi32(steps, _mm512_set1_epi32(dv)));
    // The last step of a run takes its few pixels in masked lanes: nothing past them is read.
    for (; count > 0; count -= 16, dst += 16, u += 16 * du, v += 16 * dv,
                      uFixed = _mm512_add_epi32(uFixed, uStep16),
                      vFixed = _mm512_add_epi32(vFixed, vStep16)) {
        const int k = std::min(count, 16);
        const __mmask16 lanes = static_cast<__mmask16>(0xffffu >> (16 - k));
        const int iu = u >> FIXED_BITS, iv = v >> FIXED_BITS;
        const int ivEnd = (v + (k - 1) * dv) >> FIXED_BITS;
        if (((u + (k - 1) * du) >> FIXED_BITS) - iu != k - 1 || ivEnd - iv > 1 || iv - ivEnd > 1) {
            RunWide(w, dst, k, u, v);
            continue;
        }
        const std::uint32_t* r0 = pixels + static_cast<std::ptrdiff_t>(iv) * stride + iu;
        const std::uint32_t* r1 = r0 + stride;
        Prefetch(r1, ahead);
        Prefetch(r1 + 16, ahead);
        __m512i a = _mm512_maskz_loadu_epi32(lanes, r0);
        __m512i b = _mm512_maskz_loadu_epi32(lanes, r0 + 1);
        __m512i c = _mm512_maskz_loadu_epi32(lanes, r1);
        __m512i d = _mm512_maskz_loadu_epi32(lanes, r1 + 1);
        if (ivEnd != iv) {
            // Past the crossing onto the next row pair the pixels take their taps from that pair.
            const std::ptrdiff_t step = ivEnd > iv ? stride : -stride;
            const __mmask16 cross = _mm512_mask_cmpneq_epi32_mask(
                lanes, _mm512_srai_epi32(vFixed, FIXED_BITS), _mm512_set1_epi32(iv));
            a = _mm512_mask_loadu_epi32(a, cross, r0 + step);
            b = _mm512_mask_loadu_epi32(b, cross, r0 + step + 1);
            c = _mm512_mask_loadu_epi32(c, cross, r1 + step);
            d = _mm512_mask_loadu_epi32(d, cross, r1 + step + 1);
        }
        const __m512i any = _mm512_or_si512(_mm512_or_si512(a, b), _mm512_or_si512(c, d));
        if (_mm512_test_epi32_mask(any, any) == 0) continue;
        PaintWidest(dst, lanes, a, b, c, d, uFixed, vFixed, fade, alpha16);
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#undef WIDEST

#endif

using RunFn = void (*)(const Walk&, std::uint32_t*, int, std::int32_t, std::int32_t);

// The frame rows of the clip that can show any of a w x h picture: those whose pixel centres
// cross the picture's outline in the frame, widened by a texel and a half of source (more than
// the taps reach past the picture and the fixed-point drift) and a row each way. A picture much
// smaller than the damaged rectangle (a turned arrow in a strip of the frame) then costs its own
// rows only. Each row is painted on its own, so the rows left out change nothing.
void RowsReached(const cairo_matrix_t& toSource, double w, double h, const PixelRect& clip, int& from,
                 int& to) {
    from = clip.y0;
    to = clip.y1;
    cairo_matrix_t toDevice = toSource;
    if (cairo_matrix_invert(&toDevice) != CAIRO_STATUS_SUCCESS) return;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const double su : {-2.0, w + 2})
        for (const double sv : {-2.0, h + 2}) {
            const double y = toDevice.yx * su + toDevice.yy * sv + toDevice.y0;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    if (!(lo > clip.y0 - 1e6 && hi < clip.y1 + 1e6)) return;  // far off or not a number: every row
    from = std::clamp(static_cast<int>(std::floor(lo - 0.5)) - 1, clip.y0, clip.y1);
    to = std::clamp(static_cast<int>(std::ceil(hi - 0.5)) + 2, from, clip.y1);
}

// What every painter of a row reads: the picture, the steps per pixel and the fade.
Walk MakeWalk(const TurnedSource& source, std::int32_t du, std::int32_t dv, int alpha,
              const cairo_matrix_t& m) {
    Walk walk;
    walk.source = source;
    walk.du = du;
    walk.dv = dv;
    walk.alpha = alpha;
    walk.fade = alpha < 255;
    walk.gather =
        (static_cast<std::int64_t>(source.height) + 1) * source.stride < (std::int64_t{1} << 31) / 4;
    walk.ahead = (static_cast<std::ptrdiff_t>(std::lround(m.yy)) * source.stride + std::lround(m.xy)) * 4;
#if defined(__SSE2__)
    walk.alpha16 = _mm_set1_epi16(static_cast<short>(alpha));
    walk.uSteps = _mm_set_epi32(3 * du, 2 * du, du, 0);
    walk.vSteps = _mm_set_epi32(3 * dv, 2 * dv, dv, 0);
#elif defined(TURNED_BLIT_NARROW)
    walk.alpha16 = vdupq_n_u16(static_cast<std::uint16_t>(alpha));
    const std::int32_t uSteps[4] = {0, du, 2 * du, 3 * du}, vSteps[4] = {0, dv, 2 * dv, 3 * dv};
    walk.uSteps = vld1q_s32(uSteps);
    walk.vSteps = vld1q_s32(vSteps);
#endif
    return walk;
}

// The widest painter the processor and the caller allow.
RunFn PickRun(BlitSteps steps) {
    RunFn run = &RunScalar;
#if defined(TURNED_BLIT_NARROW)
    if (steps != BlitSteps::Scalar) run = &RunNarrow;
#endif
#if defined(TURNED_BLIT_WIDE)
    if (steps != BlitSteps::Narrow && steps != BlitSteps::Scalar && __builtin_cpu_supports("avx2"))
        run = &RunWide;
    if (steps == BlitSteps::Widest && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        run = &RunWidest;
#endif
    (void)steps;
    return run;
}

}  // namespace

void BlitTurnedRun(std::uint32_t* dst, int count, const TurnedSource& source, std::int32_t u, std::int32_t v,
                   std::int32_t du, std::int32_t dv, int alpha, BlitSteps steps) {
    if (count <= 0 || !dst || !source.pixels) return;
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0) return;
    // The next frame row is about a source row further on: where the prefetch looks.
    const cairo_matrix_t along{du / FIXED_ONE, dv / FIXED_ONE, 0, 1, 0, 0};
    PickRun(steps)(MakeWalk(source, du, dv, alpha, along), dst, count, u, v);
}

bool BlitTurned(std::uint32_t* frame, int frameStride, const PixelRect& clip, const TurnedSource& source,
                const cairo_matrix_t& m, int alpha, BlitSteps steps) {
    if (!frame || !source.pixels || source.width <= 0 || source.height <= 0) return true;
    if (source.width > 16384 || source.height > 16384 || source.stride < source.width) return false;
    if (!(std::fabs(m.xx) <= 64 && std::fabs(m.yx) <= 64 && std::fabs(m.xy) <= 64 && std::fabs(m.yy) <= 64))
        return false;
    if (!std::isfinite(m.x0) || !std::isfinite(m.y0)) return false;
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0 || clip.IsEmpty()) return true;
    const int n = clip.x1 - clip.x0;
    const double w = source.width, h = source.height;
    // Interior taps keep a quarter texel from the picture's last pixels: the fixed-point steps
    // drift by at most an eighth of a texel over a row of 16384 pixels.
    constexpr double MARGIN = 0.25;
    const std::int32_t du = static_cast<std::int32_t>(std::lround(m.xx * FIXED_ONE));
    const std::int32_t dv = static_cast<std::int32_t>(std::lround(m.yx * FIXED_ONE));
    const ContentMap* content = source.content;
    const Walk walk = MakeWalk(source, du, dv, alpha, m);
    const RunFn run = PickRun(steps);
    int yFrom, yTo;
    RowsReached(m, w, h, clip, yFrom, yTo);
    for (int y = yFrom; y < yTo; ++y) {
        // Top-left tap of the first pixel: the pixel centre's source point less half a texel.
        const double py = y + 0.5, px = clip.x0 + 0.5;
        const double u0 = m.xx * px + m.xy * py + m.x0 - 0.5;
        const double v0 = m.yx * px + m.yy * py + m.y0 - 0.5;
        int touchFrom, touchTo, vFrom, vTo;
        Steps(u0, m.xx, -1, w, n, 2, touchFrom, touchTo);
        Steps(v0, m.yx, -1, h, n, 2, vFrom, vTo);
        touchFrom = std::max(touchFrom, vFrom);
        touchTo = std::min(touchTo, vTo);
        if (touchFrom >= touchTo) continue;
        int inFrom, inTo;
        Steps(u0, m.xx, MARGIN, w - 1 - MARGIN, n, -1, inFrom, inTo);
        Steps(v0, m.yx, MARGIN, h - 1 - MARGIN, n, -1, vFrom, vTo);
        inFrom = std::clamp(std::max(inFrom, vFrom), touchFrom, touchTo);
        inTo = std::clamp(std::min(inTo, vTo), inFrom, touchTo);

        std::uint32_t* row = frame + static_cast<std::ptrdiff_t>(y) * frameStride + clip.x0;
        const auto fixedAt = [&](double a0, double d, int k) {
            return RoundHalfAway((a0 + d * k) * FIXED_ONE);
        };
        // Edges: taps outside the picture read as transparent. A few pixels a row, so one at a
        // time on every path.
        const auto edge = [&](int from, int to) {
            std::int32_t u = fixedAt(u0, m.xx, from), v = fixedAt(v0, m.yx, from);
            for (int k = from; k < to; ++k, u += du, v += dv) {
                const int iu = u >> FIXED_BITS, iv = v >> FIXED_BITS;
                const std::uint32_t tl = Tap(source, iu, iv), tr = Tap(source, iu + 1, iv);
                const std::uint32_t bl = Tap(source, iu, iv + 1), br = Tap(source, iu + 1, iv + 1);
                if ((tl | tr | bl | br) == 0) continue;
                PutScalar(row + k, OneScalar(tl, tr, bl, br, Weight(u), Weight(v), alpha));
            }
        };
        edge(touchFrom, inFrom);
        edge(inTo, touchTo);

        std::int32_t u = fixedAt(u0, m.xx, inFrom), v = fixedAt(v0, m.yx, inFrom);
        if (!content) {
            run(walk, row + inFrom, inTo - inFrom, u, v);
            continue;
        }
        // Runs of chunks with content go to the painter in one piece. Chunk c holds the pixels
        // from inFrom + c * CHUNK on; the last may be short.
        const int chunks = (inTo - inFrom + CHUNK - 1) / CHUNK;
        int runFrom = 0, runTo = 0;
        const auto paint = [&] {
            if (runTo <= runFrom) return;
            const int from = inFrom + runFrom * CHUNK, to = std::min(inTo, inFrom + runTo * CHUNK);
            run(walk, row + from, to - from, u + (from - inFrom) * du, v + (from - inFrom) * dv);
        };
        const auto add = [&](int from, int to) {
            if (from != runTo) {
                paint();
                runFrom = from;
            }
            runTo = to;
        };
        // The exact test, for the last chunk and for steps over a texel a pixel.
        const auto chunkHas = [&](int c) {
            const int k = inFrom + c * CHUNK, count = std::min(CHUNK, inTo - k);
            const std::int32_t ua = u + (k - inFrom) * du, va = v + (k - inFrom) * dv;
            return ChunkHasContent(*content, ua, ua + (count - 1) * du, va, va + (count - 1) * dv);
        };
        int whole = 0;
        if (std::abs(du) <= (1 << FIXED_BITS) && std::abs(dv) <= (1 << FIXED_BITS)) {
            // At most a texel a pixel (a picture at its own size, not turned, too), a whole
            // chunk's top-left taps span at most 15 texels each way, so they stay within two
            // tiles each way, all inside the picture: one look-up at the chunk's smallest u and
            // v, which lie at its first pixel or its last.
            whole = (inTo - inFrom) / CHUNK;
            const std::uint8_t* quads = content->Quads();
            const std::ptrdiff_t tilesX = content->TilesX();
            std::int32_t um = u + (du < 0 ? (CHUNK - 1) * du : 0), vm = v + (dv < 0 ? (CHUNK - 1) * dv : 0);
            const std::int32_t su = CHUNK * du, sv = CHUNK * dv;
            const auto has = [&] {
                return quads[static_cast<std::ptrdiff_t>(vm >> TILE_SHIFT) * tilesX + (um >> TILE_SHIFT)] !=
                       0;
            };
            for (int c = 0; c < whole;) {
                for (; c < whole && !has(); ++c, um += su, vm += sv) {
                }
                const int from = c;
                for (; c < whole && has(); ++c, um += su, vm += sv) {
                }
                if (c > from) add(from, c);
            }
        }
        for (int c = whole; c < chunks; ++c)
            if (chunkHas(c)) add(c, c + 1);
        paint();
    }
    return true;
}

}  // namespace engine::render
