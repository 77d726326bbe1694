// An axis-aligned rectangle given by its lower-left corner and size (x right, y up).
#pragma once

#include "engine/ui/vector.h"

namespace engine::ui {

struct Rect {
    float x = 0.0f;  // left edge
    float y = 0.0f;  // bottom edge
    float width = 0.0f;
    float height = 0.0f;

    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a point on the border of two touching rectangles hits both.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui
