#pragma once
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/objects/Trap.h"

// A swinging wall fan: while it runs, its air stream sweeps across the floor and hurls the enemies
// it catches away, hurting them.
class FanTrap : public Trap {
public:
    engine::Handle<engine::Transform> bodyPropeller;     // the housing, which swings
    engine::Handle<engine::Transform> propeller;         // the blades, which spin
    engine::Handle<engine::Transform> triggerTrap;       // the air-stream trigger volume
    engine::Handle<engine::Transform> directionForce;    // its forward axis is the blow direction
    engine::Handle<engine::ParticleSystem> FX;           // the air stream
    float duration = 1.5f;              // s of game time the fan runs
    float timeRotate360 = 0.5f;         // s of one turn of the blades
    float angleRotateOffset = 25.0f;    // degrees of the housing's swing
    float angleRotateSpeed = 0.5f;      // s of one swing
    float forceToTarget = 80.0f;        // N·s of the blow along the direction
    float forceUp = 0.0f;               // N·s of its upward part
    float delayDeadEnemy = 0.0f;        // s of game time from the contact to the damage
    float timeTriggerCollMove = 3.0f;   // s of the trigger volume's sweep

    void ActivateTrap() override;
    void TriggerEffect(engine::GameObject* target) override;

    // Catches the enemy among the parents of `target` in an air stream, once in its life: knocks it
    // down and pushes its pelvis by `blow`. Null when there is none, or a fan caught it before.
    static Enemy* Blow(engine::GameObject* target, const glm::vec3& blow);

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine Run();
    engine::Routine HurtLater(engine::Handle<Enemy> victim);
};
