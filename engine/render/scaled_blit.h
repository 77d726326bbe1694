// A small picture scaled (not turned) over its box, painted straight into an ARGB32 frame: what
// Cairo paints when it fills the box with the picture under CAIRO_FILTER_BILINEAR and
// CAIRO_EXTEND_PAD, within a level or two. For a picture of a few hundred pixels (a progress dot,
// an icon) Cairo's set-up of the composite costs many times its painting, every frame it moves.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "engine/render/damage.h"
#include "engine/render/turned_blit.h"

namespace engine::render {

// The most device pixels a box may cover to be painted here; larger ones are Cairo's, whose
// vector steps win once the set-up is paid for.
inline constexpr double SCALED_BLIT_MOST_PIXELS = 4096;

// Paints source stretched over the box [0, width] x [0, height], which boxToDevice scales and
// moves onto the frame (stride in pixels), OVER the frame inside clip. Each device pixel shows the
// bilinear sample at its centre with the picture's edge pixels carried outwards, times the share
// of the pixel the box covers, times alpha (0..255). False, with nothing painted, for a mapping
// that turns, a box larger than SCALED_BLIT_MOST_PIXELS, or sizes the fixed-point steps cannot
// follow: paint that one through Cairo.
bool BlitScaled(std::uint32_t* frame, int frameStride, const PixelRect& clip, const TurnedSource& source,
                const cairo_matrix_t& boxToDevice, double width, double height, int alpha);

}  // namespace engine::render
