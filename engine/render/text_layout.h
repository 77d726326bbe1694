// One label's text laid out with Pango, kept between frames: Update() rebuilds only when the text
// or its style changed, and a kept layout draws in about 16 us.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <string>
#include <string_view>

#include "engine/ui/color.h"

namespace engine::render {

class FontLibrary;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    std::string_view font = "Default";  // font asset name
    float size = 40;                    // canvas units (pixels at 1080x1920)
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;  // break lines at the box width; false lets text overflow
};

class TextLayout {
public:
    TextLayout() = default;
    ~TextLayout();
    TextLayout(TextLayout&& other) noexcept;
    TextLayout& operator=(TextLayout&& other) noexcept;
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Lays the text out in a box of width x height canvas units; true when anything was rebuilt.
    bool Update(FontLibrary& fonts, std::string_view text, const TextStyle& style, float width, float height);
    // Draws into box space: origin at the box's top-left, y down, canvas units.
    void Draw(cairo_t* cr, ui::Color color) const;

    // Size of the laid-out ink in canvas units.
    float TextWidth() const { return _inkWidth; }
    float TextHeight() const { return _inkHeight; }
    int LineCount() const;
    // The laid-out text's rectangle in box space (it may reach past the box when it overflows).
    void Extents(double& x0, double& y0, double& x1, double& y1) const;

private:
    PangoLayout* _layout = nullptr;
    std::string _text, _font;
    float _size = 0, _width = -1, _height = -1;
    HAlign _hAlign = HAlign::Center;
    VAlign _vAlign = VAlign::Middle;
    bool _wrap = true;
    float _inkWidth = 0, _inkHeight = 0, _offsetX = 0, _offsetY = 0;
    double _extents[4] = {0, 0, 0, 0};  // the ink and logical rectangles' union, before the offset
};

}  // namespace engine::render
