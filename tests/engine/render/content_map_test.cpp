#include "engine/render/content_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace engine::render {
namespace {

TEST(ContentMap, FindsTheVisiblePixelsAndTheTilesThatSamplesReadThemFrom) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> visible;  // pixels set in a 40 x 36 raster
        PixelRect bounds;
        std::vector<std::pair<int, int>> tiles;  // of the 3 x 3 tiles, those marked
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}},
        {"one pixel inside a tile", {{5, 20}}, {5, 20, 6, 21}, {{0, 1}}},
        // A sample whose top-left tap is on the last column of tile (0, 0) reads column 16 too.
        {"a pixel on a tile's first column", {{16, 3}}, {16, 3, 17, 4}, {{0, 0}, {1, 0}}},
        {"a pixel on a tile's first row and column",
         {{32, 16}},
         {32, 16, 33, 17},
         {{1, 0}, {2, 0}, {1, 1}, {2, 1}}},
        {"pixels far apart", {{1, 1}, {39, 35}}, {1, 1, 40, 36}, {{0, 0}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cairo_surface_t* raster = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 36);
        cairo_surface_flush(raster);
        auto* data = cairo_image_surface_get_data(raster);
        const int stride = cairo_image_surface_get_stride(raster);
        // Premultiplied: a pixel with no alpha but some colour still adds light, so it counts.
        for (auto [x, y] : c.visible) reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = 0x00000001u;
        cairo_surface_mark_dirty(raster);
        const ContentMap map(raster);
        EXPECT_EQ(map.Bounds(), c.bounds);
        EXPECT_EQ(map.TilesX(), 3);
        EXPECT_EQ(map.TilesY(), 3);
        for (int ty = 0; ty < 3; ++ty) {
            for (int tx = 0; tx < 3; ++tx) {
                bool expected = false;
                for (auto [ex, ey] : c.tiles) expected = expected || (ex == tx && ey == ty);
                EXPECT_EQ(map.TileHasContent(tx, ty), expected) << "tile " << tx << ", " << ty;
            }
        }
        EXPECT_FALSE(map.TileHasContent(-1, 0));
        EXPECT_FALSE(map.TileHasContent(3, 0));
        cairo_surface_destroy(raster);
    }
}

}  // namespace
}  // namespace engine::render
