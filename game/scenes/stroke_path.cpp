// The wrong strokes are placed by looking for room: the scribble and the moved answer shape try
// offsets around the picture until every point lies outside the answer area (and on the screen),
// so they fail on the area whatever the stage's layout.
#include "game/scenes/stroke_path.h"

#include <algorithm>
#include <cmath>

#include "game/stage/answer_area.h"
#include "game/stage/stage_layout.h"

namespace game::scenes {

namespace {

using engine::ui::Vec2;

float Length(const std::vector<Vec2>& line) {
    float d = 0;
    for (std::size_t i = 1; i < line.size(); ++i) d += engine::ui::Distance(line[i - 1], line[i]);
    return d;
}

bool AllOutside(const std::vector<Vec2>& points, const std::vector<Vec2>& area) {
    for (const Vec2& p : points) {
        if (p.x < 10 || p.x > game::stage::CANVAS_WIDTH - 10) return false;
        if (p.y < 560 || p.y > 1690) return false;  // stay on the drawing surface
        if (game::stage::PolygonContains(area, p)) return false;
    }
    return true;
}

// The first offset of a ring of candidates that takes every point off the area.
std::vector<Vec2> MovedOffArea(const std::vector<Vec2>& points, const std::vector<Vec2>& area) {
    for (float r = 150; r <= 1200; r += 50) {
        for (int k = 0; k < 16; ++k) {
            const float a = static_cast<float>(k) * 3.14159265f / 8;
            const Vec2 off{r * std::cos(a), r * std::sin(a)};
            std::vector<Vec2> moved;
            for (const Vec2& p : points) moved.push_back(p + off);
            if (AllOutside(moved, area)) return moved;
        }
    }
    return {};
}

}  // namespace

std::vector<Vec2> Resample(const std::vector<Vec2>& polyline, float step) {
    std::vector<Vec2> out;
    if (polyline.empty()) return out;
    out.push_back(polyline.front());
    float carry = 0;
    for (std::size_t i = 1; i < polyline.size(); ++i) {
        const Vec2 a = polyline[i - 1], b = polyline[i];
        const float len = engine::ui::Distance(a, b);
        float t = step - carry;
        while (t < len) {
            out.push_back(engine::ui::Lerp(a, b, t / len));
            t += step;
        }
        carry = len - (t - step);
    }
    if (out.back() != polyline.back()) out.push_back(polyline.back());
    return out;
}

Stroke AnswerStroke(const game::stage::StageDefinition& stage) {
    return {"answer", Resample(stage.answerLine, 14.0f)};
}

std::vector<Stroke> WrongStrokes(const game::stage::StageDefinition& stage) {
    std::vector<Stroke> out;
    const engine::ui::Rect box = game::stage::PICTURE_BOX;
    out.push_back({"tap", {box.Center(), box.Center()}});

    std::vector<Vec2> scribble;
    for (int i = 0; i <= 40; ++i) {
        const float t = static_cast<float>(i) / 40;
        scribble.push_back({box.Center().x + 90 * std::sin(t * 19), box.Center().y + 90 * std::cos(t * 13)});
    }
    if (auto moved = MovedOffArea(scribble, stage.answerArea); !moved.empty())
        out.push_back({"scribble elsewhere", Resample(moved, 14.0f)});

    if (stage.answerLine.size() >= 2) {
        if (auto moved = MovedOffArea(stage.answerLine, stage.answerArea); !moved.empty())
            out.push_back({"right shape, wrong place", Resample(moved, 14.0f)});
        // Back and forth over the part until the path is well past the longest accepted.
        std::vector<Vec2> longStroke = stage.answerLine;
        std::vector<Vec2> back(stage.answerLine.rbegin(), stage.answerLine.rend());
        while (Length(longStroke) < stage.distanceRange.max * 1.6f) {
            longStroke.insert(longStroke.end(), back.begin() + 1, back.end());
            std::reverse(back.begin(), back.end());
        }
        out.push_back({"far too long", Resample(longStroke, 14.0f)});
    }
    return out;
}

}  // namespace game::scenes
