// The off-screen layer a line renderer draws into. A stroke that grows by a point adds one
// segment to the layer (about 15 us) instead of stroking the whole line again (about 1.3 ms for
// 300 points), and the frame composites the layer inside its damage only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "engine/render/damage.h"
#include "engine/render/line_renderer.h"

namespace engine::render {

class InkLayer {
public:
    InkLayer() = default;
    ~InkLayer() { Release(); }
    InkLayer(const InkLayer&) = delete;
    InkLayer& operator=(const InkLayer&) = delete;
    InkLayer(InkLayer&& other) noexcept;
    InkLayer& operator=(InkLayer&& other) noexcept;

    // Brings the layer up to date with the line drawn through worldToDevice onto a frame of
    // width x height pixels, and adds the pixels that changed to damage.
    void Sync(LineRenderer& line, const cairo_matrix_t& worldToDevice, int width, int height, Damage& damage);
    // Paints the layer onto a device-space context (identity transform) within its clip.
    void Composite(cairo_t* cr) const;
    // Device pixels the ink covers.
    PixelRect Bounds() const { return _bounds; }
    // Frees the pixels (a line with no points keeps no layer).
    void Release();

    // How many segments were drawn since the last call (for tests and benchmarks).
    int TakeSegmentsDrawn() {
        const int n = _segmentsDrawn;
        _segmentsDrawn = 0;
        return n;
    }

private:
    void DrawSegments(const LineRenderer& line, int from, Damage& damage);
    void MarkInk(const PixelRect& r);
    void ClearInk();

    // Tiles of INK_TILE pixels a side that ink was drawn into: a stroke is thin, and the frame
    // composites only these, not the whole of its bounds, where a damaged rectangle meets it.
    static constexpr int INK_TILE = 32;

    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;
    cairo_matrix_t _matrix{};
    int _width = 0, _height = 0;
    int _drawnCount = 0;
    std::uint64_t _styleVersion = 0;
    float _alpha = 1;
    PixelRect _bounds;
    int _tilesX = 0;
    std::vector<std::uint8_t> _inkTiles;
    int _segmentsDrawn = 0;
};

}  // namespace engine::render
