/*
 * Checks how a UiRect turns anchors, pivot, size delta and anchored position into corners in the
 * world, and how it maps points between local, world and screen space. Most rectangles come from
 * the fixture's Box, which anchors and pivots at the lower left, so an expected position is the
 * parent's corner plus an offset until a test changes the pivot, rotation or scale. Results are
 * read straight after the setters, without a frame in between. The engine is stepped only to
 * finish a Destroy, or to check that a frame leaves a changed parent's result intact.
 */
#include "engine/ui/ui_rect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using testing::UiTest;

// Absolute tolerance, used for lengths in canvas units and for angles in degrees alike.
constexpr float EPS = 1e-3f;

// A failure is reported at the lines in here, not at the call, so looping tests add SCOPED_TRACE
// to tell which case failed.
void ExpectNear(Vec3 actual, Vec3 expected, float eps = EPS) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

void ExpectNear(Vec2 actual, Vec2 expected, float eps = EPS) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

TEST_F(UiTest, HelloRect) {
    SceneObject& canvas = MakeCanvas();
    UiRect& panel = Box(canvas, "Panel", 100, 200, 300, 400);
    UiRect& button = Box(panel.Owner(), "Button", 10, 20, 50, 60);

    // The canvas covers the screen, lower-left at the world origin.
    ExpectNear(canvas.GetComponent<UiRect>()->Size(), {1080, 1920});
    // Corner 0 is the lower left: 100 + 10 and 200 + 20. Corner 2 is the upper right, further by
    // the button's 50 x 60.
    ExpectNear(button.WorldCorners()[0], {110, 220, 0});
    ExpectNear(button.WorldCorners()[2], {160, 280, 0});

    // Moving the parent moves the child.
    panel.SetAnchoredPosition({0, 0});
    ExpectNear(button.Position(), {10, 20, 0});
}

TEST_F(UiTest, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Vec2 size;      // expected
        Vec2 position;  // expected world pivot
    };
    // The parent is a 400 x 200 box with its lower-left corner at (100, 100).
    const Case cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {50, 30},
         {0, 0},
         {50, 30},
         {300, 200}},
        {"top-right corner, offset", {1, 1}, {1, 1}, {1, 1}, {50, 30}, {-10, -5}, {50, 30}, {490, 295}},
        {"stretched, inset by 20", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, {360, 160}, {300, 200}},
        {"stretched across the top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, 0}, {400, 40}, {300, 300}},
        {"lower-left pivot at mid anchors",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0, 0},
         {0, 10},
         {5, 5},
         {200, 10},
         {205, 205}},
    };
    SceneObject& canvas = MakeCanvas();
    UiRect& parent = Box(canvas, "Parent", 100, 100, 400, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = CreateObject(c.name, &parent.Owner());
        UiRect& r = o.AddComponent<UiRect>();
        r.SetAnchors(c.anchorMin, c.anchorMax);
        r.SetPivot(c.pivot);
        r.SetSizeDelta(c.sizeDelta);
        r.SetAnchoredPosition(c.anchoredPosition);
        ExpectNear(r.Size(), c.size);
        ExpectNear(r.Position().xy(), c.position);
        const Rect local = r.GetRect();
        // Local space has its origin at the pivot, so a centred 50 x 30 box starts at (-25, -15).
        ExpectNear(local.Min(), -c.size.Scaled(c.pivot));
    }
}

TEST_F(UiTest, PointsRoundTripThroughRotatedAndScaledParents) {
    SceneObject& canvas = MakeCanvas();
    UiRect& outer = Box(canvas, "Outer", 300, 500, 400, 400);
    // The anchored position stays at (300, 500), so the box now has its centre there, and the
    // rotation and scale below act about that centre.
    outer.SetPivot({0.5f, 0.5f});
    outer.SetLocalRotation(30);
    outer.SetLocalScale({2, 2, 1});
    UiRect& inner = Box(outer.Owner(), "Inner", 50, 60, 100, 80);
    inner.SetLocalRotation(-75);

    // Rotations add down the hierarchy: 30 - 75 = -45. The scale is uniform in x and y, so the
    // child's turn adds no skew and its world scale is exactly 2.
    EXPECT_NEAR(inner.Rotation(), -45, EPS);
    ExpectNear(inner.LossyScale(), {2, 2, 1});
    // Two of these points lie outside the 100 x 80 box; the conversion must not clamp to the
    // rectangle.
    for (Vec3 p : {Vec3{0, 0}, Vec3{10, -20}, Vec3{-300, 250}}) {
        ExpectNear(inner.InverseTransformPoint(inner.TransformPoint(p)), p);
    }
    // A world point on the inner box's own x axis, one unit out, is 2 world units away (scale 2).
    const Vec3 origin = inner.Position();
    const Vec3 unit = inner.TransformPoint({1, 0, 0});
    EXPECT_NEAR(Distance(origin, unit), 2, EPS);
    EXPECT_NEAR(std::atan2(unit.y - origin.y, unit.x - origin.x) * 57.29578f, -45, EPS);
}

