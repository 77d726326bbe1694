// Draws a frame's draw list into an ARGB frame (1080x1920, or the window's size) and keeps it.
// A frame is compared with the last one item by item: an unchanged frame draws nothing, and a
// changed one redraws only the damaged rectangles. Pictures keep their rasters, labels their
// layouts and lines their ink layers across frames.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/blit.h"
#include "engine/render/damage.h"
#include "engine/render/draw_list.h"
#include "engine/render/ink_layer.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"
#include "engine/ui/color.h"

namespace engine::render {

class FontLibrary;

struct RenderStats {
    int itemsDrawn = 0;  // items painted in the last frame (counting once per damaged rect)
    long long pixelsDamaged = 0;
    int rects = 0;
};

class Renderer {
public:
    Renderer(FontLibrary& fonts, int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Changes the frame size; the next frame is drawn in full.
    void Resize(int width, int height);
    int Width() const { return _width; }
    int Height() const { return _height; }
    void SetBackground(ui::Color color);

    // Brings the frame up to date with the list. True when any pixel may have changed; the
    // changed rectangles are then in Damaged().
    bool Render(const DrawList& list);
    // Draws everything on the next Render (after an expose, or when a test wants a clean frame).
    void Invalidate() { _damage.AddAll(); }

    cairo_surface_t* Frame() const { return _frame; }
    const std::vector<PixelRect>& Damaged() const { return _damaged; }
    const RenderStats& Stats() const { return _stats; }

    // A copy of the frame as it is now, as a new texture of the frame's size: a screen capture.
    // Call it at the end of the frame, after Render.
    Texture Capture() const;

private:
    struct Record {
        std::uint64_t signature = 0;
        PixelRect bounds;
        std::uint32_t seen = 0;
    };
    struct Tinted {
        cairo_surface_t* surface = nullptr;
        std::uint64_t key = 0;
        std::uint32_t seen = 0;
    };
    std::uint64_t Signature(const DrawItem& item, std::uint64_t previousId) const;
    PixelRect BoundsOf(const DrawItem& item);
    void Compare(const DrawList& list);
    void PaintAround(const DrawList& list, const PixelRect& rect);
    void Paint(const DrawList& list, const PixelRect& rect);
    void PaintBox(const DrawItem& item);
    void PaintText(const DrawItem& item);
    // A turned picture painted by our own bilinear blit; false when it is Cairo's to paint.
    bool BlitTurnedBox(const DrawItem& item, cairo_surface_t* source, const BlitParams& params);
    cairo_surface_t* SourceFor(const DrawItem& item);
    void Sweep();

    FontLibrary& _fonts;
    int _width = 0, _height = 0;
    cairo_surface_t* _frame = nullptr;
    cairo_t* _cr = nullptr;
    ui::Color _background = ui::Color::Black();
    Damage _damage;
    std::vector<PixelRect> _damaged;
    std::uint32_t _frameNumber = 0;
    std::unordered_map<std::uint64_t, Record> _records;
    std::unordered_map<std::uint64_t, InkLayer> _ink;
    std::unordered_map<std::uint64_t, TextLayout> _text;
    std::unordered_map<std::uint64_t, Tinted> _tinted;
    std::vector<PixelRect> _itemBounds;  // per item of the current list, clipped by enclosing clips
    std::vector<PixelRect> _clipStack;
    std::vector<PixelRect> _itemCover;  // per item: device pixels it paints opaque, within its clips
    std::vector<PixelRect> _coverStack;
    PixelRect _paintRect;  // the rectangle being painted, the context's only clip...
    bool _inClip = false;  // ...unless an item's own clips are pushed too
    RenderStats _stats;
};

}  // namespace engine::render
