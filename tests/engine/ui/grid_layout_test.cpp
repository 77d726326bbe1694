#include "engine/ui/grid_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using testing::UiTest;

// A 330-wide grid of 100 x 50 cells with 10 units of spacing: three cells fit across.
struct GridLayoutTest : UiTest {
    SceneObject& canvas = MakeCanvas();
    UiRect& rect = MakeGridRect();
    GridLayout& grid = rect.Owner().AddComponent<GridLayout>();
    std::vector<UiRect*> cells;

    UiRect& MakeGridRect() {
        UiRect& r = Box(canvas, "Grid", 0, 0, 330, 500);
        r.SetPivot({0, 1});  // top-left, as a list's content
        r.SetAnchoredPosition({0, 1000});
        return r;
    }
    void AddCells(int n) {
        for (int i = 0; i < n; ++i)
            cells.push_back(&Box(rect.Owner(), "Cell" + std::to_string(i), 0, 0, 1, 1));
        grid.cellSize = {100, 50};
        grid.spacing = {10, 10};
    }
    // A cell's lower-left corner relative to the grid's top-left, x right and y down.
    Vec2 Slot(int i) const {
        const Vec3 corner = cells[i]->WorldCorners()[1];  // upper-left
        return {corner.x, 1000 - corner.y};
    }
};

TEST_F(GridLayoutTest, CellsFillRowsFromTheStartCorner) {
    AddCells(5);
    struct Case {
        const char* name;
        GridLayout::Corner corner;
        GridLayout::Axis axis;
        std::vector<Vec2> slots;  // upper-left corner of each cell
    };
    using C = GridLayout::Corner;
    using A = GridLayout::Axis;
    const Case cases[] = {
        {"rows from the upper left",
         C::UpperLeft,
         A::Horizontal,
         {{0, 0}, {110, 0}, {220, 0}, {0, 60}, {110, 60}}},
        {"rows from the upper right",
         C::UpperRight,
         A::Horizontal,
         {{220, 0}, {110, 0}, {0, 0}, {220, 60}, {110, 60}}},
        {"rows from the lower left",
         C::LowerLeft,
         A::Horizontal,
         {{0, 60}, {110, 60}, {220, 60}, {0, 0}, {110, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.startCorner = c.corner;
        grid.startAxis = c.axis;
        grid.Apply();
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(Slot(i).x, c.slots[i].x, 1e-3f) << i;
            EXPECT_NEAR(Slot(i).y, c.slots[i].y, 1e-3f) << i;
            EXPECT_EQ(cells[i]->Size(), (Vec2{100, 50}));
        }
    }
}

TEST_F(GridLayoutTest, CountsFollowTheConstraint) {
    AddCells(7);
    struct Case {
        GridLayout::Constraint constraint;
        int count;
        int columns, rows;
    };
    using K = GridLayout::Constraint;
    const Case cases[] = {
        {K::Flexible, 0, 3, 3}, {K::FixedColumnCount, 2, 2, 4}, {K::FixedRowCount, 2, 4, 2}};
    for (const Case& c : cases) {
        grid.constraint = c.constraint;
        grid.constraintCount = c.count;
        EXPECT_EQ(grid.ColumnCount(), c.columns);
        EXPECT_EQ(grid.RowCount(), c.rows);
    }
    // Seven cells three to a row: the third row holds only the seventh.
    grid.constraint = K::Flexible;
    grid.Apply();
    EXPECT_NEAR(Slot(6).x, 0, 1e-3f);
    EXPECT_NEAR(Slot(6).y, 120, 1e-3f);
}

TEST_F(GridLayoutTest, FittingGrowsTheRectangleDownwardAndSkipsHiddenOrDyingCells) {
    AddCells(7);
    grid.fitHeight = true;
    grid.Apply();
    EXPECT_NEAR(rect.Size().y, 3 * 50 + 2 * 10, 1e-3f);
    EXPECT_NEAR(rect.WorldCorners()[1].y, 1000, 1e-3f);  // the top stays put

    cells[0]->Owner().SetActive(false);
    cells[1]->Owner().Destroy();  // gone at the end of the frame; no cell for it now
    grid.Apply();
    EXPECT_NEAR(rect.Size().y, 2 * 50 + 10, 1e-3f);
    EXPECT_NEAR(Slot(2).x, 0, 1e-3f);

    // Without children there is nothing to place and nothing to fit but the padding.
    for (UiRect* c : cells) c->Owner().SetActive(false);
    grid.paddingTop = 5;
    grid.Apply();
    EXPECT_NEAR(rect.Size().y, 5, 1e-3f);
}

TEST_F(GridLayoutTest, TheFrameAppliesLayoutsAfterTheLateUpdate) {
    AddCells(2);
    engine->Step();
    EXPECT_NEAR(Slot(1).x, 110, 1e-3f);
    Box(rect.Owner(), "Late", 0, 0, 1, 1).SetAsFirstSibling();
    engine->Step();
    EXPECT_NEAR(Slot(0).x, 110, 1e-3f);  // pushed along by the new first child
}

}  // namespace
}  // namespace engine::ui
