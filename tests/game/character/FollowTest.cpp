/*
 * Checks how the camera rig derives its position and rotation from a target or from fixed values,
 * with and without smoothing, and how shakes are laid on top. Each test chooses both modes itself,
 * so none depends on the defaults. Frames runs the normal smoothed update, while ForceUpdate snaps
 * at once. The result is read from the rig's own transform.
 */
#include <cmath>
#include <glm/geometric.hpp>
#include "engine/core/Mathf.h"
#include "game/character/Follow.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class FollowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rig = GameObject::Create("Rig")->AddComponent<Follow>();
        target = GameObject::Create("Target")->transform();
    }
    Follow* rig = nullptr;
    Transform* target = nullptr;

    Transform* placed() const { return rig->transform(); }
};

// Compares plain numbers per axis with no wrapping of angles: 359.99 does not count as near 0, so
// expected angles must be given in the range eulerAngles returns.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(FollowTest, ManualModeWithoutSmoothingPlacesAtTargetPlusOffsetAndSnapIgnoresTheOffset) {
    rig->positionMode = PositionMode::manualMode;
    rig->rotationMode = RotationMode::None;
    rig->positionSmoothDamp = 0.0f;
    rig->targetPosition = {1, 2, 3};
    rig->positionOffset = {0, 1.7f, 0};
    Frames(1);
    ExpectNear(placed()->position(), {1, 3.7f, 3});
    // The snap lands on the bare target, 1.7 lower than the followed position, because it leaves
    // the offset out.
    rig->ForceUpdate();
    ExpectNear(placed()->position(), {1, 2, 3});
}

TEST_F(FollowTest, SmoothedPositionReachesTheGoalInAboutTheSmoothingTime) {
    rig->positionMode = PositionMode::worldMode;
    rig->rotationMode = RotationMode::None;
    rig->target = target;
    rig->positionSmoothDamp = 0.1f;
    target->SetPosition({0, 0, 10});
    Frames(1);
    // One frame is a sixth of the smoothing time, so the rig must still be in the first half of
    // the way. The 30 frames after it make about five smoothing times, enough to settle.
    EXPECT_LT(placed()->position().z, 5.0f);
    Frames(30);
    EXPECT_NEAR(placed()->position().z, 10.0f, 0.01f);
}

TEST_F(FollowTest, LocalModeFollowsTheOffsetInTheTargetsSpace) {
    rig->positionMode = PositionMode::localMode;
    rig->rotationMode = RotationMode::None;
    rig->positionSmoothDamp = 0.0f;
    rig->target = target;
    rig->positionOffset = {0, 0, 2};
    // A yaw of 90 turns the target's forward axis to world +x, so the offset of 2 is added to x: 5
    // + 2 = 7.
    target->SetPositionAndRotation({5, 0, 0}, Mathf::Euler({0, 90, 0}));
    Frames(1);
    ExpectNear(placed()->position(), {7, 0, 0});
}

TEST_F(FollowTest, InheritModeWithoutSmoothingCopiesTheTargetsAnglesPlusOffset) {
    rig->positionMode = PositionMode::None;
    rig->rotationMode = RotationMode::inheritMode;
    rig->rotationSmoothDamp = 0.0f;
    rig->target = target;
    rig->eulerOffset = {10, 0, 0};
    // The yaws jump both ways and past 180, and each must be reached in a single frame, so any
    // leftover smoothing would show.
    for (float yaw : {30.0f, 200.0f, 75.0f}) {
        target->SetEulerAngles({0, yaw, 0});
        Frames(1);
        ExpectNear(placed()->eulerAngles(), {10, yaw, 0}, 1e-2f);
    }
}

TEST_F(FollowTest, AnAngleSmoothedFrom350To10TurnsThroughZero) {
    rig->positionMode = PositionMode::None;
    rig->rotationMode = RotationMode::manualMode;
    rig->rotationSmoothDamp = 0.2f;
    rig->rotationSmoothDampMaxSpeed = 1000.0f;
    rig->targetEulerRotation = {0, 10, 0};
    placed()->SetEulerAngles({0, 350, 0});
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        const float yaw = placed()->eulerAngles().y;
        // The short way from 350 to 10 crosses zero. Turning the long way, through 180, would
        // enter the band between 10.1 and 349.9 and fail on that frame.
        ASSERT_TRUE(yaw >= 349.9f || yaw <= 10.1f) << "frame " << i << " yaw " << yaw;
    }
    EXPECT_NEAR(placed()->eulerAngles().y, 10.0f, 0.05f);
}

