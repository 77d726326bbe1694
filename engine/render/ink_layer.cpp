/*
 * Keeps a line's strokes as pixels between frames and blends them onto the frame. Sync compares
 * the line's point and style state with what was last drawn, then redraws the layer, appends to it
 * or drops it. DrawSegments strokes the points and records the result in the bounds, the tile map
 * and the damage, and Composite reads those bounds and tiles to copy only inked areas. Sync must
 * therefore run before Composite in a frame for new points to show.
 */
#include "engine/render/ink_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine::render {

namespace {
// Compares bytes, so a difference such as 0 against -0 counts as a change; that only costs a
// redraw.
bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

// The members' default values give the assignment null handles to release.
InkLayer::InkLayer(InkLayer&& other) noexcept {
    *this = std::move(other);
}

InkLayer& InkLayer::operator=(InkLayer&& other) noexcept {
    // Without this check a self-move would release the very surface it is about to take.
    if (this == &other) return *this;
    Release();
    // The source is left with null handles, so its destructor does not free what now belongs here.
    _surface = std::exchange(other._surface, nullptr);
    _cr = std::exchange(other._cr, nullptr);
    _matrix = other._matrix;
    _width = other._width;
    _height = other._height;
    _drawnCount = std::exchange(other._drawnCount, 0);
    _styleVersion = other._styleVersion;
    _alpha = other._alpha;
    _bounds = std::exchange(other._bounds, PixelRect{});
    _tilesX = other._tilesX;
    _inkTiles = std::move(other._inkTiles);
    other._inkTiles.clear();
    return *this;
}

// Works on an empty layer too. Size, matrix and style stay as they were, since the null surface
// alone makes the next Sync build and redraw everything.
void InkLayer::Release() {
    if (_cr) cairo_destroy(_cr);
    if (_surface) cairo_surface_destroy(_surface);
    _cr = nullptr;
    _surface = nullptr;
    _drawnCount = 0;
    _bounds = {};
    _inkTiles.clear();
}

void InkLayer::ClearInk() {
    // Rounds up so a partial tile at the edge is counted: a width of 100 gives 131 / 32 = 4 tiles.
    _tilesX = (_width + INK_TILE - 1) / INK_TILE;
    _inkTiles.assign(
        static_cast<std::size_t>(_tilesX) * static_cast<std::size_t>((_height + INK_TILE - 1) / INK_TILE), 0);
}

void InkLayer::MarkInk(const PixelRect& r) {
    // The empty check also keeps the division by _tilesX below from meeting zero.
    if (r.IsEmpty() || _inkTiles.empty()) return;
    const int rows = static_cast<int>(_inkTiles.size()) / _tilesX;
    // x1 and y1 are exclusive, hence the - 1: a rectangle ending at 32 touches tile 0 only, as 31
    // / 32 = 0.
    const int tx0 = std::max(0, r.x0 / INK_TILE), tx1 = std::min(_tilesX - 1, (r.x1 - 1) / INK_TILE);
    const int ty0 = std::max(0, r.y0 / INK_TILE), ty1 = std::min(rows - 1, (r.y1 - 1) / INK_TILE);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) _inkTiles[static_cast<std::size_t>(ty) * _tilesX + tx] = 1;
}

