/*
 * Runs the walking, attack and pose code on a skeleton without bodies, so that the angles can be
 * worked out in advance. Several tests call the step methods directly and compare the stored
 * angles, and at times the bones, with the expected sums; others run frames to see when the motion
 * runs by itself. At the normal physics step a leg turns 1.6 degrees per call. Limits are tested
 * after turning, so an angle can end slightly past its limit. Angles and flags carry over between
 * calls, and tests of two variants therefore rebuild the fixture in between.
 */
#include <cmath>
#include <string>
#include <glm/geometric.hpp>
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/enemies/RagdollMovement.h"
#include "game/enemies/EnemyScene.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// A bare skeleton of transforms (no physics) with the motion on its root.
class RagdollMovementTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Walking depends on whether a run is on, which the tests switch through User::instance,
        // so a session has to exist.
        MakeSession();
        GameObject* root = GameObject::Create("Rig");
        Transform* hips = Bone("Hips", root->transform());
        Transform* spine = Bone("Spine", hips);
        motion = root->AddComponent<RagdollMovement>();
        motion->hips = hips;
        motion->middleSpine = spine;
        motion->head = Bone("Head", spine);
        motion->activeArm = Bone("RightArm", spine);
        motion->activeForeArm = Bone("RightForeArm", motion->activeArm.get());
        motion->secondArm = Bone("LeftArm", spine);
        motion->secondForeArm = Bone("LeftForeArm", motion->secondArm.get());
        motion->leftUpLeg = Bone("LeftUpLeg", hips);
        motion->leftLeg = Bone("LeftLeg", motion->leftUpLeg.get());
        motion->rightUpLeg = Bone("RightUpLeg", hips);
        motion->rightLeg = Bone("RightLeg", motion->rightUpLeg.get());
        motion->SaveCurrentRotation();
        motion->GetStartRotation();
    }

    static Transform* Bone(const std::string& name, Transform* parent) {
        GameObject* go = GameObject::Create(name);
        // The new bone keeps its own local values, so it starts unrotated under its parent and its
        // angles can be compared directly with the stored ones.
        go->transform()->SetParent(parent, false);
        return go->transform();
    }

    // The bone's local x angle in (−180, 180].
    static float LocalX(const Handle<Transform>& bone) {
        const float x = bone->localEulerAngles().x;
        // Euler angles read back from a bone may come as 0 to 360: a leg at -30.4 degrees reads
        // 329.6 and is turned back here.
        return x > 180.0f ? x - 360.0f : x;
    }

    // Everything the walking and attack steps write.
    struct Pose {
        glm::vec3 upR, upL, lowR, lowL, bat, empty, empty2, attack, spine;
    };
    // Returns copies, so a Pose taken before some steps can be compared with one taken after them.
    Pose Working() const {
        const auto& l = motion->legParts;
        const auto& h = motion->handParts;
        return {l.upRightRotate, l.upLeftRotate, l.lowerRightRotate, l.lowerLeftRotate, h.batHandRotate,
                h.emptyHandRotate, h.emptyHandRotate2, h.attackHandRotate, motion->spineRotate};
    }

    RagdollMovement* motion = nullptr;
};

TEST_F(RagdollMovementTest, TheRightLegRisesNineteenStepsToThirtyPointFourDegreesThenTheLeftSwings) {
    ASSERT_TRUE(motion->rightStep);
    // 18 steps of 1.6 make 28.8 degrees, still under the limit of 30. The 19th gives 30.4, and the
    // legs change roles.
    for (int step = 1; step <= 18; ++step) motion->MovementLegs();
    EXPECT_TRUE(motion->rightStep);
    EXPECT_NEAR(motion->legParts.upRightRotate.x, 28.8f, 1e-3f);
    motion->MovementLegs();
    EXPECT_FALSE(motion->rightStep) << "the 19th step reaches the limit";
    EXPECT_NEAR(motion->legParts.upRightRotate.x, 30.4f, 1e-3f);
    EXPECT_NEAR(LocalX(motion->rightUpLeg), 30.4f, 1e-3f) << "written to the bone";
    EXPECT_NEAR(motion->legParts.upLeftRotate.x, -30.4f, 1e-3f) << "the other leg fell meanwhile";
    EXPECT_NEAR(LocalX(motion->leftUpLeg), -30.4f, 1e-3f);
    // 16 degrees are ten steps of 1.6, so the knee stops bending about halfway through the swing
    // and holds for the other nine steps.
    EXPECT_NEAR(motion->legParts.lowerRightRotate.x, 16.0f, 1e-3f) << "the forward knee bent just past its limit";
    EXPECT_NEAR(motion->legParts.lowerLeftRotate.x, -1.6f, 1e-3f) << "the back knee took one step and stopped";

    motion->MovementLegs();   // now the left leg swings forward and the right one falls
    EXPECT_NEAR(motion->legParts.upLeftRotate.x, -28.8f, 1e-3f);
    EXPECT_NEAR(motion->legParts.upRightRotate.x, 28.8f, 1e-3f);
    // Starts at 1 because the call above was already part of this swing.
    int steps = 1;
    // The cap turns a leg that never reaches its limit into a failed count, not an endless loop.
    while (!motion->rightStep && steps < 100) {
        motion->MovementLegs();
        ++steps;
    }
    EXPECT_EQ(steps, 38) << "from -30.4 to +30.4 in 1.6 degree steps";
    EXPECT_GE(motion->legParts.upLeftRotate.x, 30.0f);
    EXPECT_NEAR(motion->legParts.upRightRotate.x, -30.4f, 1e-3f) << "the back leg fell as far as the other rose";
}

