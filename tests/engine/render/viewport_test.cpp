#include "engine/render/viewport.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

TEST(Viewport, KeepsThePortraitAspectWithBarsOnTheSpareSides) {
    struct Case {
        int w, h;
        Viewport expected;
    };
    const Case cases[] = {
        {1080, 1920, {0, 0, 1080, 1920, 1.0}},            // the reference itself
        {540, 960, {0, 0, 540, 960, 0.5}},                // same aspect, smaller
        {1920, 1080, {656, 0, 608, 1080, 608.0 / 1080}},  // landscape: bars left and right
        {1080, 2400, {0, 240, 1080, 1920, 1.0}},          // a tall phone: bars above and below
        {1, 1, {0, 0, 1, 1, 1.0 / 1080}},                 // degenerate windows still give a viewport
        {0, -5, {0, 0, 1, 1, 1.0 / 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        const Viewport v = FitViewport(c.w, c.h);
        EXPECT_EQ(v.x, c.expected.x);
        EXPECT_EQ(v.y, c.expected.y);
        EXPECT_EQ(v.width, c.expected.width);
        EXPECT_EQ(v.height, c.expected.height);
        EXPECT_NEAR(v.scale, c.expected.scale, 1e-9);
    }
}

TEST(Viewport, MapsWindowPixelsToScreenPixelsFromTheLowerLeft) {
    const Viewport v = FitViewport(1920, 1080);
    double x = 0, y = 0;
    v.ToScreen(656, 1080, x, y);
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(y, 0);
    v.ToScreen(656 + 608, 0, x, y);
    EXPECT_DOUBLE_EQ(x, 608);
    EXPECT_DOUBLE_EQ(y, 1080);
    v.ToScreen(10, 500, x, y);  // on the bar: outside the canvas, still reported
    EXPECT_LT(x, 0);
}

}  // namespace
}  // namespace engine::render
