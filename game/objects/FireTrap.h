#pragma once
#include <vector>
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/objects/Trap.h"

// Jets of flame: when fired, the flames roar up and burn to death every enemy they reach.
class FireTrap : public Trap {
public:
    engine::Handle<engine::Transform> trapTrigger;              // the flame trigger volume
    std::vector<engine::Handle<engine::ParticleSystem>> FX;     // the flames
    float timeMoveTrigger = 1.5f;   // s of the trigger volume's sweep
    float duration = 2.0f;          // s of real time the flames burn
    bool isActive = false;          // an enemy was caught once
    bool isOnePlay = false;         // kept from the data, unused

    static constexpr float parkedDepth = -65.0f;   // local y where the swept trigger waits, out of reach

    void ActivateTrap() override;
    void TriggerEffect(engine::GameObject* target) override;

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine Burn();
};