TEST_F(UiTest, ScreenPointsConvertThroughTheScaleFactor) {
    ui->SetScreenSize(540, 960);
    EXPECT_FLOAT_EQ(ui->ScaleFactor(), 0.5f);
    SceneObject& canvas = MakeCanvas();
    ExpectNear(canvas.GetComponent<UiRect>()->Size(), {1080, 1920});

    UiRect& panel = Box(canvas, "Panel", 40, 60, 1000, 800);
    panel.SetPivot({0.5f, 0.5f});
    ExpectNear(panel.Position().xy(), {40, 60});
    // The pivot at canvas (40, 60) is at pixel (20, 30) with a scale of 0.5. The next point is 250
    // x 200 pixels further, which is 500 x 400 canvas units.
    ExpectNear(panel.ScreenToLocal({20, 30}), {0, 0});
    ExpectNear(panel.ScreenToLocal({270, 230}), {500, 400});
    ExpectNear(panel.LocalToScreen({500, 400, 0}), {270, 230});
    // The panel covers 500 x 400 pixels around its pivot, so its edges are 250 and 200 pixels
    // away; the points test just inside and just outside.
    EXPECT_TRUE(panel.ContainsScreenPoint({20 + 249, 30 + 199}));
    EXPECT_FALSE(panel.ContainsScreenPoint({20 + 251, 30}));

    // A new screen size refits the canvas: the panel keeps its canvas place, not its pixels.
    ui->SetScreenSize(1080, 1920);
    ExpectNear(panel.LocalToScreen({0, 0, 0}), {40, 60});
}

// The page-curl geometry works in a panel's local space from screen offsets; these must be exact.
TEST_F(UiTest, PanelGeometryFromScreenOffsetsIsExact) {
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        ui->SetScreenSize(static_cast<int>(1080 * scale), static_cast<int>(1920 * scale));
        SceneObject& canvas = MakeCanvas();
        SceneObject& o = CreateObject("BookPanel", &canvas);
        UiRect& panel = o.AddComponent<UiRect>();
        panel.SetSizeDelta({1000, 800});

        const float s = ui->ScaleFactor();
        // Half the panel's width in pixels after taking off one pixel. At scale 0.5 that is 249.5
        // pixels, or 499 local units; at scale 1 it is 499.5 of both.
        const float pageWidth = (1000 * s - 1) / 2;
        const float pageHeight = 800 * s;
        // Local (0, 0) is the pivot, so the offsets from it convert the same way wherever the
        // panel sits on the screen.
        const Vec2 p = panel.LocalToScreen({0, 0, 0});
        ExpectNear(panel.ScreenToLocal(p + Vec2{0, -pageHeight / 2}), {0, -400});
        ExpectNear(panel.ScreenToLocal(p + Vec2{pageWidth, -pageHeight / 2}),
                   {(1000 * s - 1) / (2 * s), -400});
        ExpectNear(panel.ScreenToLocal(p + Vec2{-pageWidth, -pageHeight / 2}),
                   {-(1000 * s - 1) / (2 * s), -400});
        ExpectNear(panel.ScreenToLocal(p + Vec2{0, pageHeight / 2}), {0, 400});
        canvas.Destroy();
        // Destroy takes effect at the end of a frame; stepping here removes this canvas before the
        // next pass builds its own.
        engine->Step();
    }
}

TEST_F(UiTest, ChangingThePivotKeepsTheAnchoredPosition) {
    SceneObject& canvas = MakeCanvas();
    UiRect& r = Box(canvas, "Box", 100, 100, 200, 100);
    r.SetPivot({1, 0.35f});
    ExpectNear(r.Position().xy(), {100, 100});
    // The pivot stays at (100, 100) and the box moves around it: 100 - 1 * 200 = -100 and 100 -
    // 0.35 * 100 = 65.
    ExpectNear(r.WorldCorners()[0].xy(), {-100, 65});
}