TEST_F(FollowTest, TheMaximumSpeedLimitsTheTurn) {
    rig->positionMode = PositionMode::None;
    rig->rotationMode = RotationMode::manualMode;
    rig->rotationSmoothDamp = 0.05f;
    rig->rotationSmoothDampMaxSpeed = 60.0f;
    rig->targetEulerRotation = {0, 90, 0};
    Frames(30);   // half a second at 60 degrees per second at most
    EXPECT_LE(placed()->eulerAngles().y, 30.5f);
    // The lower bound shows the turn runs close to the limit and is not simply slow. Without a
    // limit, smoothing over 0.05 s would be almost at 90 by now.
    EXPECT_GT(placed()->eulerAngles().y, 20.0f);
}

TEST_F(FollowTest, LookAtModeFacesTheTarget) {
    rig->positionMode = PositionMode::None;
    rig->rotationMode = RotationMode::lookAtMode;
    rig->target = target;
    target->SetPosition({10, 0, 10});
    // The snap applies the rotation too, so no frame is needed. From the origin, (10, 0, 10) bears
    // 45 degrees.
    rig->ForceUpdate();
    EXPECT_NEAR(placed()->eulerAngles().y, 45.0f, 1e-2f);
}

TEST_F(FollowTest, AShakeStaysInXAndYWithinItsStrengthAndEndsAtZero) {
    rig->positionMode = PositionMode::manualMode;
    rig->rotationMode = RotationMode::None;
    rig->positionSmoothDamp = 0.1f;
    rig->targetPosition = {0, 1.7f, 0};
    // Starts the rig at its goal, so any movement seen afterwards comes from the shake.
    rig->ForceUpdate();
    rig->Shake(0.3f, 1.0f, 10, 0.0f);
    float largest = 0.0f;
    // 55 frames are about 0.92 s, inside the one-second shake. The ten that follow carry it past
    // the end, where the vector must be exactly zero.
    for (int i = 0; i < 55; ++i) {
        Frames(1);
        EXPECT_EQ(rig->shakeVector.z, 0.0f);
        // The shake sits on top of the settled smoothing without pulling it.
        ExpectNear(placed()->position() - rig->shakeVector, {0, 1.7f, 0}, 1e-4f);
        largest = std::max(largest, glm::length(rig->shakeVector));
    }
    // Guards against a shake that never moves, which would meet all the other limits.
    EXPECT_GT(largest, 0.05f);
    EXPECT_LE(largest, 0.3f + 1e-4f);
    Frames(10);
    EXPECT_EQ(rig->shakeVector, glm::vec3(0.0f));
    Frames(30);
    ExpectNear(placed()->position(), {0, 1.7f, 0}, 1e-3f);   // the shake left no drift behind
}

TEST_F(FollowTest, OverlappingShakesBothRunAndEndAtZero) {
    rig->positionMode = PositionMode::None;
    rig->rotationMode = RotationMode::None;
    rig->Shake(0.3f, 1.0f, 10, 0.0f);
    Frames(20);
    rig->Shake(0.15f, 0.4f, 10, 0.2f);
    // At frame 40 the first shake, 60 frames long, is still running. By frame 70 both must be
    // over, and neither may leave a remainder in the shared vector.
    Frames(20);
    EXPECT_NE(rig->shakeVector, glm::vec3(0.0f));
    Frames(30);
    EXPECT_EQ(rig->shakeVector, glm::vec3(0.0f));
}

TEST_F(FollowTest, WorldModeWithoutATargetStaysAndSnapWithoutModesGoesToTheOrigin) {
    rig->positionMode = PositionMode::worldMode;
    rig->rotationMode = RotationMode::inheritMode;
    placed()->SetPositionAndRotation({4, 5, 6}, Mathf::Euler({0, 30, 0}));
    // Both modes need a target and none is set, so the rig must keep its pose.
    Frames(3);
    ExpectNear(placed()->position(), {4, 5, 6});
    EXPECT_NEAR(placed()->eulerAngles().y, 30.0f, 1e-3f);
    rig->positionMode = PositionMode::None;
    rig->rotationMode = RotationMode::None;
    // With both modes off a snap does not keep the pose: it resets position and angles to zero.
    rig->ForceUpdate();
    ExpectNear(placed()->position(), {0, 0, 0});
    ExpectNear(placed()->eulerAngles(), {0, 0, 0}, 1e-3f);
}

} // namespace
