// Frames for the blit tests: a ground to paint over, and how far two frames differ.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

namespace engine::render::testing {

// An opaque, uneven ground to paint over, so OVER's blend shows.
inline cairo_surface_t* MakeFrame(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.93, 0.88);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.2, 0.25, 0.3);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

inline int WorstDifference(cairo_surface_t* a, cairo_surface_t* b) {
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    const int stride = cairo_image_surface_get_stride(a);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x)
            worst = std::max(worst, std::abs(pa[y * stride + x] - pb[y * stride + x]));
    return worst;
}

}  // namespace engine::render::testing
