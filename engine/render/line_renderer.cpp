/*
 * Holds the points and style of a line and notes what changed since it was last drawn. Point edits
 * lower the first changed index through Touch, while width, colour and visibility raise the style
 * version, which makes the ink layer redraw in full.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cassert>

namespace engine::render {

void LineRenderer::SetPositionCount(int count) {
    assert(count >= 0 && "LineRenderer::SetPositionCount: the count cannot be negative");
    // Still guards the resize where asserts are compiled out.
    count = std::max(0, count);
    const int old = PositionCount();
    if (count == old) return;
    // Shrinking changes what the last drawn segment connects to, so the line is drawn again.
    Touch(count < old ? 0 : old);
    _positions.resize(static_cast<std::size_t>(count));
}

void LineRenderer::SetPosition(int index, ui::Vec3 position) {
    assert(index >= 0 && index < PositionCount() && "LineRenderer::SetPosition: set the count first");
    if (index < 0 || index >= PositionCount()) return;
    // Setting an equal position leaves the index alone, so it causes no redraw.
    if (_positions[static_cast<std::size_t>(index)] == position) return;
    _positions[static_cast<std::size_t>(index)] = position;
    Touch(index);
}

ui::Vec3 LineRenderer::GetPosition(int index) const {
    assert(index >= 0 && index < PositionCount() && "LineRenderer::GetPosition: index out of range");
    if (index < 0 || index >= PositionCount()) return {};
    return _positions[static_cast<std::size_t>(index)];
}

void LineRenderer::AddPosition(ui::Vec3 position) {
    _positions.push_back(position);
    // Touches the new last index, which is past all points already drawn, so the layer can append.
    Touch(PositionCount() - 1);
}

void LineRenderer::SetWidth(float width) {
    if (width == _width) return;
    _width = width;
    ++_styleVersion;
}

void LineRenderer::SetColor(ui::Color color) {
    if (color == _color) return;
    _color = color;
    ++_styleVersion;
}

void LineRenderer::SetVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    ++_styleVersion;
}

}  // namespace engine::render
