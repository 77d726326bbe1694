#include "engine/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using testing::UiTest;

// A 500 x 500 view at the screen's lower-left with a 500 x 2000 list whose top rests on the
// view's top edge; only the vertical axis scrolls. Frames are 1/60 s.
struct ScrollViewTest : UiTest {
    SceneObject& canvas = MakeCanvas();
    UiRect& view = ImageBox(canvas, "View", 0, 0, 500, 500);
    UiRect& list = MakeList();
    ScrollView& scroll = MakeScroll();

    UiRect& MakeList() {
        UiRect& r = Box(view.Owner(), "List", 0, 0, 500, 2000);
        r.SetAnchors({0, 1}, {0, 1});
        r.SetPivot({0, 1});
        r.SetAnchoredPosition({0, 0});
        return r;
    }
    ScrollView& MakeScroll() {
        ScrollView& s = view.Owner().AddComponent<ScrollView>();
        s.content = Handle<UiRect>(&list);
        s.horizontal = false;
        return s;
    }
    void Frames(int n) { engine->StepFrames(n); }
};

TEST_F(ScrollViewTest, InertiaSlowsByTheDecelerationRate) {
    scroll.movementType = ScrollView::Movement::Unrestricted;
    scroll.SetVelocity({0, 1000});
    struct Case {
        int frames;  // since the fling
        float velocity, position;
    };
    // v(t) = 1000 * 0.135^t, applied each frame before the frame's move.
    const Case cases[] = {{30, 367.423f, 310.654f}, {60, 135.0f, 424.796f}, {120, 18.225f, 482.143f}};
    int done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        Frames(c.frames - done);
        done = c.frames;
        EXPECT_NEAR(scroll.Velocity().y, c.velocity, 0.05f);
        EXPECT_NEAR(list.AnchoredPosition().y, c.position, 0.05f);
    }
    // Below 1 unit/s it stops: after 207 frames in all.
    Frames(207 - done);
    EXPECT_EQ(scroll.Velocity().y, 0.0f);
    const float rest = list.AnchoredPosition().y;
    Frames(10);
    EXPECT_EQ(list.AnchoredPosition().y, rest);
}

TEST_F(ScrollViewTest, ElasticEdgesSpringBackWithoutOvershoot) {
    list.SetAnchoredPosition({0, -120});  // pulled 120 below the top
    float previous = -120;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        const float y = list.AnchoredPosition().y;
        EXPECT_GE(y, previous);
        EXPECT_LE(y, 1e-3f);
        previous = y;
    }
    EXPECT_NEAR(list.AnchoredPosition().y, 0.0f, 1e-3f);
    EXPECT_EQ(scroll.Velocity().y, 0.0f);
}

TEST_F(ScrollViewTest, ClampedContentNeverLeavesItsBounds) {
    scroll.movementType = ScrollView::Movement::Clamped;
    scroll.SetVelocity({0, -3000});  // flung towards the top edge
    Frames(30);
    EXPECT_NEAR(list.AnchoredPosition().y, 0.0f, 1e-3f);
    scroll.SetVelocity({0, 100000});
    Frames(30);
    EXPECT_NEAR(list.AnchoredPosition().y, 1500.0f, 1e-2f);
}

TEST_F(ScrollViewTest, DragMovesTheContentAndStretchesPastTheEdge) {
    EventSystem& events = ui->Events();
    events.Process({PointerAction::Down, 0, {250, 250}, {}});
    events.Process({PointerAction::Move, 0, {250, 300}, {}});
    events.Process({PointerAction::Move, 0, {250, 350}, {}});
    EXPECT_TRUE(scroll.IsDragging());
    // The drag begins where the pointer passed the threshold; from there it moves one to one.
    EXPECT_NEAR(list.AnchoredPosition().y, 50.0f, 1e-3f);

    // Pulled 250 past the top: view * (1 - 1 / (1 + 0.55 * 250 / view)) of it shows.
    events.Process({PointerAction::Move, 0, {250, 50}, {}});
    EXPECT_NEAR(list.AnchoredPosition().y, -107.843f, 1e-2f);
    events.Process({PointerAction::Up, 0, {250, 50}, {}});
    EXPECT_FALSE(scroll.IsDragging());
    Frames(60);
    EXPECT_NEAR(list.AnchoredPosition().y, 0.0f, 1e-3f);
}

TEST_F(ScrollViewTest, AReleasedDragKeepsItsSpeed) {
    EventSystem& events = ui->Events();
    events.Process({PointerAction::Down, 0, {250, 100}, {}});
    for (int i = 1; i <= 10; ++i) {
        events.Push({PointerAction::Move, 0, {250, 100.0f + 20 * i}, {}});  // 20 px a frame: 1200/s
        Frames(1);
    }
    events.Push({PointerAction::Up, 0, {250, 300}, {}});
    Frames(1);
    const float speed = scroll.Velocity().y;
    EXPECT_GT(speed, 600.0f);
    EXPECT_LT(speed, 1200.0f);
    const float released = list.AnchoredPosition().y;
    Frames(30);
    EXPECT_GT(list.AnchoredPosition().y, released + 100.0f);
    EXPECT_LT(scroll.Velocity().y, speed);
}

TEST_F(ScrollViewTest, ShiftingTheContentLeavesDragAndSpeedAlone) {
    EventSystem& events = ui->Events();
    events.Process({PointerAction::Down, 0, {250, 100}, {}});
    for (int i = 1; i <= 6; ++i) {
        events.Push({PointerAction::Move, 0, {250, 100.0f + 20 * i}, {}});
        Frames(1);
    }
    const float speed = scroll.Velocity().y;
    const float before = list.AnchoredPosition().y;
    scroll.ShiftContent({0, 60});  // a row of 60 appeared above
    events.Push({PointerAction::Move, 0, {250, 240}, {}});
    Frames(1);
    EXPECT_NEAR(list.AnchoredPosition().y, before + 60 + 20, 1e-3f);  // the finger's 20, no jump back
    EXPECT_LT(scroll.Velocity().y, speed * 1.5f);                     // no spike from the shift
}

TEST_F(ScrollViewTest, TheWheelScrollsBySensitivitySteps) {
    scroll.movementType = ScrollView::Movement::Clamped;
    ui->Events().Process({PointerAction::Scroll, MOUSE_POINTER, {250, 250}, {0, -3}});  // towards the user
    EXPECT_NEAR(list.AnchoredPosition().y, 3 * scroll.scrollSensitivity, 1e-3f);
    ui->Events().Process({PointerAction::Scroll, MOUSE_POINTER, {250, 250}, {0, 10}});
    EXPECT_NEAR(list.AnchoredPosition().y, 0.0f, 1e-3f);  // clamped at the top
}

TEST_F(ScrollViewTest, NormalizedPositionRunsFromBottomToTop) {
    std::vector<float> pushed;
    rx::Subscription sub = scroll.ValueChanged().Subscribe([&](Vec2 v) { pushed.push_back(v.y); });
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
    scroll.SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(list.AnchoredPosition().y, 1500.0f, 1e-2f);
    scroll.SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(list.AnchoredPosition().y, 1125.0f, 1e-2f);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.25f, 1e-5f);
    Frames(1);
    ASSERT_FALSE(pushed.empty());
    EXPECT_NEAR(pushed.back(), 0.25f, 1e-5f);
    const std::size_t count = pushed.size();
    Frames(3);  // nothing moves, nothing more is pushed
    EXPECT_EQ(pushed.size(), count);
}

}  // namespace
}  // namespace engine::ui