TEST_F(RagdollMovementTest, TheHalvedSlowMotionStepTakesTwiceAsManySteps) {
    // Half the time step gives half the turn, 0.8 degrees: 37 steps reach 29.6 and the 38th
    // reaches 30.4, the same end angle as at full speed.
    Time::fixedDeltaTime = 0.01f;
    int steps = 0;
    while (motion->rightStep && steps < 100) {
        motion->MovementLegs();
        ++steps;
    }
    EXPECT_EQ(steps, 38);
    EXPECT_NEAR(motion->GetAnimationSpeed(), 0.5f, 1e-6f);
}

TEST_F(RagdollMovementTest, TheForwardKneeBendsTheWayTheAxisSays) {
    struct Case {
        bool invert;
        float forwardKnee;   // after the first swing
    };
    for (const Case c : {Case{true, 16.0f}, Case{false, -16.0f}}) {
        TearDown();
        SetUp();
        motion->legParts.isInvertAxis = c.invert;
        // 19 steps are exactly one swing of the right leg, so it is still the right knee that has
        // bent forward.
        for (int i = 0; i < 19; ++i) motion->MovementLegs();
        EXPECT_NEAR(motion->legParts.lowerRightRotate.x, c.forwardKnee, 1e-3f) << "invert " << c.invert;
        EXPECT_NEAR(LocalX(motion->rightLeg), c.forwardKnee, 1e-3f);
    }
}

TEST_F(RagdollMovementTest, ATPoseIgnoresMovementStateUntilReset) {
    motion->SetTPose(0.15f);
    motion->SetMovementState(true);
    EXPECT_FALSE(motion->MovementState());
    Frames(20);   // the pose animations run; the walking does not
    EXPECT_NEAR(motion->legParts.upRightRotate.x, 0.0f, 1e-6f);
    EXPECT_NEAR(motion->rightUpLeg->localEulerAngles().z, 21.0f, 0.01f) << "legs apart";
    // The left leg turns by -21 degrees, which reads back as 339.
    EXPECT_NEAR(motion->leftUpLeg->localEulerAngles().z, 360.0f - 21.0f, 0.01f);
    motion->ResetPose();
    motion->SetMovementState(true);
    EXPECT_TRUE(motion->MovementState());
}

TEST_F(RagdollMovementTest, WalkingRunsEachPhysicsStepOnlyDuringARun) {
    motion->SetMovementState(true);
    User::instance->gameIsRunning = false;
    // The idle stretch comes first, while the angles are still zero, so one stray step would show.
    Frames(10, 0.02f);
    EXPECT_NEAR(motion->legParts.upRightRotate.x, 0.0f, 1e-6f);
    User::instance->gameIsRunning = true;
    Frames(10, 0.02f);
    // Ten frames of one step each, at 1.6 degrees a step. The spine below turns 0.2 degrees in
    // each of the same steps.
    EXPECT_NEAR(motion->legParts.upRightRotate.x, 16.0f, 1e-3f);
    EXPECT_NEAR(motion->spineRotate.y, 2.0f, 1e-3f) << "the spine twists with the step";
}

