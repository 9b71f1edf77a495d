/*
 * Runs the transform animations through whole engine frames and compares where the transform ends
 * up. The fixture makes a fresh object per test and keeps its transform in t; a test starts
 * animations on it, lets Seconds or Frames pass time, then reads position, direction or scale. The
 * animation pool is static and outlives a test, so it is emptied before and after the body. Most
 * checks use a linear ease, which makes the expected values plain fractions of the way.
 */
#include <cmath>
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

// Transform animations driven by the engine's own frame loop.
class TransformTweens : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tweens::KillAll();
        Tweens::SetCapacity(1500, 300);
        t = GameObject::Create("mover")->transform();
    }
    void TearDown() override {
        Tweens::KillAll();
        EngineTest::TearDown();
    }
    static void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
        EXPECT_NEAR(a.z, b.z, eps);
    }
    Transform* t = nullptr;
};

// Both animations write y: DOMove heads for y = 0 and DOLocalMoveY for y = 3. Expecting 1.5 and
// then 3 means the one created later has to write last.
TEST_F(TransformTweens, MovesRunInTheTweensPhaseOfTheFrame) {
    DOMove(t, {6, 0, 0}, 1.0f).SetEase(Ease::Linear);
    DOLocalMoveY(t, 3.0f, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5, 0.05f);
    ExpectNear(t->position(), {3, 1.5f, 0});
    Seconds(0.5, 0.05f);
    ExpectNear(t->position(), {6, 3, 0});
}

TEST_F(TransformTweens, GameTimeStopsAtTimeScaleZeroUnscaledKeepsGoing) {
    Time::timeScale = 0.0f;
    DOMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear);
    Transform* other = GameObject::Create("fader")->transform();
    // SetUpdate(true) puts this one on unscaled time, so after 0.5 s it is halfway from 1 to 2.
    DOScale(other, 2.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Seconds(0.5, 0.05f);
    EXPECT_FLOAT_EQ(t->position().x, 0.0f);
    ExpectNear(other->localScale(), glm::vec3(1.5f));
}

TEST_F(TransformTweens, FixedUpdateTweensStepWithPhysics) {
    DOMoveZ(t, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);
    // Ten frames of 0.02 s make 0.2 s, at 1 unit per second.
    Frames(10, 0.02f);
    EXPECT_NEAR(t->position().z, 0.2f, 1e-3f);
}

TEST_F(TransformTweens, KillByTransformStopsItsAnimations) {
    DOMove(t, {5, 5, 5}, 1.0f);
    DOScale(t, 3.0f, 1.0f);
    Frames(3);
    // Neither animation was given a target, so the transform itself has to be what Kill matches.
    EXPECT_EQ(Tweens::Kill(t), 2);
    const glm::vec3 at = t->position();
    Frames(30);
    EXPECT_EQ(t->position(), at);
}

TEST_F(TransformTweens, DestroyedTransformEndsItsAnimationsSilently) {
    // Fetched up front, because t dangles once its object is destroyed.
    GameObject* go = t->gameObject();
    bool completed = false;
    Tween move = DOMove(t, {1, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
    Sequence s = Tweens::Sequence().AppendInterval(0.2f).Append(DOLocalMoveY(t, 2.0f, 0.5f));
    Frames(3);
    DestroyImmediate(go);
    Frames(90);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_FALSE(s.IsActive());   // ran to its end without touching the dead transform
    EXPECT_EQ(DOMove(nullptr, {1, 1, 1}, 1.0f).IsActive(), false);
}

TEST_F(TransformTweens, LocalRotateRelative720MakesTwoTurns) {
    DOLocalRotate(t, {0, 720, 0}, 1.2f, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::Linear);
    float turned = 0.0f;
    float yaw = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Engine::Frame(0.01f);
        const glm::vec3 f = t->forward();
        const float now = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
        // DeltaAngle takes the short way round, which is right while a frame turns far less than
        // 180 degrees: here 720 / 120 = 6. Summing the steps counts whole turns, which the final
        // yaw alone would hide.
        turned += Mathf::DeltaAngle(yaw, now);
        yaw = now;
    }
    EXPECT_NEAR(turned, 720.0f, 1.0f);
}

TEST_F(TransformTweens, RotateAndLookAt) {
    DORotate(t, {0, 90, 0}, 0.5f);
    Seconds(0.5);
    ExpectNear(t->forward(), {1, 0, 0});
    DOLookAt(t, {0, 0, -10}, 0.5f);
    Seconds(0.5);
    ExpectNear(t->forward(), {0, 0, -1});
    // A quarter turn about z carries the right axis from +x to +y.
    DOLocalRotateQuaternion(t, Mathf::Euler({0, 0, 90}), 0.5f);
    Seconds(0.5);
    ExpectNear(t->right(), {0, 1, 0});
}

TEST_F(TransformTweens, PunchAndShakeComeBackToTheirStart) {
    // Scale and position start away from 1 and 0, so returning to the start differs from a reset
    // to defaults.
    t->SetLocalScale(glm::vec3(2.0f));
    t->SetLocalPosition({1, 2, 3});
    DOPunchScale(t, glm::vec3(0.3f), 0.7f, 3, 0.0f);
    DOShakePosition(t, 1.0f, 0.5f);
    DOShakeRotation(t, 0.5f, 20.0f);
    Seconds(0.3);
    EXPECT_NE(t->localPosition(), glm::vec3(1, 2, 3));
    Seconds(1.0);
    ExpectNear(t->localScale(), glm::vec3(2.0f));
    ExpectNear(t->localPosition(), {1, 2, 3});
    ExpectNear(t->forward(), {0, 0, 1});
}

TEST_F(TransformTweens, JumpAndPathEndWhereTheyShould) {
    // With a single jump the peak of 2 falls at half time, 0.6 s.
    DOJump(t, {4, 0, 0}, 2.0f, 1, 1.2f).SetEase(Ease::Linear);
    Seconds(0.6, 0.05f);
    EXPECT_NEAR(t->position().y, 2.0f, 1e-3f);
    Seconds(0.6, 0.05f);
    ExpectNear(t->position(), {4, 0, 0});

    const glm::vec3 route[] = {{4, 0, 5}, {0, 0, 5}};
    // Speed-based, so 3 is units per second: the legs of 5 and 4 units take 3 s. After 1 s the
    // mover is 3 units up the first leg, facing +z; it ends facing along the last leg.
    DOPath(t, route, 3.0f, PathType::Linear).SetSpeedBased().SetLookAt(0.01f).SetEase(Ease::Linear);
    Seconds(1.0, 0.05f);
    ExpectNear(t->position(), {4, 0, 3});
    ExpectNear(t->forward(), {0, 0, 1});
    Seconds(2.0, 0.05f);
    ExpectNear(t->position(), {0, 0, 5});
    ExpectNear(t->forward(), {-1, 0, 0});
}

} // namespace
} // namespace engine
