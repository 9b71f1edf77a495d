#pragma once
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/objects/Trap.h"

// A fan set in the floor: when fired, its blades race and its air stream rises, throwing the
// enemies above it high into the air; they die where they land. On the Moon they also choke.
class FloorFanTrap : public Trap {
public:
    engine::Handle<engine::Transform> propeller;        // the blades, which spin
    engine::Handle<engine::Transform> triggerTrap;      // the air-stream trigger volume
    engine::Handle<engine::Transform> directionForce;   // its up axis is the blow direction
    engine::Handle<engine::ParticleSystem> FX;          // the air stream
    float duration = 1.5f;              // s of real time the fan races
    float timeRotate360 = 0.5f;         // s of one turn of the racing blades; idle takes 1.5 times as long
    float forceToTarget = 80.0f;        // N·s of the blow along the direction
    float timeTriggerCollMove = 3.0f;   // s of the trigger volume's rise
    float forceUpMin = 0.0f;            // N·s, range of the random upward part of the blow
    float forceUpMax = 0.0f;
    float delayIsFly = 0.5f;            // s of real time from the contact to the flying state
    float delayKillSpaceMode = 2.0f;    // s of real time to the Moon's extra damage
    float delayStartSlowmotion = 0.0f;  // s; kept from the data, unused

    static constexpr float idleSlowdown = 1.5f;   // idle turns take this many racing turns
    static constexpr float streamTop = 6.0f;      // local height the air stream rises to, m
    static constexpr float moonDamage = 10.0f;

    void Start() override;
    void ActivateTrap() override;
    void TriggerEffect(engine::GameObject* target) override;

    void Fields(engine::FieldVisitor& v) override;

private:
    void Spin(float turnTime);
    engine::Routine Run();
    engine::Routine Fly(engine::Handle<Enemy> victim);
    engine::Routine MoonDamage(engine::Handle<Enemy> victim);
};
