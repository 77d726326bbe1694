// Golden-image checks for the renderer tests: a frame is compared with a stored PNG under
// tests/engine/render/golden/, pixel by pixel with a tolerance. Run a test program with
// DRAWFIX_UPDATE_GOLDEN=1 to write the stored images anew after a reviewed change.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/render/texture.h"

namespace engine::render::testing {

inline std::filesystem::path GoldenPath(const std::string& name) {
    return std::filesystem::path(DRAWFIX_TEST_DIR) / "golden" / (name + ".png");
}

// Channels may differ by `tolerance` (0..255); at most `allowedShare` of the pixels may differ
// more (antialiased glyph edges move slightly between font library builds).
inline ::testing::AssertionResult MatchesGolden(cairo_surface_t* frame, const std::string& name,
                                                int tolerance = 24, double allowedShare = 0.004) {
    const auto path = GoldenPath(name);
    cairo_surface_flush(frame);
    if (const char* update = std::getenv("DRAWFIX_UPDATE_GOLDEN"); update && *update == '1') {
        cairo_surface_write_to_png(frame, path.string().c_str());
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    Texture golden = Texture::Load(path);
    if (!golden.IsValid()) {
        return ::testing::AssertionFailure()
               << "no golden image " << path << " (run with DRAWFIX_UPDATE_GOLDEN=1 to create it)";
    }
    const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
    if (golden.Width() != w || golden.Height() != h) {
        return ::testing::AssertionFailure() << "size " << w << "x" << h << " differs from the golden "
                                             << golden.Width() << "x" << golden.Height();
    }
    cairo_surface_t* g = golden.Surface();
    const unsigned char* a = cairo_image_surface_get_data(frame);
    const unsigned char* b = cairo_image_surface_get_data(g);
    const int sa = cairo_image_surface_get_stride(frame), sb = cairo_image_surface_get_stride(g);
    long long bad = 0;
    int worst = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int diff = 0;
            for (int c = 0; c < 4; ++c)
                diff = std::max(diff, std::abs(a[y * sa + x * 4 + c] - b[y * sb + x * 4 + c]));
            worst = std::max(worst, diff);
            if (diff > tolerance) ++bad;
        }
    }
    if (bad > static_cast<long long>(allowedShare * w * h)) {
        const auto actual = std::filesystem::temp_directory_path() / (name + ".actual.png");
        cairo_surface_write_to_png(frame, actual.string().c_str());
        return ::testing::AssertionFailure() << bad << " pixels differ from " << path << " (worst " << worst
                                             << "); this frame is in " << actual;
    }
    return ::testing::AssertionSuccess();
}

// Two frames equal within a tolerance, for "drawing in steps gives the same as drawing at once".
inline ::testing::AssertionResult SameFrame(cairo_surface_t* x, cairo_surface_t* y, int tolerance = 24) {
    cairo_surface_flush(x);
    cairo_surface_flush(y);
    const int w = cairo_image_surface_get_width(x), h = cairo_image_surface_get_height(x);
    const unsigned char* a = cairo_image_surface_get_data(x);
    const unsigned char* b = cairo_image_surface_get_data(y);
    const int s = cairo_image_surface_get_stride(x);
    for (int row = 0; row < h; ++row) {
        for (int i = 0; i < w * 4; ++i) {
            if (std::abs(a[row * s + i] - b[row * s + i]) > tolerance) {
                return ::testing::AssertionFailure()
                       << "frames differ at (" << i / 4 << ", " << row << "): " << int(a[row * s + i])
                       << " vs " << int(b[row * s + i]);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace engine::render::testing
