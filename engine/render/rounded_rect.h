// The rounded rectangle that boxes and the album's thumbnails are cut to, as a path in the current
// user space from (0, 0) to (w, h); the radius is limited to half the shorter side, and none gives
// a plain rectangle.
#pragma once

#include <cairo.h>

namespace engine::render {

void RoundedRectPath(cairo_t* cr, double w, double h, double r);

}  // namespace engine::render
