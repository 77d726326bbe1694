#include "engine/render/turned_blit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tests/engine/render/blit_frames.h"
#include "tests/engine/render/golden.h"

namespace engine::render {
namespace {

using testing::MakeFrame;
using testing::WorstDifference;

constexpr BlitSteps ALL_STEPS[] = {BlitSteps::Widest, BlitSteps::Wide, BlitSteps::Narrow, BlitSteps::Scalar};
constexpr int PATHS = std::size(ALL_STEPS);

const char* Describe(BlitSteps steps) {
    switch (steps) {
        case BlitSteps::Widest:
            return "the widest steps the processor has";
        case BlitSteps::Wide:
            return "256-bit steps";
        case BlitSteps::Narrow:
            return "128-bit steps";
        case BlitSteps::Scalar:
            return "one pixel at a time";
    }
    return "";
}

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
            for (const BlitSteps steps : ALL_STEPS) {
                SCOPED_TRACE(map ? "skipping empty tiles" : "every tile");
                SCOPED_TRACE(Describe(steps));
                cairo_surface_t* actual = MakeFrame(160, 140);
                auto* frame = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(actual));
                ASSERT_TRUE(BlitTurned(frame, cairo_image_surface_get_stride(actual) / 4, c.clip,
                                       SourceOf(picture, map), toSource,
                                       static_cast<int>(std::lround(c.alpha * 255)), steps));
                EXPECT_LE(WorstDifference(actual, expected), 3);
                cairo_surface_destroy(actual);
            }
        }
        cairo_surface_destroy(expected);
    }
    cairo_surface_destroy(picture);
}

// The picture and ground of the golden below, made by integer arithmetic alone so that every
// processor starts from the same bytes: a soft-edged shaded disc, a fine checker, a hard opaque
// bar along the bottom edge and a half-transparent one, on a transparent ground.
std::vector<std::uint32_t> IntegerPicture(int w, int h) {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(w) * h, 0);
    const auto put = [&](int x, int y, int a, int r, int g, int b) {  // premultiplies
        p[static_cast<std::size_t>(y) * w + x] =
            static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r * a / 255) << 16 |
            static_cast<std::uint32_t>(g * a / 255) << 8 | static_cast<std::uint32_t>(b * a / 255);
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = 2 * x - 76, dy = 2 * y - 64, d2 = dx * dx + dy * dy;  // about (38, 32)
            if (d2 < 56 * 56) put(x, y, std::min(255, (56 * 56 - d2) / 8), 250 - 2 * x, 60 + 3 * y, 90 + x);
            if (x >= 60 && x < 80 && y >= 10 && y < 30 && (x + y) % 2 == 0) put(x, y, 255, 20, 20, 40);
            if (x >= 70 && x < 76 && y < 56) put(x, y, 128, 0, 100, 0);
            if (y >= h - 8) put(x, y, 255, 205, 25, 25);
        }
    }
    return p;
}

