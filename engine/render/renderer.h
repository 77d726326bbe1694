// Draws a frame's draw list into an ARGB frame (1080x1920, or the window's size) and keeps it.
// A frame is compared with the last one item by item: an unchanged frame draws nothing, and a
// changed one redraws only the damaged rectangles. A clipped list whose content slid by whole
// pixels is moved with a pixel copy and only its newly shown strip is drawn. Pictures keep their
// rasters, labels their layouts and lines their ink layers across frames.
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
    int itemsDrawn = 0;           // items painted in the last frame (counting once per damaged rect)
    long long pixelsDamaged = 0;  // pixels painted anew
    int rects = 0;
    long long pixelsScrolled = 0;  // pixels moved by a copy instead of painted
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
    // changed rectangles (painted or moved) are then in Damaged().
    bool Render(const DrawList& list);
    // Rasterises the pictures of the list's boxes at the size they are drawn, and their tinted
    // copies, and sets up the fonts of its texts, so that the frame that first shows them only
    // paints them. Draws nothing.
    void Prepare(const DrawList& list);
    // Draws everything on the next Render (after an expose, or when a test wants a clean frame).
    void Invalidate() { _damage.AddAll(); }

    cairo_surface_t* Frame() const { return _frame; }
    const std::vector<PixelRect>& Damaged() const { return _damaged; }
    const RenderStats& Stats() const { return _stats; }

    // A copy of the frame as it is now, as a new texture of the frame's size: a screen capture.
    // Call it at the end of the frame, after Render.
    Texture Capture() const;

private:
    // What decided an item's pixels in the frame it was last seen in.
    struct Record {
        std::uint64_t look = 0;  // everything but where the item was moved to
        double tx = 0, ty = 0;   // the translation of its transform, device pixels
        double xx = 1, yx = 0, xy = 0, yy = 1;  // and the rest of it
        std::uint64_t picture = 0;  // a box's texture, its version and its size in the box
        PixelRect bounds;
        std::int32_t index = -1;  // place in that frame's list
        std::int32_t end = -1;    // a clip: place of its PopClip in that frame's list
        std::uint32_t seen = 0;
    };
    // An item of the current list: its record now and as it was in the last frame.
    struct ItemState {
        std::uint64_t key = 0;
        Record now, before;
        bool existed = false, duplicate = false, clipped = false;
    };
    // A clip whose content moved by (dx, dy) whole pixels as one piece over a plain backdrop.
    struct Scroll {
        PixelRect rect;  // the clip's pixels inside the frame
        int dx = 0, dy = 0;
        std::int32_t begin = 0, end = 0;               // the PushClip and its PopClip in this list
        std::int32_t oldBegin = 0, oldEnd = 0;         // the same in the last frame's list
        std::int32_t backdrop = -1, oldBackdrop = -1;  // the plain box under it (-1: the background)
    };
    struct Tinted {
        cairo_surface_t* surface = nullptr;
        std::uint32_t seen = 0;
    };
    std::uint64_t Look(const DrawItem& item, std::uint64_t previousKey) const;
    PixelRect BoundsOf(const DrawItem& item);
    void Compare(const DrawList& list);
    bool FindScroll(const DrawList& list, Scroll& scroll) const;
    bool MovedWithScroll(std::size_t i) const;
    void DamageItems(const DrawList& list);
    void DamageOld(const PixelRect& bounds, std::int32_t index);
    // A picture with a content map that moved or turned: its old and new content, strip by strip
    // of the frame, instead of one box around both. False when it is not such a picture.
    bool DamagePicture(const DrawItem& item, const ItemState& state);
    void ShiftPixels();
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
    // Room for the tinted cells and icons of a screen or two (a 260 x 260 icon is 0.26 MiB).
    static constexpr std::size_t TINT_BUDGET_BYTES = std::size_t{8} << 20;
    std::uint32_t _frameNumber = 0;
    std::unordered_map<std::uint64_t, Record> _records;
    std::unordered_map<std::uint64_t, InkLayer> _ink;
    std::unordered_map<std::uint64_t, TextLayout> _text;
    // Tinted copies of pictures by picture, size and tint: cells of a list that share a look share one.
    std::unordered_map<std::uint64_t, Tinted> _tinted;
    std::vector<ItemState> _items;       // per item of the current list; bounds clipped by enclosing clips
    std::vector<PixelRect> _itemBounds;  // the same bounds, as the painting reads them
    std::vector<PixelRect> _clipStack;
    std::vector<PixelRect> _itemCover;  // per item: device pixels it paints opaque, within its clips
    std::vector<PixelRect> _coverStack;
    std::vector<std::int32_t> _openClips;
    Scroll _scroll;
    bool _scrolling = false;
    PixelRect _paintRect;  // the rectangle being painted, the context's only clip...
    bool _inClip = false;  // ...unless an item's own clips are pushed too
    RenderStats _stats;
};

}  // namespace engine::render
