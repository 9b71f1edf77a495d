#pragma once
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/objects/Trap.h"

// A heavy ball on a chain that hangs hidden until fired: its block tips over, the ball swings
// down through the enemies in its arc and knocks down those around where it strikes.
class PendulumTrap : public Trap {
public:
    engine::Handle<engine::Rigidbody> ball;             // the swinging ball
    engine::Handle<engine::Transform> mainBlock;        // tips to release the ball
    engine::Handle<engine::Transform> directionForce;   // its forward axis is the push direction
    float forceToTarget = 0.0f;                         // N·s of the push
    bool hideStart = true;                              // hidden until fired

    static constexpr float sweepDelay = 0.2f;     // s of real time from a strike to the sweep around the ball
    static constexpr float sweepQuery = 4.0f;     // m, radius of the sweep's query
    static constexpr float sweepReach = 2.0f;     // m, enemies at least this far from the ball are spared
    static constexpr float tipTime = 2.0f;        // s for the block to tip over

    void Awake() override;
    void GetSettings() override;
    void ActivateTrap() override;
    void TriggerEffect(engine::GameObject* target) override;

    void Fields(engine::FieldVisitor& v) override;

private:
    void Strike(Enemy& victim);
    engine::Routine SweepAroundBall();
};
