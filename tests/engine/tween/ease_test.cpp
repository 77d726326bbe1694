/*
 * Checks the easing curves at points worked out by hand, then holds each curve in ALL to the same
 * rules: exact ends, clamped time, and a name that parses back to the same value.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

using namespace engine::tween;

namespace {

// The rules test loops over this list, so a new curve is covered only once it is added here.
constexpr Ease ALL[] = {
    Ease::Linear,       Ease::InSine,    Ease::OutSine,   Ease::InOutSine,   Ease::InQuad,
    Ease::OutQuad,      Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,    Ease::InOutCubic,
    Ease::InBack,       Ease::OutBack,   Ease::InOutBack, Ease::InElastic,   Ease::OutElastic,
    Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce, Ease::InOutBounce,
};

TEST(Ease, PassesThroughKnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // For example, InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and InSine at 0.5 is 1 - cos(45
    // degrees) = 0.29289.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 0.5f, 0.29289f},
        {Ease::OutSine, 0.5f, 0.70711f},    {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},      {Ease::OutElastic, 0.1f, 1.25f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f);
    }
}

TEST(Ease, EveryEaseStartsAtZeroEndsAtOneAndClampsItsTime) {
    for (Ease e : ALL) {
        SCOPED_TRACE(ToString(e));
        EXPECT_EQ(Evaluate(e, 0), 0.0f);
        EXPECT_EQ(Evaluate(e, 1), 1.0f);
        EXPECT_EQ(Evaluate(e, -3), 0.0f);
        EXPECT_EQ(Evaluate(e, 7), 1.0f);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(ParseEase(ToString(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    // Left unset, since only the refusal is looked at.
    Ease unused;
    EXPECT_FALSE(ParseEase("OutWobble", unused));
}

}  // namespace
