#pragma once
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Ease.h"
#include "game/objects/Trap.h"

// A plate that slams sideways out of a wall, throws the enemies in its path and crushes them.
class PressTrap : public Trap {
public:
    engine::Handle<engine::Transform> press;       // the moving plate
    engine::Handle<engine::Transform> direction;   // its forward axis is the push direction
    engine::Handle<engine::Collider> collider;     // the plate's contact collider
    float delayDeadEnemy = 0.0f;                   // s of real time from the contact to the kill
    float force = 0.0f;                            // N·s of the push
    float timeMoveForward = 0.3f;                  // s of the stroke
    float timeMoveBack = 1.0f;                     // s of the return
    float offset = -4.5f;                          // local x of the plate at the end of the stroke, m
    engine::Ease ease = engine::Ease::OutBack;     // of the stroke
    bool isActive = false;                         // an enemy was struck once

    void ActivateTrap() override;
    void TriggerEffect(engine::GameObject* target) override;
    void OnDisable() override;

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine KillLater(engine::Handle<Enemy> victim);
};
