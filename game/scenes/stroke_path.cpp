// The wrong strokes are placed from the stage's own layout: the dots and the zig-zags go through
// the middle of the answer line, so they are refused for their size and not merely for missing
// the area, and the moved shape looks for the nearest room off the area, so it fails on the area
// whatever the stage's layout. The random numbers are our own (splitmix64), not the standard
// library's distributions, whose results differ between library versions: a stage that validates
// here validates the same everywhere.
#include "game/scenes/stroke_path.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/stage/answer_area.h"
#include "game/stage/stage_layout.h"

namespace game::scenes {

namespace {

using engine::ui::Vec2;

constexpr float PI = 3.14159265f;

// Where a stroke still reaches the drawing surface (it spans x 0..1080, y 540..1700), a little in.
constexpr float SURFACE_LEFT = 10, SURFACE_RIGHT = game::stage::CANVAS_WIDTH - 10;
constexpr float SURFACE_BOTTOM = 560, SURFACE_TOP = 1690;

class Random {
public:
    explicit Random(std::uint64_t seed) : _state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 40) / 16777216.0f; }

private:
    std::uint64_t _state;
};

// A polyline looked up by arc length.
class Walk {
public:
    explicit Walk(const std::vector<Vec2>& line) : _line(line) {
        _at.push_back(0);
        for (std::size_t i = 1; i < line.size(); ++i)
            _at.push_back(_at.back() + engine::ui::Distance(line[i - 1], line[i]));
    }
    float Length() const { return _at.back(); }
    Vec2 At(float s) const {
        s = std::clamp(s, 0.0f, Length());
        const auto it = std::upper_bound(_at.begin(), _at.end(), s);
        if (it == _at.end()) return _line.back();
        const std::size_t i = static_cast<std::size_t>(std::distance(_at.begin(), it));
        const float len = _at[i] - _at[i - 1];
        return len > 0 ? engine::ui::Lerp(_line[i - 1], _line[i], (s - _at[i - 1]) / len) : _line[i];
    }

private:
    const std::vector<Vec2>& _line;
    std::vector<float> _at;  // arc length at each point
};

bool OnSurfaceOffArea(const std::vector<Vec2>& points, const std::vector<Vec2>& area) {
    for (const Vec2& p : points) {
        if (p.x < SURFACE_LEFT || p.x > SURFACE_RIGHT || p.y < SURFACE_BOTTOM || p.y > SURFACE_TOP) return false;
        if (game::stage::PolygonContains(area, p)) return false;
    }
    return true;
}

// The shape moved along `direction` by the least whole multiple of 10 units that takes every
// point off the area; empty when it leaves the surface first.
std::vector<Vec2> MovedOffArea(const std::vector<Vec2>& points, const std::vector<Vec2>& area, Vec2 direction) {
    for (float r = 10; r <= 1400; r += 10) {
        std::vector<Vec2> moved;
        for (const Vec2& p : points) moved.push_back(p + direction * r);
        if (OnSurfaceOffArea(moved, area)) return moved;
        bool anyOnSurface = false;
        for (const Vec2& p : moved)
            anyOnSurface |= p.x >= SURFACE_LEFT && p.x <= SURFACE_RIGHT && p.y >= SURFACE_BOTTOM && p.y <= SURFACE_TOP;
        if (!anyOnSurface) break;
    }
    return {};
}

// The middle of the part: halfway along the answer line, else the middle of the area's box.
Vec2 PartMiddle(const game::stage::StageDefinition& stage) {
    if (stage.answerLine.size() >= 2) {
        const Walk walk(stage.answerLine);
        return walk.At(walk.Length() / 2);
    }
    if (stage.answerLine.size() == 1) return stage.answerLine.front();
    Vec2 lo = stage.answerArea.front(), hi = lo;
    for (const Vec2& p : stage.answerArea) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return (lo + hi) / 2;
}

// Sixteen legs across the picture box through `through`, swinging `reach` units to each side of it
// (kept inside the box). Across: left to right, swinging up and down; else top to bottom.
std::vector<Vec2> ZigZag(Vec2 through, bool across, float reach) {
    const engine::ui::Rect box = game::stage::PICTURE_BOX;
    constexpr int LEGS = 16;
    constexpr float INSET = 30;
    std::vector<Vec2> out;
    for (int i = 0; i <= LEGS; ++i) {
        const float f = static_cast<float>(i) / LEGS;
        const float side = i % 2 == 0 ? -reach : reach;
        if (across) {
            const float y = std::clamp(through.y + side, box.y + INSET, box.y + box.height - INSET);
            out.push_back({box.x + INSET + f * (box.width - 2 * INSET), y});
        } else {
            const float x = std::clamp(through.x + side, box.x + INSET, box.x + box.width - INSET);
            out.push_back({x, box.y + box.height - INSET - f * (box.height - 2 * INSET)});
        }
    }
    return out;
}

std::uint64_t StageSeed(const game::stage::StageDefinition& stage, int trial) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(stage.id)) << 16) ^
           static_cast<std::uint64_t>(trial) ^ (0xD1F0ull << 40);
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

