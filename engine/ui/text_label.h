// TextLabel: text drawn in its UI rectangle. The renderer lays it out (Pango) with the named font
// asset ("Default", "CN", "JP" ...), so this holds only what to show and how.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine::ui {

// Same order as the renderer's alignments, so one casts to the other.
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class TextLabel : public Graphic {
public:
    TextLabel() = default;
    explicit TextLabel(std::string text) : _text(std::move(text)) {}

    const std::string& Text() const { return _text; }  // UTF-8
    void SetText(std::string text) { _text = std::move(text); }
    const std::string& Font() const { return _font; }
    void SetFont(std::string asset) { _font = std::move(asset); }
    float FontSize() const { return _fontSize; }  // canvas units; 40 reads well on a 1080-wide screen
    void SetFontSize(float size) { _fontSize = size; }
    HAlign HorizontalAlign() const { return _hAlign; }
    VAlign VerticalAlign() const { return _vAlign; }
    void SetAlignment(HAlign h, VAlign v) {
        _hAlign = h;
        _vAlign = v;
    }
    // Break lines at the rectangle's width; false lets a long line run past it.
    bool IsWrapping() const { return _wrap; }
    void SetWrapping(bool on) { _wrap = on; }

private:
    std::string _text;
    std::string _font = "Default";
    float _fontSize = 40.0f;
    HAlign _hAlign = HAlign::Center;
    VAlign _vAlign = VAlign::Middle;
    bool _wrap = true;
};

}  // namespace engine::ui