TEST_F(RagdollMovementTest, AtSimulationSpeedZeroOnlyALeftWeaponForearmMoves) {
    for (const ActiveHand hand : {ActiveHand::Right, ActiveHand::Left}) {
        TearDown();
        SetUp();
        motion->activeHand = hand;
        motion->simulationSpeed = 0.0f;
        const Pose before = Working();
        for (int i = 0; i < 5; ++i) {
            motion->Attack();
            motion->MovementLegs();
            motion->MovementHands();
            motion->MovementSpine();
        }
        const Pose after = Working();
        // Exact equality holds because a step scaled by zero adds nothing, so there is no rounding
        // to allow for.
        EXPECT_EQ(after.upR, before.upR);
        EXPECT_EQ(after.upL, before.upL);
        EXPECT_EQ(after.lowR, before.lowR);
        EXPECT_EQ(after.lowL, before.lowL);
        EXPECT_EQ(after.empty, before.empty);
        EXPECT_EQ(after.empty2, before.empty2);
        EXPECT_EQ(after.attack, before.attack);
        EXPECT_EQ(after.spine, before.spine);
        // The forearm holding the weapon in the left hand turns by speedHand per call without
        // regard to simulationSpeed, so five calls still move it. With the right hand it stays
        // put.
        const float forearm = hand == ActiveHand::Left ? -5.0f * RagdollMovement::speedHand : 0.0f;
        EXPECT_NEAR(after.bat.x - before.bat.x, forearm, 1e-5f) << "hand " << static_cast<int>(hand);
    }
}

TEST_F(RagdollMovementTest, AFullRightHandAttackRestsPastItsReferenceUntilReset) {
    motion->isAttack = true;
    float lowest = 0.0f;
    // 200 calls are far more than one strike and its return need, so the loop also runs through
    // the rest that follows.
    for (int i = 0; i < 200; ++i) {
        motion->Attack();
        lowest = std::min(lowest, motion->handParts.attackHandRotate.x);
    }
    EXPECT_LT(lowest, -55.0f) << "the strike goes past minAttackAngle";
    // The limit is tested after turning, so the strike can pass -55 by at most one step.
    EXPECT_GT(lowest, -55.0f - RagdollMovement::speedAttack - 1e-3f);
    const float rest = motion->handParts.attackHandRotate.x;
    EXPECT_GT(rest, 25.0f) << "it swings back past maxAttackAngle and holds";
    // The return is three times as fast as the strike, 7.5 degrees a call against 2.5, so the
    // overshoot here may be three times as large.
    EXPECT_LE(rest, 25.0f + 3.0f * RagdollMovement::speedAttack + 1e-3f);
    EXPECT_TRUE(motion->handParts.isBack);
    EXPECT_NEAR(LocalX(motion->activeArm), rest, 1e-3f);
    // One more call must change nothing: the arm holds its place until ResetAttackHand clears both
    // the angle and isBack.
    motion->Attack();
    EXPECT_EQ(motion->handParts.attackHandRotate.x, rest);
    motion->ResetAttackHand();
    EXPECT_EQ(motion->handParts.attackHandRotate, glm::vec3(0.0f));
    EXPECT_FALSE(motion->handParts.isBack);
}

TEST_F(RagdollMovementTest, TheLeftHandMirrorsTheAttackTurnAndTheSpineTwist) {
    motion->activeHand = ActiveHand::Left;
    motion->Attack();
    EXPECT_NEAR(motion->handParts.attackHandRotate.x, -2.5f, 1e-5f);
    EXPECT_NEAR(motion->handParts.attackHandRotate.y, 2.5f, 1e-5f);
    EXPECT_NEAR(motion->spineRotate.y, -0.5f, 1e-5f);
    // Set by hand to enter the return phase at once, without first striking all the way to the
    // limit.
    motion->handParts.isBack = true;
    motion->Attack();
    // The return undoes the turn at three times the speed, so y goes from 2.5 to -5 in a single
    // call.
    EXPECT_NEAR(motion->handParts.attackHandRotate.y, 2.5f - 7.5f, 1e-5f);
    EXPECT_NEAR(motion->spineRotate.y, 0.0f, 1e-5f) << "the left return twists +0.5";
}

TEST_F(RagdollMovementTest, TremblingKeepsTheArmsGoingAfterTheOtherAnimationsStop) {
    motion->ShakeParts(0.1f, 3.0f);
    Frames(3);
    motion->TweensKill();
    // Both angles are read after TweensKill, so a later difference can only come from motion that
    // outlived it.
    const float arm = motion->activeArm->localEulerAngles().z;
    const float leg = motion->rightUpLeg->localEulerAngles().z;
    Frames(3);
    EXPECT_NE(motion->activeArm->localEulerAngles().z, arm) << "the arm trembles on";
    EXPECT_EQ(motion->rightUpLeg->localEulerAngles().z, leg) << "the leg stopped";
}

} // namespace
