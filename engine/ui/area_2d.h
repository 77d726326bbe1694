// Area2D: a flat hit area on its object's layer for the 2D raycaster: a polygon in its UiRect's
// local space, or the whole rectangle when it has no points. It draws nothing.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/vector.h"

namespace engine::ui {

class UiRect;
class UiSystem;

class Area2D final : public Component {
public:
    ~Area2D() override;

    std::vector<Vec2> points;  // local space, in order around the polygon; empty = the rectangle

    UiRect& Rect() const;
    bool ContainsWorldPoint(Vec2 world) const;

protected:
    void OnCreate() override;

private:
    friend class UiSystem;
    UiSystem* _system = nullptr;
    mutable UiRect* _rect = nullptr;
    int _registryIndex = -1;
};

}  // namespace engine::ui