std::vector<Vec2> HandDrawn(const std::vector<Vec2>& polyline, std::uint64_t seed, const HandStyle& style) {
    if (polyline.empty()) return {};
    const Walk walk(polyline);
    const float length = walk.Length();
    if (length <= 0) return {polyline.front()};
    Random random(seed);
    // The drift: three slow waves along the line, weights summing to one, so it never passes
    // `wobble`; wavelengths of 90 to 360 units are a hand's, not a tremor's.
    float wavelength[3], phase[3], weight[3], total = 0;
    for (int k = 0; k < 3; ++k) {
        wavelength[k] = random.Uniform(90, 360);
        phase[k] = random.Uniform(0, 2 * PI);
        weight[k] = random.Uniform(0.5f, 1);
        total += weight[k];
    }
    auto drift = [&](float s) {
        float d = 0;
        for (int k = 0; k < 3; ++k) d += weight[k] / total * std::sin(2 * PI * s / wavelength[k] + phase[k]);
        return style.wobble * d;
    };
    // The pace: up from the slowest at the pen's landing to a peak midway and down again to the
    // lift, with a swell of up to 30 % on top that comes and goes once or twice along the way.
    const float peak = random.Uniform(0.75f, 1.0f) * style.fastest;
    const float swells = random.Uniform(1.0f, 2.5f), swellPhase = random.Uniform(0, 2 * PI);
    auto pace = [&](float s) {
        const float u = s / length;
        const float base = style.slowest + (peak - style.slowest) * std::sin(PI * u);
        return std::max(style.slowest * 0.75f, base * (1 + 0.3f * std::sin(2 * PI * swells * u + swellPhase)));
    };
    Vec2 normal{0, 1};
    auto sample = [&](float s) {
        // The side the pen drifts to, from the line's direction over 16 units around s; where the
        // line turns straight back there is none, and the last one holds.
        const Vec2 along = walk.At(s + 8) - walk.At(s - 8);
        if (const float n = along.Length(); n > 1e-3f) normal = Vec2{-along.y, along.x} / n;
        const Vec2 shake{random.Uniform(-style.jitter, style.jitter), random.Uniform(-style.jitter, style.jitter)};
        return walk.At(s) + normal * drift(s) + shake;
    };
    std::vector<Vec2> out{sample(0)};
    for (float s = pace(0); s < length - 0.5f * style.slowest; s += pace(s)) out.push_back(sample(s));
    out.push_back(sample(length));
    return out;
}

Stroke AnswerStroke(const game::stage::StageDefinition& stage) {
    return {StrokeKind::Answer, "answer", Resample(stage.answerLine, 14.0f)};
}

std::vector<Stroke> HandAnswers(const game::stage::StageDefinition& stage, int trials) {
    std::vector<Stroke> out;
    for (int k = 0; k < trials; ++k)
        out.push_back({StrokeKind::Hand, "hand " + std::to_string(k + 1), HandDrawn(stage.answerLine, StageSeed(stage, k))});
    return out;
}

std::vector<Stroke> WrongStrokes(const game::stage::StageDefinition& stage) {
    std::vector<Stroke> out;
    const Vec2 middle = PartMiddle(stage);
    out.push_back({StrokeKind::Dot, "tap", {middle}});
    out.push_back({StrokeKind::Dot, "tiny stroke", {middle, middle + Vec2{2, 1}, middle + Vec2{4, -1}, middle + Vec2{5, 2}}});

    // A quick scribble: it swings 220 units to each side of the part, faster than a careful line.
    const HandStyle scribbling{.wobble = 4, .jitter = 1.5f, .slowest = 10, .fastest = 40};
    out.push_back({StrokeKind::ZigZag, "zig-zag across", HandDrawn(ZigZag(middle, true, 220), StageSeed(stage, 100), scribbling)});
    out.push_back({StrokeKind::ZigZag, "zig-zag down", HandDrawn(ZigZag(middle, false, 220), StageSeed(stage, 101), scribbling)});

    if (stage.answerLine.size() < 2) return out;
    const std::vector<Vec2> hand = HandDrawn(stage.answerLine, StageSeed(stage, 0));
    const char* directions[8] = {"right", "up-right", "up", "up-left", "left", "down-left", "down", "down-right"};
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * PI / 4;
        if (auto moved = MovedOffArea(hand, stage.answerArea, {std::cos(a), std::sin(a)}); !moved.empty())
            out.push_back({StrokeKind::Moved, std::string("moved ") + directions[k], std::move(moved)});
    }

    std::vector<Vec2> thrice = stage.answerLine;
    thrice.insert(thrice.end(), std::next(stage.answerLine.rbegin()), stage.answerLine.rend());
    thrice.insert(thrice.end(), std::next(stage.answerLine.begin()), stage.answerLine.end());
    out.push_back({StrokeKind::TooLong, "three times as long", HandDrawn(thrice, StageSeed(stage, 200))});
    return out;
}

}  // namespace game::scenes
