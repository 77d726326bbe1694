// The drawing surface and the scoring, with real pointer events in the game scene (stage 1: its
// answer area is the box (452.9, 588.6)-(802.6, 1250.2); the surface spans y 540 to 1700).
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/scenes/game_test_world.h"

namespace {

using engine::ui::Vec2;
using game::stage::DrawResult;
using game::stage::LineDrawer;

// The callback captures this, so a Recorded must stay where it was built: a copy or a move would
// leave the subscription writing into the old object. It hears only strokes that end after its
// construction, so each test makes it before the first press.
struct Recorded {
    std::vector<DrawResult> results;
    engine::rx::Subscription sub;
    explicit Recorded(LineDrawer& d) {
        sub = d.OnDrawEnd().Subscribe([this](const DrawResult& r) { results.push_back(r); });
    }
};

TEST(LineDrawer, StrokeSummaries) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    world.StartGame();
    Recorded rec(*LineDrawer::Singleton.Get());
    auto& events = world.Ui().Events();
    // Each event gets a frame of its own, so the drawer meets the samples one by one, in order.
    // The positions go in as given, with no conversion on the way.
    auto push = [&](engine::ui::PointerAction a, Vec2 p) {
        events.Push({.action = a, .pointerId = 0, .position = p, .scrollDelta = {}});
        world.Engine().Step();
    };
    using engine::ui::PointerAction;
    struct Case {
        const char* name;
        std::vector<std::pair<PointerAction, Vec2>> samples;
        DrawResult expected;
    };
    // The release is a sample too, which is why a tap counts 2. In the straight stroke the steps
    // are 100 down, then 30 across and 40 down (length 50), then 0 at the release: 150 in all. Its
    // box runs from x 600 to 630 and from y 700 to 840, so 30 by 140. The third stroke stays on
    // the surface, but x 200 is left of the area's edge at 452.9, so nothing is correct.
    const std::vector<Case> cases = {
        {"a tap inside the area",
         {{PointerAction::Down, {600, 900}}, {PointerAction::Up, {600, 900}}},
         {.TotalCount = 2, .CorrectCount = 2, .Distance = 0, .RectWidth = 0, .RectHeight = 0}},
        {"a straight stroke on the area",
         {{PointerAction::Down, {600, 700}},
          {PointerAction::Move, {600, 800}},
          {PointerAction::Move, {630, 840}},
          {PointerAction::Up, {630, 840}}},
         {.TotalCount = 4, .CorrectCount = 4, .Distance = 150, .RectWidth = 30, .RectHeight = 140}},
        {"never touching the area",
         {{PointerAction::Down, {100, 1400}},
          {PointerAction::Move, {200, 1400}},
          {PointerAction::Up, {200, 1400}}},
         {.TotalCount = 3, .CorrectCount = 0, .Distance = 100, .RectWidth = 100, .RectHeight = 0}},
        // Down at 600,900, out below the surface (dropped), back in: the step from the last sample
        // before the exit counts straight, 600,900 -> 700,900.
        {"leaving and coming back",
         {{PointerAction::Down, {600, 900}},
          {PointerAction::Move, {600, 300}},
          {PointerAction::Move, {650, 200}},
          {PointerAction::Move, {700, 900}},
          {PointerAction::Up, {700, 900}}},
         {.TotalCount = 3, .CorrectCount = 3, .Distance = 100, .RectWidth = 100, .RectHeight = 0}},
    };
    // One world serves all the cases, so the results are emptied before each stroke, and a count
    // left over from one case would show up in the next.
    for (const Case& c : cases) {
        rec.results.clear();
        for (const auto& [a, p] : c.samples) push(a, p);
        // The result comes a frame after the release. The second frame would also reveal a stroke
        // published twice.
        world.Engine().StepFrames(2);
        // This has to be an ASSERT, since the next line reads element 0.
        ASSERT_EQ(rec.results.size(), 1u) << c.name;
        const DrawResult& r = rec.results[0];
        EXPECT_EQ(r.TotalCount, c.expected.TotalCount) << c.name;
        EXPECT_EQ(r.CorrectCount, c.expected.CorrectCount) << c.name;
        EXPECT_NEAR(r.Distance, c.expected.Distance, 0.01) << c.name;
        EXPECT_NEAR(r.RectWidth, c.expected.RectWidth, 0.01) << c.name;
        EXPECT_NEAR(r.RectHeight, c.expected.RectHeight, 0.01) << c.name;
    }
}

