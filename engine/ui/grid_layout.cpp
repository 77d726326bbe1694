// Grid placement. Cells are counted from the start corner along the start axis; with a fixed
// column (or row) count the other axis grows with the children, otherwise as many cells fit
// across the rectangle as its width allows (at least one). A child is placed by anchoring it to
// the rectangle's upper-left corner and setting its size to the cell, keeping its own pivot.
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

// Children that take a cell: active, not on their way out, with a rectangle.
template <class F>
void ForEachCellChild(const SceneObject& object, F&& f) {
    for (SceneObject* child : object.Children()) {
        if (!child->IsActiveSelf() || child->IsDestroyed()) continue;
        if (UiRect* r = child->GetComponent<UiRect>()) f(*r);
    }
}

int CeilDiv(int a, int b) {
    return b <= 0 ? 0 : (a + b - 1) / b;
}

// Cells that fit across an extent with this cell length and spacing (at least one).
int FitCount(float extent, float cell, float gap) {
    const float step = cell + gap;
    if (step <= 0.0f) return 1;
    return std::max(1, static_cast<int>(std::floor((extent + gap + 0.001f) / step)));
}

}  // namespace

void GridLayout::OnCreate() {
    _rect = Owner().GetComponent<UiRect>();
    if (!_rect) _rect = &Owner().AddComponent<UiRect>();
    _system = FindUi();
    if (_system) _system->Register(*this);
}

GridLayout::~GridLayout() {
    if (_system) _system->Unregister(*this);
}

UiRect& GridLayout::Rect() const {
    if (!_rect) _rect = Owner().GetComponent<UiRect>();
    return *_rect;
}

int GridLayout::CountCells() const {
    int n = 0;
    ForEachCellChild(Owner(), [&](UiRect&) { ++n; });
    return n;
}

void GridLayout::Counts(int cells, int& columns, int& rows) const {
    columns = rows = 0;
    if (cells <= 0) return;
    const int k = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            columns = k;
            rows = CeilDiv(cells, k);
            break;
        case Constraint::FixedRowCount:
            rows = k;
            columns = CeilDiv(cells, k);
            break;
        case Constraint::Flexible: {
            const Vec2 size = Rect().Size();
            if (startAxis == Axis::Horizontal) {
                columns = FitCount(size.x - paddingLeft - paddingRight, cellSize.x, spacing.x);
                rows = CeilDiv(cells, columns);
            } else {
                rows = FitCount(size.y - paddingTop - paddingBottom, cellSize.y, spacing.y);
                columns = CeilDiv(cells, rows);
            }
            break;
        }
    }
    // A grid with fewer cells than one line holds takes only the cells it has along that line.
    if (startAxis == Axis::Horizontal)
        columns = std::min(columns, cells);
    else
        rows = std::min(rows, cells);
}

int GridLayout::ColumnCount() const {
    int columns = 0, rows = 0;
    Counts(CountCells(), columns, rows);
    return columns;
}

int GridLayout::RowCount() const {
    int columns = 0, rows = 0;
    Counts(CountCells(), columns, rows);
    return rows;
}

Vec2 GridLayout::PreferredSize() const {
    int columns = 0, rows = 0;
    Counts(CountCells(), columns, rows);
    const float w = columns * cellSize.x + std::max(0, columns - 1) * spacing.x;
    const float h = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    return {w + paddingLeft + paddingRight, h + paddingTop + paddingBottom};
}

void GridLayout::Apply() {
    UiRect& rect = Rect();
    if (fitWidth || fitHeight) {
        const Vec2 preferred = PreferredSize();
        const Vec2 size = rect.Size();
        const Vec2 wanted{fitWidth ? preferred.x : size.x, fitHeight ? preferred.y : size.y};
        if (wanted != size) rect.SetSize(wanted);
    }
    const int cells = CountCells();
    if (cells == 0) return;
    int columns = 0, rows = 0;
    Counts(cells, columns, rows);
    const int perLine = startAxis == Axis::Horizontal ? columns : rows;
    const Vec2 size = rect.Size();
    const float usedW = columns * cellSize.x + (columns - 1) * spacing.x;
    const float usedH = rows * cellSize.y + (rows - 1) * spacing.y;
    // Offsets from the upper-left corner, x right and y down.
    const float startX = paddingLeft + (size.x - paddingLeft - paddingRight - usedW) * childAlignment.x;
    const float startY = paddingTop + (size.y - paddingTop - paddingBottom - usedH) * childAlignment.y;
    const bool flipX = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool flipY = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    int i = 0;
    ForEachCellChild(Owner(), [&](UiRect& child) {
        int col = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int row = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
        if (flipX) col = columns - 1 - col;
        if (flipY) row = rows - 1 - row;
        const float x = startX + col * (cellSize.x + spacing.x);
        const float y = startY + row * (cellSize.y + spacing.y);
        const Vec2 pivot = child.Pivot();
        const Vec2 anchor{0.0f, 1.0f};
        const Vec2 position{x + cellSize.x * pivot.x, -y - cellSize.y * (1.0f - pivot.y)};
        if (child.AnchorMin() != anchor || child.AnchorMax() != anchor) child.SetAnchors(anchor, anchor);
        if (child.SizeDelta() != cellSize) child.SetSizeDelta(cellSize);
        if (child.AnchoredPosition() != position) child.SetAnchoredPosition(position);
        ++i;
    });
}

}  // namespace engine::ui
