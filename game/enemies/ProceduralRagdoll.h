#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

// A body part lifted by the balance.
struct BodyPart {
    engine::Handle<engine::Rigidbody> rg;
    float force = 0.0f;   // N upwards, every physics step

    void Fields(engine::FieldVisitor& v);
};

// Keeps a ragdoll standing by lifting chosen body parts with constant upward forces every physics
// step. The enemy switches the balance off when hit and on when it gets up; with tryToStand the
// component also switches it back on by itself 3 s after the hip last moved fast.
class ProceduralRagdoll : public engine::Behaviour {
public:
    engine::Handle<engine::MeshRenderer> render;   // template reference; not used by the balance
    engine::Handle<engine::Transform> ragdoll;     // template reference; not used by the balance
    engine::Handle<engine::Transform> ragdollHip;  // template reference; not used by the balance
    std::vector<BodyPart> partsForBalance;         // the lifted parts, in template order
    engine::Handle<engine::Rigidbody> hip;         // the body whose speed is watched
    bool tryToStand = false;                       // re-enable the balance after a disturbance
    float breakBalanceMagnitude = 0.0f;            // (m/s)² of the hip above which it is disturbed
    bool balance = true;                           // lifting forces on
    bool destoroyed = false;                       // does nothing at all

    void FixedUpdate() override { Balance(); }

    // One balance step.
    void Balance();

    // s until the balance comes back by itself.
    float resetBalanceTime() const { return resetBalanceTime_; }

    void Fields(engine::FieldVisitor& v) override;

private:
    static constexpr float kStandUpDelay = 3.0f;   // s after the last disturbance
    float resetBalanceTime_ = 0.0f;
};
