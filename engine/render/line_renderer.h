// A polyline in world space (canvas units, y up) drawn with round caps and joins: the stroke
// being drawn and a stage's answer line. It remembers which points changed since it was last
// drawn, so a stroke that grows by one point costs one new segment, not the whole line. A
// component: the renderer draws it where its object sits in the UI tree (in draw order).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

#include "engine/ui/color.h"
#include "engine/ui/vector.h"

namespace engine::render {

class LineRenderer final : public Component {
public:
    int PositionCount() const { return static_cast<int>(_positions.size()); }
    // Growing keeps the old points and adds points at the origin; shrinking drops the tail.
    void SetPositionCount(int count);
    void SetPosition(int index, ui::Vec3 position);
    ui::Vec3 GetPosition(int index) const;
    // Appends a point: the usual way a stroke grows.
    void AddPosition(ui::Vec3 position);
    const std::vector<ui::Vec3>& Positions() const { return _positions; }

    float Width() const { return _width; }
    void SetWidth(float width);  // canvas units; a drawn stroke is typically 20-40
    ui::Color GetColor() const { return _color; }
    void SetColor(ui::Color color);
    bool IsVisible() const { return _visible; }
    void SetVisible(bool visible);

    // What the ink layer reads and then resets when it has drawn the line.
    int FirstChanged() const { return _firstChanged; }
    std::uint64_t StyleVersion() const { return _styleVersion; }
    void MarkDrawn() { _firstChanged = PositionCount(); }

private:
    void Touch(int index) {
        if (index < _firstChanged) _firstChanged = index;
    }
    std::vector<ui::Vec3> _positions;
    float _width = 30;
    ui::Color _color = ui::Color::Black();
    bool _visible = true;
    int _firstChanged = 0;  // points before this one are on the layer as they are now
    std::uint64_t _styleVersion = 1;
};

}  // namespace engine::render
