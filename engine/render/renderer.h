// Draws a frame's draw list into an ARGB frame (1080x1920, or the window's size) and keeps it.
// A frame is compared with the last one item by item (FrameDiff): an unchanged frame draws
// nothing, and a changed one redraws only the damaged rectangles (Painter). A clipped list whose
// content slid by whole pixels is moved with a pixel copy and only its newly shown strip is drawn.
// Pictures keep their rasters, labels their layouts and lines their ink layers across frames.
//
// Presenting a frame costs 15 to 25 frame copies whatever draws it, so "nothing changed" is the
// answer that matters most: the window then presents nothing.
#pragma once

#include <cairo.h>

#include <vector>

#include "engine/render/damage.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_diff.h"
#include "engine/render/painter.h"
#include "engine/render/texture.h"
#include "engine/ui/color.h"

namespace engine::render {

class FontLibrary;

struct RenderStats {
    int itemsDrawn = 0;           // items painted in the last frame (counting once per damaged rect)
    long long pixelsDamaged = 0;  // pixels painted anew
    int rects = 0;
    long long pixelsScrolled = 0;  // pixels moved by a copy instead of painted
};

class Renderer {
public:
    Renderer(FontLibrary& fonts, int width, int height);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Changes the frame size; the next frame is drawn in full.
    void Resize(int width, int height);
    int Width() const { return _painter.Width(); }
    int Height() const { return _painter.Height(); }
    void SetBackground(ui::Color color);

    // Brings the frame up to date with the list. True when any pixel may have changed; the
    // changed rectangles (painted or moved) are then in Damaged().
    bool Render(const DrawList& list);
    // Rasterises the pictures of the list's boxes at the size they are drawn, and their tinted
    // copies, and sets up the fonts of its texts, so that the frame that first shows them only
    // paints them. Draws nothing.
    void Prepare(const DrawList& list) { _painter.Prepare(list); }
    // Draws everything on the next Render (after an expose, or when a test wants a clean frame).
    void Invalidate() { _diff.GetDamage().AddAll(); }

    cairo_surface_t* Frame() const { return _painter.Frame(); }
    const std::vector<PixelRect>& Damaged() const { return _damaged; }
    const RenderStats& Stats() const { return _stats; }

    // A copy of the frame as it is now, as a new texture of the frame's size: a screen capture.
    // Call it at the end of the frame, after Render.
    Texture Capture() const { return _painter.Capture(); }

private:
    Painter _painter;
    FrameDiff _diff;
    std::vector<PixelRect> _damaged;
    RenderStats _stats;
};

}  // namespace engine::render
