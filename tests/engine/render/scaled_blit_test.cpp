/*
 * Checks BlitScaled against Cairo's painting of the same box, and against its own output when the
 * clip is cut into pieces. Each route paints one small picture into a fresh 120 x 90 frame, and
 * WorstDifference compares the results. A Placed value describes the box, and BoxToDevice turns it
 * into the matrix that both routes use. The last test covers refusal, where BlitScaled answers
 * false and must leave the frame as it was.
 */
#include "engine/render/scaled_blit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/blit.h"
#include "tests/engine/render/blit_frames.h"

namespace engine::render {
namespace {

using testing::MakeFrame;
using testing::WorstDifference;

// A dot as the gift bar has: opaque to its edges on the left (which the pad carries outwards), a
// soft disc, a hard bright bar along the top and a half-transparent column.
cairo_surface_t* MakeDot(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.15, 0.55, 0.35);
    // For the 32 x 22 picture this block ends at x = 9.6, inside a pixel, so its right edge is a
    // partly covered column.
    cairo_rectangle(cr, 0, 0, w * 0.3, h);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.95, 0.8, 0.2, 0.9);
    cairo_arc(cr, w * 0.6, h * 0.55, h * 0.35, 0, 6.283185307179586);
    cairo_fill(cr);
    // From here on edges are hard: the bar and the column change fully from one pixel to the next.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, w, 3);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.1, 0, 0.4, 0.5);
    cairo_rectangle(cr, w - 5, 0, 3, h);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

// Borrows the surface's pixels, so the surface must outlive the result. Cairo gives the stride in
// bytes while this one counts four-byte pixels, hence the division.
TurnedSource PictureOf(cairo_surface_t* s) {
    return {.pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s)),
            .width = cairo_image_surface_get_width(s),
            .height = cairo_image_surface_get_height(s),
            .stride = cairo_image_surface_get_stride(s) / 4};
}

struct Placed {
    double x0, y0, sx, sy;  // the box's corner on the device, and device pixels a box unit
    double width, height;   // the box
};

// Scales and shifts without turning: box point x lands at x0 + sx * x. With a negative sx, x0 is
// the right edge: the mirrored case runs from 80.6 down to 80.6 - 1.5 * 32 = 32.6.
cairo_matrix_t BoxToDevice(const Placed& p) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, p.sx, 0, 0, p.sy, p.x0, p.y0);
    return m;
}

// What Cairo paints for the box, through the engine's own Cairo blit.
cairo_surface_t* PaintedByCairo(cairo_surface_t* picture, const Placed& p, double alpha,
                                const PixelRect& clip) {
    cairo_surface_t* frame = MakeFrame(120, 90);
    cairo_t* cr = cairo_create(frame);
    // The clip is set before the matrix because it is in device pixels; set afterwards, it would
    // be scaled and moved with the box.
    cairo_rectangle(cr, clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
    cairo_clip(cr);
    const cairo_matrix_t m = BoxToDevice(p);
    cairo_set_matrix(cr, &m);
    BlitParams params;
    params.width = p.width;
    params.height = p.height;
    params.alpha = alpha;
    Blit(cr, picture, params);
    cairo_destroy(cr);
    cairo_surface_flush(frame);
    return frame;
}

// Paints the same box through BlitScaled, once per clip, into one frame that the caller destroys.
// A refusal fails the test here. Alpha is passed as a whole number up to 255, so 0.4 becomes 102.
cairo_surface_t* PaintedHere(cairo_surface_t* picture, const Placed& p, double alpha,
                             const std::vector<PixelRect>& clips) {
    cairo_surface_t* frame = MakeFrame(120, 90);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(frame));
    for (const PixelRect& clip : clips)
        EXPECT_TRUE(BlitScaled(pixels, cairo_image_surface_get_stride(frame) / 4, clip, PictureOf(picture),
                               BoxToDevice(p), p.width, p.height,
                               static_cast<int>(std::lround(alpha * 255))));
    // The pixels were written behind Cairo's back, so it must be told before it uses the surface
    // again.
    cairo_surface_mark_dirty(frame);
    return frame;
}

