// Where a raster picture shows anything: the bounding box of its visible pixels and a grid of
// 16x16 tiles that hold any. Damage then hugs what a picture shows rather than its whole box, and
// a turned blit steps over the empty tiles: a stage picture is mostly transparent ground.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "engine/render/damage.h"

namespace engine::render {

class ContentMap {
public:
    static constexpr int TILE = 16;  // pixels on a tile's side

    ContentMap() = default;  // nothing visible
    // Scans a premultiplied ARGB32 image surface: a pixel is visible when any channel is not 0.
    explicit ContentMap(cairo_surface_t* raster);

    // The visible pixels' bounding box; empty when the picture shows nothing.
    PixelRect Bounds() const { return _bounds; }
    int TilesX() const { return _tilesX; }
    int TilesY() const { return _tilesY; }
    // Whether a bilinear sample whose top-left tap lies in tile (tx, ty) can read a visible pixel:
    // the tile is marked for its own pixels and for the column and row just past it.
    bool TileHasContent(int tx, int ty) const {
        return tx >= 0 && ty >= 0 && tx < _tilesX && ty < _tilesY &&
               _tiles[static_cast<std::size_t>(ty) * static_cast<std::size_t>(_tilesX) +
                      static_cast<std::size_t>(tx)] != 0;
    }

    // Whether any of the tiles (tx, ty) to (tx + 1, ty + 1) has content: one look-up for a run of
    // samples that stays within two tiles each way.
    bool QuadHasContent(int tx, int ty) const {
        return tx >= 0 && ty >= 0 && tx < _tilesX && ty < _tilesY &&
               _quads[static_cast<std::size_t>(ty) * static_cast<std::size_t>(_tilesX) +
                      static_cast<std::size_t>(tx)] != 0;
    }

    // The same for every tile, row by row (TilesX() a row): the blit's inner loop reads it
    // without bounds checks.
    const std::uint8_t* Quads() const { return _quads.data(); }

private:
    PixelRect _bounds;
    int _tilesX = 0, _tilesY = 0;
    std::vector<std::uint8_t> _tiles;
    std::vector<std::uint8_t> _quads;
};

}  // namespace engine::render
