/*
 * Checks easing curves by calling Easing::Evaluate directly, with no tween or clock involved. One
 * shared list feeds the end-point and name tests, while separate tables hold exact mid-curve
 * values and the curves expected never to fall. Sampling loops cover what single points can't
 * show, such as overshoot. The last test goes from ease to name and back.
 */
#include <gtest/gtest.h>
#include "engine/tween/Ease.h"

namespace engine {
namespace {

// Kept by hand: an ease left out here is skipped by both the end-point test and the name test
// without any failure.
constexpr Ease AllEases[] = {
    Ease::Linear,    Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,     Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,     Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,      Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (Ease e : AllEases) {
        // Evaluate runs in a loop, so the trace is what tells which ease failed; it shows the
        // enum's number.
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(Easing::Evaluate(e, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(Easing::Evaluate(e, 1.0f), 1.0f, 1e-5f);
    }
}

TEST(Ease, MidpointsMatchTheStandardCurves) {
    struct Case { Ease ease; float t; float expected; };
    // Expected values come from the closed formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and
    // OutExpo at 0.5 is 1 - 2^-5 = 0.96875.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, BackOvershootsAndElasticOscillatesPastTheEnd) {
    float maxBack = 0.0f, maxElastic = 0.0f, minElastic = 1.0f;
    for (int i = 0; i <= 100; ++i) {
        const float t = i / 100.0f;
        maxBack = std::max(maxBack, Easing::Evaluate(Ease::OutBack, t));
        const float e = Easing::Evaluate(Ease::OutElastic, t);
        maxElastic = std::max(maxElastic, e);
        // Early samples are left out because the curve starts at 0, which would make the minimum
        // check pass without any swing.
        if (t > 0.2f) minElastic = std::min(minElastic, e);
    }
    EXPECT_GT(maxBack, 1.05f);
    EXPECT_GT(maxElastic, 1.1f);
    EXPECT_LT(minElastic, 1.0f);
    // A smaller overshoot pulls Back in.
    EXPECT_LT(Easing::Evaluate(Ease::OutBack, 0.5f, 0.5f), Easing::Evaluate(Ease::OutBack, 0.5f));
}

TEST(Ease, EasesAreMonotonicWhereTheyShouldBe) {
    // Back, Elastic and Bounce stay out of this list because they move backwards on purpose.
    const Ease monotonic[] = {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad,
                              Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic,
                              Ease::InExpo, Ease::OutExpo, Ease::InCirc, Ease::OutCirc, Ease::InOutCirc};
    for (Ease e : monotonic) {
        SCOPED_TRACE(static_cast<int>(e));
        float previous = 0.0f;
        for (int i = 1; i <= 200; ++i) {
            const float v = Easing::Evaluate(e, i / 200.0f);
            // The small slack absorbs float rounding where a curve is almost flat.
            EXPECT_GE(v, previous - 1e-6f);
            previous = v;
        }
    }
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    for (Ease e : AllEases) {
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(Easing::FromName(Easing::Name(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    // Starts at a different ease so the parse is visible. The lower-case name shows that case is
    // ignored, and the refused name must leave the last good value in place.
    Ease e = Ease::OutQuad;
    EXPECT_TRUE(Easing::FromName("inoutsine", e));
    EXPECT_EQ(e, Ease::InOutSine);
    EXPECT_FALSE(Easing::FromName("OutWobble", e));
    EXPECT_EQ(e, Ease::InOutSine);
}

} // namespace
} // namespace engine
