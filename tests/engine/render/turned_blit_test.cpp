#include "engine/render/turned_blit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::render {
namespace {

constexpr double PI = 3.14159265358979323846;

// A picture with what a stage layer has: transparent ground, a soft-edged shaded disc, a hard
// opaque bar and a half-transparent one.
cairo_surface_t* MakePicture(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.35, h * 0.35, 2, w * 0.4, h * 0.4, w * 0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.9, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.5, 0.9);
    cairo_set_source(cr, g);
    cairo_arc(cr, w * 0.4, h * 0.4, w * 0.3, 0, 2 * PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
    cairo_rectangle(cr, 0, h - 8, w, 8);  // reaches the picture's edges
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0.2, 0, 0.5);
    cairo_rectangle(cr, w * 0.75, 0, 6, h * 0.7);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

// An opaque, uneven ground to paint over, so OVER's blend shows.
cairo_surface_t* MakeFrame(int w, int h) {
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

int WorstDifference(cairo_surface_t* a, cairo_surface_t* b) {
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

TurnedSource SourceOf(cairo_surface_t* s, const ContentMap* content) {
    return {.pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s)),
            .width = cairo_image_surface_get_width(s),
            .height = cairo_image_surface_get_height(s),
            .stride = cairo_image_surface_get_stride(s) / 4,
            .content = content};
}

TEST(TurnedBlit, PaintsWhatCairosBilinearPaintPaints) {
    struct Case {
        const char* what;
        double degrees, scale, alpha;
        double cx, cy;  // where the picture's centre lands in the 160 x 140 frame
        PixelRect clip;
    };
    const PixelRect all{0, 0, 160, 140};
    const Case cases[] = {
        {"a stage layer's sway", 2.5, 1.0, 1.0, 80, 70, all},
        {"the other way, faded", -4, 1.0, 0.45, 80, 70, all},
        {"a strong turn", 33, 1.0, 1.0, 80, 70, all},
        {"a quarter turn", 90, 1.0, 1.0, 80, 70, all},
        {"turned and enlarged", 12, 1.7, 1.0, 80, 70, all},
        {"turned and shrunk", -20, 0.45, 0.8, 80, 70, all},
        {"inside a damaged rectangle", 3, 1.0, 1.0, 80, 70, {37, 21, 101, 90}},
        {"hanging over the frame's edges", 7, 1.2, 1.0, 20, 130, all},
    };
    cairo_surface_t* picture = MakePicture(96, 80);
    const ContentMap content(picture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Box space is the picture's pixels; the box turns about its centre.
        cairo_matrix_t boxToDevice;
        cairo_matrix_init_translate(&boxToDevice, c.cx, c.cy);
        cairo_matrix_rotate(&boxToDevice, c.degrees * PI / 180);
        cairo_matrix_scale(&boxToDevice, c.scale, c.scale);
        cairo_matrix_translate(&boxToDevice, -48, -40);

        cairo_surface_t* expected = MakeFrame(160, 140);
        cairo_t* cr = cairo_create(expected);
        cairo_rectangle(cr, c.clip.x0, c.clip.y0, c.clip.x1 - c.clip.x0, c.clip.y1 - c.clip.y0);
        cairo_clip(cr);
        cairo_set_matrix(cr, &boxToDevice);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
        cairo_set_source(cr, pattern);
        cairo_paint_with_alpha(cr, c.alpha);
        cairo_pattern_destroy(pattern);
        cairo_destroy(cr);
        cairo_surface_flush(expected);

        cairo_matrix_t toSource = boxToDevice;
        ASSERT_EQ(cairo_matrix_invert(&toSource), CAIRO_STATUS_SUCCESS);
        for (const ContentMap* map : {static_cast<const ContentMap*>(nullptr), &content}) {
            for (const bool wide : {false, true}) {
                SCOPED_TRACE(map ? "skipping empty tiles" : "every tile");
                SCOPED_TRACE(wide ? "wide steps where the processor has them" : "narrow steps");
                cairo_surface_t* actual = MakeFrame(160, 140);
                auto* frame = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(actual));
                ASSERT_TRUE(BlitTurned(frame, cairo_image_surface_get_stride(actual) / 4, c.clip,
                                       SourceOf(picture, map), toSource,
                                       static_cast<int>(std::lround(c.alpha * 255)), wide));
                EXPECT_LE(WorstDifference(actual, expected), 3);
                cairo_surface_destroy(actual);
            }
        }
        cairo_surface_destroy(expected);
    }
    cairo_surface_destroy(picture);
}

TEST(TurnedBlit, LeavesAPictureShrunkPastItsStepsToCairoAndTouchesNothing) {
    cairo_surface_t* picture = MakePicture(96, 80);
    cairo_surface_t* frame = MakeFrame(40, 40);
    cairo_surface_t* untouched = MakeFrame(40, 40);
    cairo_matrix_t toSource;
    cairo_matrix_init_scale(&toSource, 100, 100);
    cairo_matrix_rotate(&toSource, 0.3);
    EXPECT_FALSE(BlitTurned(reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(frame)),
                            cairo_image_surface_get_stride(frame) / 4, {0, 0, 40, 40},
                            SourceOf(picture, nullptr), toSource, 255));
    EXPECT_EQ(WorstDifference(frame, untouched), 0);
    cairo_surface_destroy(untouched);
    cairo_surface_destroy(frame);
    cairo_surface_destroy(picture);
}

}  // namespace
}  // namespace engine::render
