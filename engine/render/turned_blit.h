// A bilinear blit of a turned (or scaled) picture straight into an ARGB32 frame: what Cairo does
// for a pattern with CAIRO_FILTER_BILINEAR and no extend, without pixman's general affine fetch,
// which costs over a hundred instructions a pixel. Fixed-point taps run only over the pixels the
// picture covers and step over its empty tiles.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "engine/render/content_map.h"
#include "engine/render/damage.h"

namespace engine::render {

struct TurnedSource {
    const std::uint32_t* pixels = nullptr;  // premultiplied ARGB32
    int width = 0, height = 0;
    int stride = 0;                       // in pixels
    const ContentMap* content = nullptr;  // optional: its empty tiles are skipped
};

// Which steps paint the picture's inside: the widest the processor has (AVX-512 where an x86-64
// has it, else AVX2, else SSE2; NEON on arm64), the 256-bit ones (AVX2, where there is no AVX2
// the 128-bit ones), the 128-bit ones, or one pixel at a time in plain C++, which is all a
// processor without any of these gets. All paint the same bytes; tests check each.
enum class BlitSteps { Widest, Wide, Narrow, Scalar };

// Paints source over the frame (stride in pixels) inside clip. The centre of device pixel (x, y)
// shows the source point deviceToSource(x + 0.5, y + 0.5), sampled bilinearly from the four
// nearest pixels; alpha (0..255) fades the picture. False, with nothing painted, for a mapping
// that fixed-point steps cannot follow (a picture shrunk more than 64 times, sides over 16384):
// paint that one through Cairo.
bool BlitTurned(std::uint32_t* frame, int frameStride, const PixelRect& clip, const TurnedSource& source,
                const cairo_matrix_t& deviceToSource, int alpha, BlitSteps steps = BlitSteps::Widest);

// Paints count pixels of one frame row from dst on, OVER what is there, as the inside of a
// BlitTurned row is painted: the first pixel's top-left tap at fixed point (u, v) (16.16, half a
// texel already taken off), each next pixel's du and dv further, all four taps of every pixel
// inside the picture. For a caller that finds a row's inside itself.
void BlitTurnedRun(std::uint32_t* dst, int count, const TurnedSource& source, std::int32_t u, std::int32_t v,
                   std::int32_t du, std::int32_t dv, int alpha, BlitSteps steps = BlitSteps::Widest);

}  // namespace engine::render