TEST_F(UiTest, ReparentingKeepsPositionRotationAndSizeOnScreen) {
    struct Case {
        const char* name;
        float parentRotation;
        Vec3 parentScale;
        bool stretchedChild;
    };
    const Case cases[] = {
        {"plain parent", 0, {1, 1, 1}, false},
        {"rotated parent", -26.59f, {1, 1, 1}, false},
        {"rotated and scaled parent", 120, {0.5f, 0.5f, 1}, false},
        {"stretched child under a rotated parent", 45, {1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& canvas = MakeCanvas();
        UiRect& from = Box(canvas, "From", 100, 300, 500, 600);
        from.SetLocalRotation(10);
        UiRect& to = Box(canvas, "To", 400, 900, 300, 200);
        to.SetPivot({1, 0.35f});
        to.SetLocalRotation(c.parentRotation);
        to.SetLocalScale(c.parentScale);
        UiRect& child = Box(from.Owner(), "Child", 40, 50, 120, 90);
        child.SetLocalRotation(-53.19f);
        // A stretched child's size depends on its parent's, 500 x 600 before the move and 300 x
        // 200 after, so keeping the corners in place means the size delta has to change.
        if (c.stretchedChild) child.SetAnchors({0, 0}, {1, 1});

        const std::array<Vec3, 4> before = child.WorldCorners();
        const float rotation = child.Rotation();
        child.SetParent(&to);
        EXPECT_EQ(child.Owner().Parent(), &to.Owner());
        const std::array<Vec3, 4> after = child.WorldCorners();
        for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i], 2e-3f);
        // Compared as plain numbers, so an angle off by a full turn would fail. The child starts
        // at 10 - 53.19 = -43.19 degrees; under the parent at -26.59 its local rotation must
        // become -16.6.
        EXPECT_NEAR(child.Rotation(), rotation, EPS);

        // Moving the new parent now carries the child along.
        const Vec3 placed = child.Position();
        // The anchored position is measured along the canvas's axes, so the parent's own rotation
        // and scale don't alter the shift of 10.
        to.SetAnchoredPosition(to.AnchoredPosition() + Vec2{10, 0});
        ExpectNear(child.Position(), placed + Vec3{10, 0, 0});
        canvas.Destroy();
        engine->Step();
    }
}

TEST_F(UiTest, ReparentingWithoutKeepingWorldKeepsLocalValues) {
    SceneObject& canvas = MakeCanvas();
    UiRect& a = Box(canvas, "A", 0, 0, 100, 100);
    UiRect& b = Box(canvas, "B", 500, 500, 100, 100);
    UiRect& item = Box(a.Owner(), "Item", 10, 10, 20, 20);
    // With false the anchored position is kept instead of the place on screen, so the item jumps
    // to 500 + 10 on both axes.
    item.SetParent(&b, false);
    ExpectNear(item.AnchoredPosition(), {10, 10});
    ExpectNear(item.Position().xy(), {510, 510});
}

TEST_F(UiTest, SiblingOrderFollowsTheCalls) {
    SceneObject& canvas = MakeCanvas();
    UiRect& a = Box(canvas, "A", 0, 0, 10, 10);
    UiRect& b = Box(canvas, "B", 0, 0, 10, 10);
    UiRect& c = Box(canvas, "C", 0, 0, 10, 10);
    // The order goes from A, B, C to C, A, B, and the later SetAsLastSibling makes it C, B, A.
    c.SetAsFirstSibling();
    EXPECT_EQ(c.SiblingIndex(), 0);
    EXPECT_EQ(a.SiblingIndex(), 1);
    a.SetAsLastSibling();
    EXPECT_EQ(b.SiblingIndex(), 1);
    EXPECT_EQ(a.SiblingIndex(), 2);
}

TEST_F(UiTest, AParentChangedBehindTheRectIsSeenByTheNextFrame) {
    SceneObject& canvas = MakeCanvas();
    UiRect& a = Box(canvas, "A", 0, 0, 100, 100);
    UiRect& b = Box(canvas, "B", 500, 500, 100, 100);
    UiRect& item = Box(a.Owner(), "Item", 10, 10, 20, 20);
    // Reading the position before the change matters: a placement remembered from this call would
    // show up as a stale (10, 10) below.
    ExpectNear(item.Position().xy(), {10, 10});
    item.Owner().SetParent(&b.Owner());            // not through the UiRect
    ExpectNear(item.Position().xy(), {510, 510});  // the direct parent is checked at once
    engine->Step();
    ExpectNear(item.Position().xy(), {510, 510});
}

}  // namespace
}  // namespace engine::ui
