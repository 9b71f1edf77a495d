/*
 * Gives animation tests a small rig to animate and checks for the poses it reaches. SetUp builds
 * the rig anew for each test, Use gives its Animator a controller written as JSON, Step advances
 * time, and State tells which state layer 0 is in.
 */
#pragma once
#include <string>
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "support/EngineTest.h"

namespace engine::test {

// A rig "Rig" with a child "Arm" holding "Hand", an Animator on the rig, and frames of 1/8 s
// (exact in binary, so times land on keys).
class AnimatorTest : public EngineTest {
protected:
    static constexpr float kDt = 0.125f;

    void SetUp() override {
        EngineTest::SetUp();
        rig = GameObject::Create("Rig");
        arm = GameObject::Create("Arm");
        hand = GameObject::Create("Hand");
        arm->transform()->SetParent(rig->transform(), false);
        hand->transform()->SetParent(arm->transform(), false);
        animator = rig->AddComponent<Animator>();
    }

    void Use(const std::string& controllerJson) {
        // The last "Test" stands for the file name that a ContentError reports.
        animator->SetController({"Test", AnimatorController::FromJson(controllerJson, "Test")});
    }
    // Eight frames make exactly one second.
    static void Step(int frames = 1) { Frames(frames, kDt); }
    std::string State() const { return std::string(animator->GetCurrentAnimatorStateInfo(0).name); }

    // Plain pointers, which the fixture itself never deletes.
    GameObject* rig = nullptr;
    GameObject* arm = nullptr;
    GameObject* hand = nullptr;
    Animator* animator = nullptr;
};

// Compares the angle between the two rotations, so different Euler triples for the same
// orientation count as equal.
inline void ExpectRotation(const Transform* t, const glm::vec3& euler, float degrees = 0.05f) {
    EXPECT_LT(Mathf::Angle(t->localRotation(), Mathf::Euler(euler)), degrees)
        << "expected Euler (" << euler.x << ", " << euler.y << ", " << euler.z << ")";
}

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace engine::test
