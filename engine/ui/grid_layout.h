// GridLayout: places the active children of its object in a grid of equal cells, in child order,
// filling rows (or columns) from a start corner, and can size its own rectangle to fit them (a
// scroll view's content grows as rows are added). Applied once a frame after the late update, and
// at once by Apply().
#pragma once

#include "engine/core/component.h"
#include "engine/ui/vector.h"

namespace engine::ui {

class UiRect;
class UiSystem;

class GridLayout final : public Component {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };  // which way the cells run before wrapping
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    ~GridLayout() override;

    Vec2 cellSize{100.0f, 100.0f};  // canvas units
    Vec2 spacing{0.0f, 0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    // Padding inside the rectangle, canvas units.
    float paddingLeft = 0.0f, paddingRight = 0.0f, paddingTop = 0.0f, paddingBottom = 0.0f;
    // Where the block of cells sits when it is smaller than the rectangle (fractions, y from the top).
    Vec2 childAlignment{0.0f, 0.0f};
    // Size the rectangle to the cells along that axis (keeping its anchors).
    bool fitWidth = false;
    bool fitHeight = false;

    // Columns and rows the current children take.
    int ColumnCount() const;
    int RowCount() const;
    // Width and height the children need, padding included.
    Vec2 PreferredSize() const;
    void Apply();
    UiRect& Rect() const;

protected:
    void OnCreate() override;

private:
    friend class UiSystem;
    int CountCells() const;
    void Counts(int cells, int& columns, int& rows) const;

    UiSystem* _system = nullptr;
    mutable UiRect* _rect = nullptr;
};

}  // namespace engine::ui