TEST(ScaledBlit, PaintsWhatCairosPaddedFillPaints) {
    struct Case {
        const char* what;
        Placed placed;
        double alpha;
        PixelRect clip;
    };
    const PixelRect all{0, 0, 120, 90};
    const Case cases[] = {
        {"at its own size on whole pixels", {40, 30, 1, 1, 32, 22}, 1, all},
        {"pulsing larger, edges inside pixels", {33.3, 24.6, 1.37, 1.29, 32, 22}, 1, all},
        {"pulsing smaller", {45.8, 35.1, 0.71, 0.66, 32, 22}, 1, all},
        {"a box unit that is not a source pixel", {20.25, 10.5, 2.1, 1.6, 20, 30}, 1, all},
        {"faded", {33.3, 24.6, 1.37, 1.29, 32, 22}, 0.4, all},
        {"mirrored", {80.6, 20.2, -1.5, 1.5, 32, 22}, 1, all},
        {"upside down", {30.4, 70.7, 1.2, -1.4, 32, 22}, 1, all},
        {"inside a damaged rectangle", {33.3, 24.6, 1.37, 1.29, 32, 22}, 1, {41, 27, 63, 44}},
        {"hanging over the frame's edges", {-9.6, 70.3, 1.8, 1.1, 32, 22}, 1, all},
    };
    cairo_surface_t* dot = MakeDot(32, 22);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cairo_surface_t* expected = PaintedByCairo(dot, c.placed, c.alpha, c.clip);
        cairo_surface_t* actual = PaintedHere(dot, c.placed, c.alpha, {c.clip});
        // The two routes may round differently, so a small difference is allowed here, unlike in
        // the test of pieces below.
        EXPECT_LE(WorstDifference(actual, expected), 3);
        cairo_surface_destroy(actual);
        cairo_surface_destroy(expected);
    }
    cairo_surface_destroy(dot);
}

TEST(ScaledBlit, PaintsABoxInPiecesAsItPaintsItWhole) {
    // A frame's damage can cut one picture into several rectangles; no seam may show between them.
    cairo_surface_t* dot = MakeDot(32, 22);
    // The box covers about x 27.35 to 73.11 and y 19.8 to 48.62, so the cuts at x = 45 and y = 34
    // both pass through it.
    const Placed p{27.35, 19.8, 1.43, 1.31, 32, 22};
    cairo_surface_t* whole = PaintedHere(dot, p, 0.8, {{0, 0, 120, 90}});
    // The three clips cover the frame without overlapping; at alpha 0.8 an overlap would be
    // blended twice and show as a difference.
    cairo_surface_t* pieces = PaintedHere(dot, p, 0.8, {{0, 0, 45, 34}, {45, 0, 120, 34}, {0, 34, 120, 90}});
    EXPECT_EQ(WorstDifference(whole, pieces), 0);
    cairo_surface_destroy(pieces);
    cairo_surface_destroy(whole);
    cairo_surface_destroy(dot);
}

TEST(ScaledBlit, LeavesTurnedLargeAndUnsteppableBoxesToCairoAndTouchesNothing) {
    cairo_surface_t* dot = MakeDot(32, 22);
    cairo_surface_t* frame = MakeFrame(120, 90);
    cairo_surface_t* untouched = MakeFrame(120, 90);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(frame));
    const int stride = cairo_image_surface_get_stride(frame) / 4;
    cairo_matrix_t turned;
    // The off-diagonal terms make this a slight turn, which BoxToDevice cannot express.
    cairo_matrix_init(&turned, 0.99, 0.1, -0.1, 0.99, 40, 30);
    const Placed large{0, 0, 3, 3, 32, 22};                   // 6,336 device pixels
    const Placed shrunk{10, 10, 0.4 / 32, 0.4 / 22, 32, 22};  // 80 source pixels a device pixel
    // This box lies wholly outside the frame, yet the expected answer is a refusal, not a success
    // that paints nothing.
    const Placed far{1e7, 10, 1, 1, 32, 22};
    EXPECT_FALSE(BlitScaled(pixels, stride, {0, 0, 120, 90}, PictureOf(dot), turned, 32, 22, 255));
    for (const Placed& p : {large, shrunk, far})
        EXPECT_FALSE(BlitScaled(pixels, stride, {0, 0, 120, 90}, PictureOf(dot), BoxToDevice(p), p.width,
                                p.height, 255));
    EXPECT_EQ(WorstDifference(frame, untouched), 0);
    cairo_surface_destroy(untouched);
    cairo_surface_destroy(frame);
    cairo_surface_destroy(dot);
}

}  // namespace
}  // namespace engine::render
