// Eases: how a tween's normalised time (0..1) becomes its progress. In eases start slow, Out eases
// end slow, InOut do both; Back overshoots, Elastic springs, Bounce bounces at the end (Out) or the
// start (In). Every ease maps 0 to 0 and 1 to 1.
#pragma once

namespace engine::tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Progress at normalised time t (clamped to 0..1). Back and Elastic leave 0..1 on the way.
float Evaluate(Ease ease, float t);
const char* ToString(Ease ease);
// The ease named as ToString writes it ("OutQuad"); false when the name is not one.
bool ParseEase(const char* name, Ease& out);

}  // namespace engine::tween
