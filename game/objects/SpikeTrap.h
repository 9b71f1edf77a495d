#pragma once
#include <glm/vec3.hpp>
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Ease.h"
#include "game/objects/Trap.h"

// A block of spikes that shoots up out of the floor, impales what stands on it and sinks back.
class SpikeTrap : public Trap {
public:
    engine::Handle<engine::GameObject> spike;        // the block that rises
    engine::Handle<engine::Collider> spikeCollider;  // the first collider on the trap or under it; found at start
    float timeUp = 0.3f;                             // s of real time of the rise; the descent takes twice as long
    float delayUp = 0.0f;                            // s the spikes stay up
    engine::Ease curveUp = engine::Ease::Linear;     // of the rise and the descent
    glm::vec3 forceToTarget{0.0f};                   // N·s on a victim's pelvis, world space
    float upPos = 0.0f;                              // local height of the raised spikes, m
    glm::vec3 downPos{0.0f};                         // local position of the lowered spikes; taken at start

    void GetSettings() override;
    void ActivateTrap() override;
    void TriggerEffect(engine::GameObject* target) override;

    void Fields(engine::FieldVisitor& v) override;
};
