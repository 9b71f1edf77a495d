/*
 * Checks curve evaluation against values worked out by hand: between keys by Hermite
 * interpolation, outside them by the wrap modes. Keys are written as time, value, incoming tangent
 * and outgoing tangent.
 */
#include <cmath>
#include <limits>
#include <gtest/gtest.h>
#include "engine/core/AnimationCurve.h"

using namespace engine;

namespace {

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    // With a single key there is no segment to interpolate, so its value holds on both sides and
    // the tangents of 1 have no effect.
    AnimationCurve one({{0.3f, 4.0f, 1.0f, 1.0f}});
    EXPECT_FLOAT_EQ(one.Evaluate(-2.0f), 4.0f);
    EXPECT_FLOAT_EQ(one.Evaluate(9.0f), 4.0f);
}

TEST(AnimationCurve, LinearAndEaseInOutShapes) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.0f);
    const AnimationCurve s = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(s.Evaluate(0.5f), 0.5f);
    // At t = 0.25 this is 0.1875 − 0.03125.
    EXPECT_NEAR(s.Evaluate(0.25f), 0.15625f, 1e-6f);   // 3t² − 2t³
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 7).Evaluate(0.4f), 7.0f);
}

TEST(AnimationCurve, HermiteUsesTheTangents) {
    // Rising slope 2 out of the first key, flat into the second: overshoots nothing, bulges up.
    AnimationCurve c({{0, 0, 0, 2}, {1, 1, 0, 0}});
    // h10 * out + h01 * 1 at s = 0.5: 0.125 * 2 + 0.5
    EXPECT_NEAR(c.Evaluate(0.5f), 0.75f, 1e-6f);
    // Tangents scale with the segment's length.
    AnimationCurve wide({{0, 0, 0, 1}, {2, 2, 1, 0}});
    // With length 2 and s = 0.5: 0.125 * 2 * 1 + 0.5 * 2 − 0.125 * 2 * 1 = 1.
    EXPECT_NEAR(wide.Evaluate(1.0f), 1.0f, 1e-6f);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheValue) {
    const float inf = std::numeric_limits<float>::infinity();
    // The first value holds right up to the next key, whose own value applies from exactly its
    // time on.
    AnimationCurve step({{0, 1, 0, inf}, {1, 5, inf, 0}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
    // Without a wrap mode set, the end values hold. Loop takes 1.25 to 0.25, PingPong runs back
    // from the end to 0.75, and Loop before the start takes −0.25 to 0.75.
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(-0.5f), 0.0f);
    c.postWrapMode = CurveWrapMode::Loop;
    EXPECT_NEAR(c.Evaluate(1.25f), 0.25f, 1e-6f);
    c.postWrapMode = CurveWrapMode::PingPong;
    EXPECT_NEAR(c.Evaluate(1.25f), 0.75f, 1e-6f);
    c.preWrapMode = CurveWrapMode::Loop;
    EXPECT_NEAR(c.Evaluate(-0.25f), 0.75f, 1e-6f);
}

TEST(AnimationCurve, KeysStaySortedAndPassThroughTheirValues) {
    // The keys are passed out of order, and the constructor has to sort them. AddKey then returns
    // the index where the new key landed, between 0 and 1.
    AnimationCurve c({{1, 10, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(c.AddKey(0.5f, 20.0f), 1u);
    ASSERT_EQ(c.length(), 3u);
    EXPECT_FLOAT_EQ(c.keys[0].time, 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 20.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 10.0f);
    EXPECT_FLOAT_EQ(c.lastTime(), 1.0f);
}

} // namespace