void InkLayer::Sync(LineRenderer& line, const cairo_matrix_t& worldToDevice, int width, int height,
                    Damage& damage) {
    // A hidden line counts as empty: its old pixels are damaged and the layer is freed, so showing
    // it again redraws it from the first point.
    const int count = line.IsVisible() ? line.PositionCount() : 0;
    if (count == 0) {
        damage.Add(_bounds);
        Release();
        line.MarkDrawn();
        return;
    }
    const bool sizeChanged = width != _width || height != _height;
    // With 10 points drawn, an appended one has index 10 and 10 < 10 is false, so the layer is
    // kept; moving point 4 touches ink already there and forces a redraw.
    bool redraw = !_surface || sizeChanged || !SameMatrix(worldToDevice, _matrix) ||
                  line.StyleVersion() != _styleVersion || line.FirstChanged() < _drawnCount;
    if (sizeChanged && _surface) {
        cairo_destroy(_cr);
        cairo_surface_destroy(_surface);
        _surface = nullptr;
    }
    if (!_surface) {
        _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        _cr = cairo_create(_surface);
        _width = width;
        _height = height;
        ClearInk();
        redraw = true;
    }
    _alpha = line.GetColor().a;
    if (redraw) {
        // The old bounds must be damaged before they are reset, or ink that the new stroke no
        // longer covers would stay on the frame.
        damage.Add(_bounds);
        cairo_save(_cr);
        cairo_set_operator(_cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(_cr);
        cairo_restore(_cr);
        _bounds = {};
        ClearInk();
        _matrix = worldToDevice;
        _styleVersion = line.StyleVersion();
        _drawnCount = 0;
        DrawSegments(line, 0, damage);
    } else if (line.FirstChanged() < count) {
        // Only points from _drawnCount on are new here, as a change to an earlier one would have
        // set redraw.
        DrawSegments(line, _drawnCount, damage);
    }
    _drawnCount = count;
    line.MarkDrawn();
}

void InkLayer::DrawSegments(const LineRenderer& line, int from, Damage& damage) {
    const auto& p = line.Positions();
    const int count = static_cast<int>(p.size());
    if (from >= count) return;
    const ui::Color c = line.GetColor();
    // The layer is drawn opaque and takes the line's alpha when composited, so overlapping
    // segments do not darken where they meet.
    cairo_set_source_rgb(_cr, c.r, c.g, c.b);
    cairo_set_line_cap(_cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_matrix(_cr, &_matrix);
    cairo_set_line_width(_cr, line.Width());
    // Steps back one point to join the new ink to the old: going from 10 to 12 points starts at
    // point 9 and draws two segments.
    const int start = from == 0 ? 0 : from - 1;
    cairo_new_path(_cr);
    cairo_move_to(_cr, p[static_cast<std::size_t>(start)].x, p[static_cast<std::size_t>(start)].y);
    if (start + 1 == count) {
        cairo_close_path(_cr);  // a lone point shows as a dot of the line's width
    }
    for (int i = start + 1; i < count; ++i) {
        cairo_line_to(_cr, p[static_cast<std::size_t>(i)].x, p[static_cast<std::size_t>(i)].y);
        ++_segmentsDrawn;
    }
    // Stroked while the line's matrix is still set, because Cairo shapes the pen by the matrix in
    // force at the stroke. The identity is put back afterwards.
    cairo_stroke(_cr);
    cairo_identity_matrix(_cr);

    // The new ink lies within half a line width of its points.
    const double scale = std::sqrt(std::fabs(_matrix.xx * _matrix.yy - _matrix.xy * _matrix.yx));
    // Half the width in device pixels plus one for the soft edge: width 30 at scale 2 reaches 31
    // pixels.
    const double reach = line.Width() * scale / 2 + 1;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    // Begins at start, not from, because the joining segment inks around the older point as well.
    for (int i = start; i < count; ++i) {
        double x = p[static_cast<std::size_t>(i)].x, y = p[static_cast<std::size_t>(i)].y;
        cairo_matrix_transform_point(&_matrix, &x, &y);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const PixelRect changed =
        PixelRect::Around(minX, minY, maxX, maxY, reach).Intersect({0, 0, _width, _height});
    _bounds = _bounds.Union(changed);
    MarkInk(changed);
    damage.Add(changed);
}

void InkLayer::Composite(cairo_t* cr) const {
    if (!_surface || _bounds.IsEmpty()) return;
    // The inked tiles within the clip and the bounds, a run of them a rectangle. Outside them the
    // layer is transparent, which OVER leaves as it was.
    double cx0, cy0, cx1, cy1;
    // The extents come in user space, which equals device pixels only because the context has the
    // identity transform.
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    const PixelRect area =
        _bounds.Intersect(PixelRect::Around(cx0, cy0, cx1, cy1, 0)).Intersect({0, 0, _width, _height});
    if (area.IsEmpty() || _inkTiles.empty()) return;
    cairo_save(cr);
    cairo_new_path(cr);
    bool any = false;
    for (int ty = area.y0 / INK_TILE; ty <= (area.y1 - 1) / INK_TILE; ++ty) {
        const std::uint8_t* row = _inkTiles.data() + static_cast<std::size_t>(ty) * _tilesX;
        const int y0 = std::max(area.y0, ty * INK_TILE), y1 = std::min(area.y1, (ty + 1) * INK_TILE);
        for (int tx = area.x0 / INK_TILE, last = (area.x1 - 1) / INK_TILE; tx <= last;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            const int from = tx;
            while (tx <= last && row[tx]) ++tx;
            // Trims the run to the area. For x from 10 to 100 with tiles 0, 1 and 3 inked, the
            // rectangles span 10 to 64 and 96 to 100.
            const int x0 = std::max(area.x0, from * INK_TILE), x1 = std::min(area.x1, tx * INK_TILE);
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            any = true;
        }
    }
    if (any) {
        cairo_set_source_surface(cr, _surface, 0, 0);
        if (_alpha >= 1) {
            cairo_fill(cr);
        } else {
            // A fill takes no separate alpha, so the rectangles become a clip and the layer is
            // painted through it; the restore below removes that clip.
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, _alpha);
        }
    }
    cairo_restore(cr);
}

}  // namespace engine::render
