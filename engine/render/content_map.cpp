/*
 * One pass over the pixels fills the tile grid and the bounding box together; a second pass over
 * the tiles joins each with its right, lower and diagonal neighbours into the quad grid. Both
 * grids are row-major, one byte a tile, and no method changes them afterwards. A raster refused by
 * the early checks leaves the map as the default constructor makes it, so each look-up answers
 * false.
 */
#include "engine/render/content_map.h"

#include <algorithm>

namespace engine::render {

ContentMap::ContentMap(cairo_surface_t* raster) {
    if (!raster || cairo_surface_get_type(raster) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(raster) != CAIRO_FORMAT_ARGB32)
        return;
    cairo_surface_flush(raster);
    const int w = cairo_image_surface_get_width(raster);
    const int h = cairo_image_surface_get_height(raster);
    const int stride = cairo_image_surface_get_stride(raster);
    const unsigned char* data = cairo_image_surface_get_data(raster);
    if (!data || w <= 0 || h <= 0) return;
    // Rounds up so that a partial last tile counts: a width of 33 gives 48 / 16 = 3 tiles.
    _tilesX = (w + TILE - 1) / TILE;
    _tilesY = (h + TILE - 1) / TILE;
    _tiles.assign(static_cast<std::size_t>(_tilesX) * static_cast<std::size_t>(_tilesY), 0);
    const auto mark = [this](int tx, int ty) {
        // Only the low side needs a guard: callers pass a pixel's own tile or the one before it,
        // so an index can be -1 but not past the grid.
        if (tx >= 0 && ty >= 0)
            _tiles[static_cast<std::size_t>(ty) * static_cast<std::size_t>(_tilesX) +
                   static_cast<std::size_t>(tx)] = 1;
    };
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const int ty = y / TILE;
        // A sample reads its tap's right and lower neighbours too, so a pixel on a tile's first
        // column or row also counts for the tile before it.
        const bool firstRow = y % TILE == 0;
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x) {
            if (row[x] == 0) continue;
            if (first < 0) first = x;
            last = x;
            const int tx = x / TILE;
            mark(tx, ty);
            const bool firstColumn = x % TILE == 0;
            if (firstColumn) mark(tx - 1, ty);
            if (firstRow) mark(tx, ty - 1);
            if (firstRow && firstColumn) mark(tx - 1, ty - 1);
        }
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y);
        // Rows ascend, so the latest visible row sets the bottom edge without a max.
        y1 = y + 1;
    }
    if (x1 > x0) _bounds = {x0, y0, x1, y1};
    // Needs the finished tile grid; TileHasContent is false past the right and bottom edges, so
    // border tiles need no special case.
    _quads.assign(_tiles.size(), 0);
    for (int ty = 0; ty < _tilesY; ++ty)
        for (int tx = 0; tx < _tilesX; ++tx)
            _quads[static_cast<std::size_t>(ty) * static_cast<std::size_t>(_tilesX) +
                   static_cast<std::size_t>(tx)] = TileHasContent(tx, ty) || TileHasContent(tx + 1, ty) ||
                                                   TileHasContent(tx, ty + 1) ||
                                                   TileHasContent(tx + 1, ty + 1);
}

}  // namespace engine::render
