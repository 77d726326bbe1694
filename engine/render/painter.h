// Paints a frame's draw list into the ARGB frame it keeps, one damaged rectangle at a time, and
// keeps what painting needs across frames: pictures' tinted rasters, labels' layouts and lines'
// ink layers. Inside a rectangle the background is cleared and every item that touches it is
// painted again, in list order, through its clips. Where an opaque plain box covers a whole
// rectangle, nothing under it is painted; a rectangle that such a box covers in large part is cut
// into the covered part and the strips around it, so that a stage picture's white backdrop hides
// the card and the still picture behind a turning layer.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/damage.h"
#include "engine/render/draw_list.h"
#include "engine/render/ink_layer.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"
#include "engine/ui/color.h"

namespace engine::render {

class FontLibrary;

class Painter {
public:
    Painter(FontLibrary& fonts, int width, int height);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // A new frame of that size (at least 1 x 1); false when it had that size already.
    bool Resize(int width, int height);
    int Width() const { return _width; }
    int Height() const { return _height; }
    // False when the background was that colour already.
    bool SetBackground(ui::Color color);
    cairo_surface_t* Frame() const { return _frame; }

    // Paints rect again: `bounds` and `covers` are, per item of the list, its device bounds within
    // its clips and the pixels it paints opaque. Returns how many items were painted.
    int PaintAround(const DrawList& list, const std::vector<PixelRect>& bounds,
                    const std::vector<PixelRect>& covers, const PixelRect& rect);
    // Moves the pixels of rect by (dx, dy), within rect; returns how many moved.
    long long ShiftPixels(const PixelRect& rect, int dx, int dy);
    // Done with painting a frame: Cairo sees the pixels written.
    void Finish() { cairo_surface_flush(_frame); }
    // What the items of the list will need when first shown, made now; draws nothing.
    void Prepare(const DrawList& list);
    // Starts a frame, painted or not: past a budget, the tinted rasters painted least recently go.
    void BeginFrame();
    Texture Capture() const;

    // For the kinds' functions (draw_kind_*.cpp): the context, clipped to the rectangle being
    // painted. The clip is set up on the first call of a rectangle's painting, so a rectangle
    // whose items are all written straight into the frame costs Cairo nothing.
    cairo_t* Context() {
        if (_clipPending) ClipToPaintRect();
        return _cr;
    }
    FontLibrary& Fonts() const { return _fonts; }
    // A label's kept layout and a line's kept layer, by item key; made on first use.
    TextLayout& TextFor(std::uint64_t key) { return _text[key]; }
    const TextLayout* FindText(std::uint64_t key) const;
    InkLayer& InkFor(std::uint64_t key) { return _ink[key]; }
    const InkLayer* FindInk(std::uint64_t key) const;
    // The item is gone from the list: what is kept for it goes too.
    void Forget(std::uint64_t key);
    // A box's picture as painted: the raster for its size, tinted by its colour.
    cairo_surface_t* RasterFor(const DrawItem& item);
    // The rectangle being painted, the context's only clip unless InClip().
    const PixelRect& PaintRect() const { return _paintRect; }
    bool InClip() const { return _inClip; }

private:
    struct Tinted {
        cairo_surface_t* surface = nullptr;
        std::uint32_t seen = 0;
    };
    int Paint(const DrawList& list, const std::vector<PixelRect>& bounds,
              const std::vector<PixelRect>& covers, const PixelRect& rect);
    void ClipToPaintRect();
    // The frame's pixel where the colour is painted over a whole pixel with that operator.
    std::uint32_t SolidPixel(ui::Color color, cairo_operator_t op);
    // Sets every pixel of rect (within the frame) to pixel.
    void FillPixels(const PixelRect& rect, std::uint32_t pixel);
    struct Solid {
        ui::Color color;
        cairo_operator_t op = CAIRO_OPERATOR_OVER;
        std::uint32_t pixel = 0;
    };
    static constexpr std::size_t MAX_SOLIDS = 16;
    std::vector<Solid> _solids;

    FontLibrary& _fonts;
    int _width = 0, _height = 0;
    cairo_surface_t* _frame = nullptr;
    cairo_t* _cr = nullptr;
    ui::Color _background = ui::Color::Black();
    // Room for the tinted cells and icons of a screen or two (a 260 x 260 icon is 0.26 MiB).
    static constexpr std::size_t TINT_BUDGET_BYTES = std::size_t{8} << 20;
    std::uint32_t _frameNumber = 0;
    std::unordered_map<std::uint64_t, InkLayer> _ink;
    std::unordered_map<std::uint64_t, TextLayout> _text;
    // Tinted copies of pictures by picture, size and tint: cells of a list that share a look share one.
    std::unordered_map<std::uint64_t, Tinted> _tinted;
    std::size_t _tintBytes = 0;  // their pixels
    PixelRect _paintRect;
    bool _clipPending = false;  // the paint rectangle's clip is yet to be set on the context
    bool _clipSet = false;      // and has been, with a save to restore
    bool _inClip = false;
};

}  // namespace engine::render
