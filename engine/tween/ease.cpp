// The curves are the widely used Penner equations, with the usual constants: Back overshoots by
// 1.70158 (about 10 %), InOutBack by 1.70158 × 1.525, Elastic has a period of 0.3 of the duration.
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

namespace engine::tween {
namespace {

// Turns a tween's clamped time into progress with one formula per ease, and converts eases to and
// from their names. The functions keep no state between calls, so the result depends on the
// arguments alone. The three bounce eases share one helper, which the In and InOut forms mirror or
// halve. Both name conversions rely on one table indexed by the enum's value.
constexpr float BACK = 1.70158f;
constexpr float BACK_IN_OUT = BACK * 1.525f;
constexpr float PI = std::numbers::pi_v<float>;

// Small powers by hand: powf is a tenth of a tween's frame cost otherwise.
constexpr float Sq(float x) {
    return x * x;
}
constexpr float Cube(float x) {
    return x * x * x;
}

// Four parabolas of equal steepness, each shifted to its own low point, with the added constant as
// the height there. Since n equals d * d, neighbouring pieces meet at exactly 1, so changing one
// constant alone breaks the joins. For t = 0.5 the second piece gives 7.5625 * 0.04545² + 0.75,
// about 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Must list the names in the order of the enumerators in ease.h: ToString indexes it by value and
// ParseEase casts the index back.
constexpr const char* NAMES[] = {
    "Linear",     "InSine",       "OutSine",    "InOutSine", "InQuad",      "OutQuad",   "InOutQuad",
    "InCubic",    "OutCubic",     "InOutCubic", "InBack",    "OutBack",     "InOutBack", "InElastic",
    "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The ends are exact for every curve, whatever rounding the formulas do on the way.
    if (t == 0.0f || t == 1.0f) return t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - Sq(-2 * t + 2) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - Cube(1 - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - Cube(-2 * t + 2) / 2;
        case Ease::InBack:
            // The square term outweighs the cube at first, so progress goes negative: t = 0.5
            // gives about -0.088.
            return (BACK + 1) * t * t * t - BACK * t * t;
        case Ease::OutBack:
            return 1 + (BACK + 1) * Cube(t - 1) + BACK * Sq(t - 1);
        case Ease::InOutBack:
            return t < 0.5f ? (Sq(2 * t) * ((BACK_IN_OUT + 1) * 2 * t - BACK_IN_OUT)) / 2
                            : (Sq(2 * t - 2) * ((BACK_IN_OUT + 1) * (t * 2 - 2) + BACK_IN_OUT) + 2) / 2;
        case Ease::InElastic:
            // At t = 0 this formula alone would give about -0.0005, which is why the ends return
            // early above.
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * PI / 3));
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * PI / 3)) + 1;
        case Ease::InOutElastic: {
            constexpr float c = 2 * PI / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height: t = 0.25 gives (1 -
            // 0.7656) / 2, about 0.117.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no enumerator, which then behaves as Linear.
    return t;
}

const char* ToString(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    return i < std::size(NAMES) ? NAMES[i] : "?";
}

// The match is exact, including case. On failure out keeps its old value; name must not be null,
// as strcmp reads it.
bool ParseEase(const char* name, Ease& out) {
    for (std::size_t i = 0; i < std::size(NAMES); ++i) {
        if (std::strcmp(NAMES[i], name) == 0) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

}  // namespace engine::tween
