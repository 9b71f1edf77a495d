/*
 * Tests the component that holds a ragdoll upright: it lifts the listed parts in each physics step
 * and brings lost balance back after the hip has been slow for three seconds. Without gravity and
 * 5 m apart, the two bodies move only by the lift or by a speed that the test sets. One frame is
 * one step, so waiting times are counted in frames.
 */
#include <glm/geometric.hpp>
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/ProceduralRagdoll.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;   // one physics step per frame

// Two weightless bodies in empty space: a lifted part and the watched hip.
class ProceduralRagdollTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        part = Body("Part", {0, 0, 0});
        hip = Body("Hip", {5, 0, 0});
        GameObject* go = GameObject::Create("Ragdoll");
        balance = go->AddComponent<ProceduralRagdoll>();
        balance->partsForBalance.push_back({part, 20.0f});
        balance->hip = hip;
        // Disturb moves the hip at 2, clearly above this threshold.
        balance->breakBalanceMagnitude = 1.0f;
    }

    static Rigidbody* Body(const char* name, glm::vec3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<SphereCollider>()->radius = 0.2f;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = 2.0f;
        rb->useGravity = false;
        return rb;
    }

    // Moves the hip faster than the threshold for `steps` steps, then stops it.
    void Disturb(int steps) {
        for (int i = 0; i < steps; ++i) {
            hip->SetVelocity({0, 0, 2});
            Frames(1, kStep);
        }
        hip->SetVelocity(glm::vec3(0.0f));
    }

    Rigidbody* part = nullptr;
    Rigidbody* hip = nullptr;
    ProceduralRagdoll* balance = nullptr;
};

TEST_F(ProceduralRagdollTest, EachStepLiftsTheBalancedPartsWithTheirForces) {
    Frames(10, kStep);
    // 20 N on 2 kg for 0.2 s.
    EXPECT_NEAR(part->velocity().y, 2.0f, 1e-3f);
    EXPECT_NEAR(glm::length(hip->velocity()), 0.0f, 1e-6f) << "only listed parts are lifted";
    balance->balance = false;
    Frames(10, kStep);
    // With no gravity the speed already gained remains. Ten more lifted steps would have doubled
    // it to 4.
    EXPECT_NEAR(part->velocity().y, 2.0f, 1e-3f) << "no lift while limp";
}

TEST_F(ProceduralRagdollTest, TryingToStandBringsTheBalanceBackThreeSecondsAfterTheLastDisturbance) {
    balance->tryToStand = true;
    balance->balance = false;
    Disturb(5);
    EXPECT_FALSE(balance->balance);
    EXPECT_NEAR(balance->resetBalanceTime(), 3.0f - kStep, 1e-4f) << "restarted by the last fast step";
    // Disturb leaves 2.98 s on the clock and 148 steps use up 2.96 s, so one step's worth remains.
    // The two frames after that cover it with room for rounding.
    Frames(148, kStep);
    EXPECT_FALSE(balance->balance);
    Frames(2, kStep);
    EXPECT_TRUE(balance->balance);
}

TEST_F(ProceduralRagdollTest, AHipThatKeepsMovingNeverGetsItsBalanceBack) {
    balance->tryToStand = true;
    balance->balance = false;
    // Ten seconds of movement, more than three times the wait.
    Disturb(500);
    EXPECT_FALSE(balance->balance);
}

TEST_F(ProceduralRagdollTest, WithoutTryingToStandTheBalanceStaysOffHoweverStillItLies) {
    balance->balance = false;
    Disturb(5);
    Frames(500, kStep);
    EXPECT_FALSE(balance->balance);
}

TEST_F(ProceduralRagdollTest, ADestroyedOrDisabledBalanceDoesNothing) {
    balance->destoroyed = true;
    Frames(10, kStep);
    EXPECT_NEAR(part->velocity().y, 0.0f, 1e-6f);
    // Cleared again so that the second half tests the disabled component and nothing else.
    balance->destoroyed = false;
    balance->SetEnabled(false);
    Frames(10, kStep);
    EXPECT_NEAR(part->velocity().y, 0.0f, 1e-6f);
}

} // namespace