TEST(TurnedBlit, EveryPathPaintsTheBytesOfTheGoldenDrawnOnX86) {
    constexpr int PW = 96, PH = 80, TW = 160, TH = 140;
    const std::vector<std::uint32_t> picture = IntegerPicture(PW, PH);
    cairo_surface_t* bare = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.data())), CAIRO_FORMAT_ARGB32, PW,
        PH, PW * 4);
    const ContentMap content(bare);
    // Device to source maps of turns whose cosine and sine are ratios of a Pythagorean triple, so
    // no platform's cos() or sin() comes into it: c, s, then the scale, the fade and the clip.
    struct Case {
        double c, s, scale;
        int alpha;
        PixelRect clip;  // within the tile
    };
    const PixelRect tile{0, 0, TW, TH};
    const Case cases[] = {
        {840.0 / 841, 41.0 / 841, 1.0, 255, tile},               // a stage layer's sway
        {840.0 / 841, -41.0 / 841, 1.0, 115, tile},              // the other way, faded
        {4.0 / 5, 3.0 / 5, 1.0, 255, tile},                      // a strong turn
        {0, 1, 1.0, 255, tile},                                  // a quarter turn
        {12.0 / 13, 5.0 / 13, 1.7, 255, tile},                   // turned and enlarged
        {12.0 / 13, -5.0 / 13, 0.45, 204, tile},                 // turned and shrunk, faded
        {840.0 / 841, 41.0 / 841, 1.0, 255, {37, 21, 101, 90}},  // inside a damaged rectangle
        {20.0 / 29, 21.0 / 29, 1.2, 255, tile},                  // enlarged over the tile's edges
    };
    cairo_surface_t* frames[PATHS];
    for (int k = 0; k < PATHS; ++k) {
        const BlitSteps steps = ALL_STEPS[k];
        cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4 * TW, 2 * TH);
        auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(frame));
        const int stride = cairo_image_surface_get_stride(frame) / 4;
        for (int y = 0; y < 2 * TH; ++y)
            for (int x = 0; x < 4 * TW; ++x)
                pixels[y * stride + x] = 0xff000000u | static_cast<std::uint32_t>(240 - y / 2) << 16 |
                                         static_cast<std::uint32_t>(235 - x / 4) << 8 |
                                         static_cast<std::uint32_t>(90 + (x + y) / 8);
        for (int i = 0; i < 8; ++i) {
            const Case& c = cases[i];
            const int ox = i % 4 * TW, oy = i / 4 * TH;
            // The picture's centre on the tile's centre, turned and scaled about it.
            const double cx = ox + TW / 2.0, cy = oy + TH / 2.0;
            cairo_matrix_t toSource;
            cairo_matrix_init(&toSource, c.c / c.scale, -c.s / c.scale, c.s / c.scale, c.c / c.scale,
                              PW / 2.0 - (c.c * cx + c.s * cy) / c.scale,
                              PH / 2.0 - (c.c * cy - c.s * cx) / c.scale);
            const PixelRect clip{ox + c.clip.x0, oy + c.clip.y0, ox + c.clip.x1, oy + c.clip.y1};
            const TurnedSource source{.pixels = picture.data(),
                                      .width = PW,
                                      .height = PH,
                                      .stride = PW,
                                      .content = i % 2 ? &content : nullptr};
            ASSERT_TRUE(BlitTurned(pixels, stride, clip, source, toSource, c.alpha, steps));
        }
        cairo_surface_mark_dirty(frame);
        frames[k] = frame;
    }
    // Drawn anew (DRAWFIX_UPDATE_GOLDEN=1) on x86-64 from the widest steps; every path on every
    // processor must give it byte for byte.
    for (int k = 0; k < PATHS; ++k) {
        SCOPED_TRACE(Describe(ALL_STEPS[k]));
        EXPECT_TRUE(testing::MatchesGolden(frames[k], "turned_blit", 0, 0.0));
        if (k == 0 && std::getenv("DRAWFIX_UPDATE_GOLDEN")) break;
    }
    for (cairo_surface_t* f : frames) cairo_surface_destroy(f);
    cairo_surface_destroy(bare);
}

// A picture turned a quarter either way at its own size walks a source column a pixel at a time,
// which the wide steps fetch in their own way; placed off the pixel grid so that every weight counts.
TEST(TurnedBlit, EveryPathPaintsTheSameBytesForAQuarterTurnEitherWay) {
    constexpr int PW = 96, PH = 80, FW = 120, FH = 130;
    constexpr std::uint32_t GROUND = 0xff204060u;
    const std::vector<std::uint32_t> picture = IntegerPicture(PW, PH);
    cairo_surface_t* bare = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.data())), CAIRO_FORMAT_ARGB32, PW,
        PH, PW * 4);
    const ContentMap content(bare);
    const PixelRect clip{3, 2, FW - 1, FH - 3};
    for (const double turn : {1.0, -1.0}) {
        for (const ContentMap* map : {static_cast<const ContentMap*>(nullptr), &content}) {
            for (const int alpha : {255, 200}) {
                SCOPED_TRACE(turn > 0 ? "turned one way" : "turned the other way");
                SCOPED_TRACE(map ? "skipping empty tiles" : "every tile");
                SCOPED_TRACE(alpha);
                // The picture's centre near the frame's, a third and a fifth of a pixel off.
                cairo_matrix_t toSource;
                cairo_matrix_init(&toSource, 0, -turn, turn, 0, PW / 2.0 - turn * FH / 2.0 + 0.33,
                                  PH / 2.0 + turn * FW / 2.0 + 0.2);
                const TurnedSource source{
                    .pixels = picture.data(), .width = PW, .height = PH, .stride = PW, .content = map};
                std::vector<std::uint32_t> frames[PATHS];
                for (int k = 0; k < PATHS; ++k) {
                    frames[k].assign(static_cast<std::size_t>(FW) * FH, GROUND);
                    ASSERT_TRUE(
                        BlitTurned(frames[k].data(), FW, clip, source, toSource, alpha, ALL_STEPS[k]));
                }
                const std::vector<std::uint32_t>& scalar = frames[PATHS - 1];
                EXPECT_NE(scalar, std::vector<std::uint32_t>(scalar.size(), GROUND));
                for (int k = 0; k + 1 < PATHS; ++k) EXPECT_EQ(frames[k], scalar) << Describe(ALL_STEPS[k]);
            }
        }
    }
    cairo_surface_destroy(bare);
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
