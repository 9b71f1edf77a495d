/*
 * Drives rotation tweens through a fixture that stores one quaternion and sums how far it has
 * turned about Y. Orientation alone can't tell 0 from 720 degrees, so Run adds up the signed yaw
 * change of each small step. Tests that care only about the final pose call Step directly and
 * compare quaternions.
 */
#include <cmath>
#include "TweenTestSupport.h"
#include "engine/core/Mathf.h"

namespace engine::test {
namespace {

// Turns the forward axis +Z and reads its heading, which wraps at 180 degrees either way.
float Yaw(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

class RotationTweens : public TweenTest {
protected:
    glm::quat rotation{1, 0, 0, 0};
    float turned = 0.0f;   // degrees turned about Y, summed over small steps

    Tween Rotate(const glm::vec3& end, float duration, RotateMode mode) {
        return Tweens::ToEuler([this] { return rotation; }, [this](const glm::quat& q) { rotation = q; }, end,
                               duration, mode)
            .SetEase(Ease::Linear);
    }
    // Each step must turn by less than 180 degrees or its direction becomes ambiguous; 720 degrees
    // per second at 0.01 s is 7.2 per step. Rounding the step count keeps a quotient just under a
    // whole number from losing a step.
    void Run(float seconds, float dt = 0.01f) {
        const int steps = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < steps; ++i) {
            const float before = Yaw(rotation);
            Step(dt);
            turned += Mathf::DeltaAngle(before, Yaw(rotation));
        }
    }
};

TEST_F(RotationTweens, RelativeSpinOf720IsTwoFullTurns) {
    Rotate({0, 720, 0}, 1.0f, RotateMode::Fast).SetRelative();
    Run(0.25f);
    EXPECT_NEAR(turned, 180.0f, 0.5f);
    Run(0.75f);
    EXPECT_NEAR(turned, 720.0f, 0.5f);
}

// From 350 to 10 the short way is +20, not -340.
TEST_F(RotationTweens, FastTakesTheShortWayAndBeyond360TheFullDifference) {
    rotation = Mathf::Euler({0, 350, 0});
    Rotate({0, 10, 0}, 1.0f, RotateMode::Fast);
    Run(1.0f);
    EXPECT_NEAR(turned, 20.0f, 0.5f);

    Tweens::KillAll();
    turned = 0.0f;
    rotation = glm::quat(1, 0, 0, 0);
    Rotate({0, 720, 0}, 1.0f, RotateMode::FastBeyond360);
    Run(1.0f);
    EXPECT_NEAR(turned, 720.0f, 0.5f);

    Tweens::KillAll();
    turned = 0.0f;
    Rotate({0, 720, 0}, 1.0f, RotateMode::Fast);   // absolute 720 is where it already stands
    Run(1.0f);
    EXPECT_NEAR(turned, 0.0f, 0.5f);
}

// At 360 degrees per 0.5 s, 1.25 s gives two and a half loops, or 900 degrees.
TEST_F(RotationTweens, IncrementalSpinKeepsTurningTheSameWay) {
    Rotate({0, 360, 0}, 0.5f, RotateMode::FastBeyond360).SetLoops(-1, LoopType::Incremental);
    Run(1.25f);
    EXPECT_NEAR(turned, 900.0f, 1.0f);
}

TEST_F(RotationTweens, AxisAddModesTurnAboutOwnOrWorldAxes) {
    const glm::quat start = Mathf::Euler({0, 90, 0});
    rotation = start;
    Rotate({30, 0, 0}, 1.0f, RotateMode::LocalAxisAdd);
    Step(1.0f);
    // The added turn is multiplied on the right for own axes and on the left for world axes. The
    // absolute dot product is used because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(glm::dot(rotation, start * Mathf::Euler({30, 0, 0}))), 1.0f, 1e-5f);

    rotation = start;
    Rotate({30, 0, 0}, 1.0f, RotateMode::WorldAxisAdd);
    Step(1.0f);
    EXPECT_NEAR(std::fabs(glm::dot(rotation, Mathf::Euler({30, 0, 0}) * start)), 1.0f, 1e-5f);
}

TEST_F(RotationTweens, QuaternionsInterpolateTheShortestWay) {
    rotation = Mathf::Euler({0, 170, 0});
    Tweens::To([this] { return rotation; }, [this](const glm::quat& q) { rotation = q; }, Mathf::Euler({0, -170, 0}),
               1.0f)
        .SetEase(Ease::Linear);
    Step(0.5f);
    // Halfway through the 20 degree arc lies 180, where the yaw may read as either sign, so the
    // wrapped difference is compared.
    EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(Yaw(rotation), 180.0f)), 0.0f, 0.01f);
}

TEST_F(RotationTweens, SpeedBasedRotationUsesDegreesPerSecond) {
    // The 45 is a speed here: 90 degrees at 45 per second take 2 s.
    Tween t = Rotate({0, 90, 0}, 45.0f, RotateMode::Fast).SetSpeedBased();
    Step(0.01f);
    EXPECT_FLOAT_EQ(t.Duration(), 2.0f);
}

} // namespace
} // namespace engine::test
