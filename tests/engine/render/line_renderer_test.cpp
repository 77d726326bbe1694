/*
 * Checks how an ink layer turns edits of a line into drawn segments and damage. The first test
 * syncs one line into one layer again and again, so each expected count builds on the points and
 * ink left by the steps before it. The second empties a line and checks the area it gave up.
 */
#include "engine/render/ink_layer.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

cairo_matrix_t Identity() {
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    return m;
}

TEST(InkLayer, AGrowingLineDrawsOnlyItsNewSegmentAndAnEditRedrawsAll) {
    struct Step {
        const char* what;
        void (*change)(LineRenderer&);
        int segments;  // drawn by the sync after the change
    };
    const Step steps[] = {
        {"first points",
         [](LineRenderer& l) {
             for (int i = 0; i < 10; ++i) l.AddPosition({10.0f * i, 50, 0});
         },
         9},
        {"nothing", [](LineRenderer&) {}, 0},
        {"one more point",
         [](LineRenderer& l) {
             l.AddPosition({100, 60, 0});
         },
         1},
        {"grown by count, then set",
         [](LineRenderer& l) {
             // The line grows from 11 to 12 points and the last is placed before the sync, so only
             // the segment from index 10 to 11 is new.
             l.SetPositionCount(12);
             l.SetPosition(11, {110, 70, 0});
         },
         1},
        {"an old point moved",
         [](LineRenderer& l) {
             // This point lies within ink already drawn, so all 12 points are drawn again, as 11
             // segments.
             l.SetPosition(3, {30, 80, 0});
         },
         11},
        {"colour changed", [](LineRenderer& l) { l.SetColor(ui::Color::Hex(0xff0000)); }, 11},
        {"shortened", [](LineRenderer& l) { l.SetPositionCount(5); }, 4},
    };
    LineRenderer line;
    InkLayer layer;
    Damage damage;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(line);
        damage.Clear();
        layer.Sync(line, Identity(), 200, 200, damage);
        // Counts are per sync, not a running total.
        EXPECT_EQ(layer.TakeSegmentsDrawn(), s.segments);
        EXPECT_EQ(s.segments == 0, damage.IsEmpty());
    }
}

TEST(InkLayer, AClearedLineFreesItsLayerAndDamagesWhereItWas) {
    LineRenderer line;
    line.SetWidth(10);
    line.AddPosition({20, 20, 0});
    line.AddPosition({80, 20, 0});
    InkLayer layer;
    Damage damage;
    layer.Sync(line, Identity(), 100, 100, damage);
    // Copied now, because the layer's bounds are empty after the next sync.
    const PixelRect inked = layer.Bounds();
    // Half the width of 10 lies on either side, so the ink reaches at least from 15 to 85.
    EXPECT_LE(inked.x0, 15);
    EXPECT_GE(inked.x1, 85);

    line.SetPositionCount(0);
    damage.Clear();
    layer.Sync(line, Identity(), 100, 100, damage);
    EXPECT_TRUE(layer.Bounds().IsEmpty());
    EXPECT_TRUE(damage.Intersects(inked));
}

}  // namespace
}  // namespace engine::render
