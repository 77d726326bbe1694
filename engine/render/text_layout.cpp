/*
 * Turns a string and a style into a Pango layout, then measures, places and paints it inside a
 * box. Update compares its arguments with the copies held from the last build and, on a
 * difference, sets the layout up again and stores its extents and offsets. Draw and Extents work
 * from those stored numbers, so they answer for the box last given to Update. Before the first
 * Update nothing is drawn and the extents are zero.
 */
#include "engine/render/text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/render/font_library.h"

namespace engine::render {

TextLayout::~TextLayout() {
    if (_layout) g_object_unref(_layout);
}

// The default member initialisers run first, so the assignment finds a null _layout and releases
// nothing.
TextLayout::TextLayout(TextLayout&& other) noexcept {
    *this = std::move(other);
}

TextLayout& TextLayout::operator=(TextLayout&& other) noexcept {
    if (this == &other) return *this;
    if (_layout) g_object_unref(_layout);
    // The reference moves over without a new one being taken; the null left behind keeps other's
    // destructor from releasing it and makes other's next Update rebuild.
    _layout = std::exchange(other._layout, nullptr);
    _text = std::move(other._text);
    _font = std::move(other._font);
    _size = other._size;
    _width = other._width;
    _height = other._height;
    _hAlign = other._hAlign;
    _vAlign = other._vAlign;
    _wrap = other._wrap;
    _inkWidth = other._inkWidth;
    _inkHeight = other._inkHeight;
    _offsetX = other._offsetX;
    _offsetY = other._offsetY;
    std::copy(std::begin(other._extents), std::end(other._extents), _extents);
    return *this;
}

bool TextLayout::Update(FontLibrary& fonts, std::string_view text, const TextStyle& style, float width,
                        float height) {
    if (_layout && text == _text && style.font == _font && style.size == _size && width == _width &&
        height == _height && style.hAlign == _hAlign && style.vAlign == _vAlign && style.wrap == _wrap) {
        return false;
    }
    // The context is taken from fonts on the first build only; later builds reuse the layout.
    if (!_layout) _layout = pango_layout_new(fonts.Context());
    _text.assign(text);
    _font.assign(style.font);
    _size = style.size;
    _width = width;
    _height = height;
    _hAlign = style.hAlign;
    _vAlign = style.vAlign;
    _wrap = style.wrap;

    pango_layout_set_font_description(_layout, fonts.Describe(_font, _size));
    pango_layout_set_text(_layout, _text.data(), static_cast<int>(_text.size()));
    // Pango counts in 1/1024 units, so a width of 300 becomes 307200; -1 means no width, and lines
    // then end only at breaks in the text.
    pango_layout_set_width(_layout, _wrap ? static_cast<int>(width * PANGO_SCALE) : -1);
    pango_layout_set_wrap(_layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(_layout, _hAlign == HAlign::Left    ? PANGO_ALIGN_LEFT
                                        : _hAlign == HAlign::Right ? PANGO_ALIGN_RIGHT
                                                                   : PANGO_ALIGN_CENTER);
    // Kept: asking the layout again costs Pango's checks that nothing changed, every frame for
    // every label, and only the setters above change it (the font map is ours and never changes).
    PangoRectangle ink, logical;
    pango_layout_get_extents(_layout, &ink, &logical);
    _extents[0] = std::min(ink.x, logical.x) / static_cast<double>(PANGO_SCALE);
    _extents[1] = std::min(ink.y, logical.y) / static_cast<double>(PANGO_SCALE);
    _extents[2] = std::max(ink.x + ink.width, logical.x + logical.width) / static_cast<double>(PANGO_SCALE);
    _extents[3] = std::max(ink.y + ink.height, logical.y + logical.height) / static_cast<double>(PANGO_SCALE);
    // The logical size, not the ink, so a label does not shift with the shapes of its letters.
    _inkWidth = static_cast<float>(logical.width) / PANGO_SCALE;
    _inkHeight = static_cast<float>(logical.height) / PANGO_SCALE;
    // Pango aligns lines inside the width it wraps at; without wrapping the block is placed here.
    _offsetX = _wrap || _hAlign == HAlign::Left ? 0
               : _hAlign == HAlign::Right       ? width - _inkWidth
                                                : (width - _inkWidth) / 2;
    // In a box 100 high, text 40 high starts at 0, 30 or 60; centred text 140 high starts at -20
    // and overflows both edges equally.
    _offsetY = _vAlign == VAlign::Top      ? 0
               : _vAlign == VAlign::Bottom ? height - _inkHeight
                                           : (height - _inkHeight) / 2;
    return true;
}

void TextLayout::Draw(cairo_t* cr, ui::Color color) const {
    if (!_layout || _text.empty() || color.a <= 0) return;
    cairo_save(cr);
    double x = 0;
    if (!_wrap) {
        // Without a width Pango aligns nothing; place the single block in the box ourselves.
        x = _hAlign == HAlign::Left    ? 0
            : _hAlign == HAlign::Right ? _width - _inkWidth
                                       : (_width - _inkWidth) / 2;
    }
    cairo_move_to(cr, x, _offsetY);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    pango_cairo_show_layout(cr, _layout);
    cairo_restore(cr);
}

void TextLayout::Extents(double& x0, double& y0, double& x1, double& y1) const {
    if (!_layout) {
        x0 = y0 = x1 = y1 = 0;
        return;
    }
    // Unwrapped centred text 260 wide in a box of 200 has an offset of -30, so with no overhanging
    // ink it spans -30 to 230.
    x0 = _offsetX + _extents[0];
    y0 = _offsetY + _extents[1];
    x1 = _offsetX + _extents[2];
    y1 = _offsetY + _extents[3];
}

int TextLayout::LineCount() const {
    return _layout ? pango_layout_get_line_count(_layout) : 0;
}

}  // namespace engine::render
