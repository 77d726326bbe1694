// The strokes the tools draw: a hand that wobbles near the line at an uneven pace, and the wrong
// shapes, played into the real game scene, each refused for the reason it stands for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/stage/line_drawer.h"
#include "tests/game/scenes/game_test_world.h"

namespace stroke_path_test {

using engine::ui::Vec2;
using game::scenes::StrokeKind;

float DistanceToPolyline(Vec2 p, const std::vector<Vec2>& line) {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Vec2 a = line[i - 1], ab = line[i] - a;
        const float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
        best = std::min(best, engine::ui::Distance(p, a + ab * t));
    }
    return best;
}

TEST(HandDrawn, StaysNearTheLineAtAnUnevenPaceAndRepeatsForItsSeed) {
    const std::vector<Vec2> line{{200, 800}, {500, 800}, {500, 1200}};  // a corner, as a handle has
    const game::scenes::HandStyle style;
    const auto a = game::scenes::HandDrawn(line, 7, style);
    EXPECT_EQ(a, game::scenes::HandDrawn(line, 7, style));
    EXPECT_NE(a, game::scenes::HandDrawn(line, 8, style));
    ASSERT_GE(a.size(), 30u);
    float farthest = 0, shortest = 1e9f, longest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        farthest = std::max(farthest, DistanceToPolyline(a[i], line));
        if (i == 0) continue;
        const float step = engine::ui::Distance(a[i - 1], a[i]);
        shortest = std::min(shortest, step);
        longest = std::max(longest, step);
    }
    EXPECT_LE(farthest, style.wobble + style.jitter * 1.5f);
    EXPECT_GT(farthest, 1.0f);  // it does wobble
    EXPECT_GT(longest, 2.5f * shortest);
    EXPECT_LE(longest, style.fastest * 1.4f);
    EXPECT_LE(engine::ui::Distance(a.front(), line.front()), style.wobble + style.jitter * 1.5f);
    EXPECT_LE(engine::ui::Distance(a.back(), line.back()), style.wobble + style.jitter * 1.5f);
}

// Stage 1's string is a long curve; stage 74's pole is straight, with a width range of 0 to 40.
TEST(StrokeShapes, HandAnswersSolveAndEachWrongShapeIsRefusedForItsReason) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    game::stage::StageManager& m = world.StartGame();
    game::stage::DrawResult last;
    int results = 0;
    auto sub = game::stage::LineDrawer::Singleton->OnDrawEnd().Subscribe([&](const game::stage::DrawResult& r) {
        last = r;
        ++results;
    });
    for (const int id : {1, 74}) {
        SCOPED_TRACE("stage " + std::to_string(id));
        const game::stage::StageDefinition& stage = world.Stage(id);
        ASSERT_EQ(stage.id, id);
        auto play = [&](const game::scenes::Stroke& s) {
            m.stageDebug = true;
            m.stageId = id;
            m.Init(1);
            const int before = results;
            world.Draw(s.points);
            EXPECT_EQ(results, before + 1) << s.name;
            return m.isSucceeded;
        };
        const auto hands = game::scenes::HandAnswers(stage);
        ASSERT_EQ(hands.size(), 8u);
        for (const auto& h : hands) EXPECT_TRUE(play(h)) << h.name << ": " << last.ToString();

        int moved = 0;
        for (const auto& w : game::scenes::WrongStrokes(stage)) {
            EXPECT_FALSE(play(w)) << w.name << ": " << last.ToString();
            switch (w.kind) {
                case StrokeKind::Dot:  // on the part: refused for its size alone
                    EXPECT_GE(last.CorrectCount, last.TotalCount) << w.name;
                    EXPECT_LT(last.Distance, 10) << w.name;
                    break;
                case StrokeKind::ZigZag:  // over the picture and through the part
                    EXPECT_GT(last.CorrectCount, 0) << w.name;
                    EXPECT_LT(last.CorrectCount, last.TotalCount) << w.name;
                    EXPECT_GT(std::max(last.RectWidth, last.RectHeight), 800) << w.name;
                    break;
                case StrokeKind::Moved:  // the answer's own shape, just off the area
                    ++moved;
                    EXPECT_EQ(last.CorrectCount, 0) << w.name;
                    EXPECT_TRUE(stage.distanceRange.min <= last.Distance && last.Distance <= stage.distanceRange.max)
                        << w.name;
                    break;
                case StrokeKind::TooLong:  // on the part, about three times the answer's length
                    EXPECT_GE(last.CorrectRate(), 0.8f) << w.name;
                    EXPECT_GT(last.Distance, stage.distanceRange.max) << w.name;
                    break;
                default:
                    ADD_FAILURE() << w.name << " is not a wrong shape";
            }
        }
        EXPECT_GE(moved, 2);
    }
    sub.Dispose();
}

}  // namespace stroke_path_test