TEST(LineDrawer, AReleaseOutsideTheSurfaceOverTheAreaStillCounts) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    world.StartGame();
    LineDrawer& drawer = *LineDrawer::Singleton.Get();
    // The surface shrunk to y 540..1100, so that the top of stage 1's area lies outside it.
    drawer.GetComponent<engine::ui::UiRect>()->SetSizeDelta({1080, 560});
    Recorded rec(drawer);
    // The last point, y 1200, is below the shrunk surface (1100) but still on the answer area,
    // which reaches 1250.2.
    world.Pointer().Stroke({{600, 900}, {600, 1000}, {600, 1200}});
    world.Engine().StepFrames(2);
    ASSERT_EQ(rec.results.size(), 1u);
    const DrawResult& r = rec.results[0];
    EXPECT_EQ(r.TotalCount, 2);  // no sample outside, none at the release
    // The two samples at y 900 and 1000 are correct, and the release over the area adds one more
    // without adding to TotalCount. CorrectCount can therefore exceed TotalCount, and scoring must
    // cope with a share above 1.
    EXPECT_EQ(r.CorrectCount, 3);
    // Just the step from 900 to 1000 counts; the 200 down to the release point adds neither
    // distance nor height.
    EXPECT_NEAR(r.Distance, 100, 0.01);
    EXPECT_NEAR(r.RectHeight, 100, 0.01);
}

TEST(LineDrawer, PublishesOneFrameAfterTheReleaseAndLogsTheResult) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    world.StartGame();
    Recorded rec(*LineDrawer::Singleton.Get());
    engine::LogCapture log;
    world.Pointer().Tap({600, 900});
    // The tap's own frames end without a result; exactly one more step brings it.
    EXPECT_TRUE(rec.results.empty());
    world.Engine().Step();
    ASSERT_EQ(rec.results.size(), 1u);
    EXPECT_TRUE(
        log.Contains("draw result:DrawResult instance: { TotalCount: 2, CorrectCount: 2, Distance: 0, "
                     "RectWidth: 0, RectHeight: 0 }"));
    EXPECT_EQ(LineDrawer::Singleton->_lineRenderer->PositionCount(), 0);  // the drawn line is cleared
}

TEST(StageManager, IsSuccessAcceptsTheBorderAndRangeEndsAndNothingBeyond) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    auto& m = world.StartGame();
    game::stage::ImageSet& set = *m.CurrentImageSet();
    // These ranges replace the ones of the live image set, so the cases don't depend on the
    // stage's own data. They last as long as this world.
    set.DistanceRange = {.Max = 500, .Min = 100};
    set.WidthRange = {.Max = 200, .Min = 0};
    set.HeightRange = {.Max = 300, .Min = 50};
    // The baseline passes every check, with its share right on the limit: 8 / 10 = 0.8.
    const DrawResult ok{
        .TotalCount = 10, .CorrectCount = 8, .Distance = 300, .RectWidth = 100, .RectHeight = 100};
    struct Case {
        const char* name;
        DrawResult r;
        bool pass;
    };
    // Changes a copy of the baseline, so a case that fails does so for the changed field alone.
    auto with = [&](auto change) {
        DrawResult r = ok;
        change(r);
        return r;
    };
    // 7999 / 10000 = 0.7999 is refused, while 11 / 10 = 1.1 passes because the share has no upper
    // limit. The tap has a full share of 2 / 2 but fails on distance (0 is under 100) and on
    // height (0 is under 50).
    const Case cases[] = {
        {"exactly 0.8 on the area", ok, true},
        {"just under 0.8", with([](DrawResult& r) { r.TotalCount = 10000, r.CorrectCount = 7999; }), false},
        {"more correct than samples", with([](DrawResult& r) { r.CorrectCount = 11; }), true},
        {"distance at its minimum", with([](DrawResult& r) { r.Distance = 100; }), true},
        {"distance at its maximum", with([](DrawResult& r) { r.Distance = 500; }), true},
        {"distance just above", with([](DrawResult& r) { r.Distance = 500.01f; }), false},
        {"width 0 at a minimum of 0", with([](DrawResult& r) { r.RectWidth = 0; }), true},
        {"width just above", with([](DrawResult& r) { r.RectWidth = 200.01f; }), false},
        {"height at its minimum", with([](DrawResult& r) { r.RectHeight = 50; }), true},
        {"height just below", with([](DrawResult& r) { r.RectHeight = 49.99f; }), false},
        {"a tap",
         {.TotalCount = 2, .CorrectCount = 2, .Distance = 0, .RectWidth = 0, .RectHeight = 0},
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(m.IsSuccess(set, c.r), c.pass) << c.name;
}

}  // namespace
