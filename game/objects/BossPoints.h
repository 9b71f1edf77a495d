#pragma once
#include "engine/core/Behaviour.h"

// One move point of the helicopter boss. The level counts its drones as the boss stage's enemies.
class BossPoints : public engine::Behaviour {
public:
    int dronesToSpawn = 0;   // drones in this point's batch

    void Fields(engine::FieldVisitor& v) override;
};
