#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/physics/BoxCollider.h"

// One move point of the helicopter boss and the batch of drones launched on the way to it. The
// level counts every point's drones as the boss stage's enemies.
class BossPoints : public engine::Behaviour {
public:
    int speed = 0;                             // m/s the boss flies to this point
    bool waitForNextWaypointTrigger = false;   // launch only once the fighter sets off to a trigger waypoint
    int dronesToSpawn = 0;                     // drones in this point's batch
    float startShootDelay = 0.0f;              // s of game time before the first drone
    float shootDelay = 0.0f;                   // s of game time between drones
    bool spawnDronesWhileMove = false;         // launch while flying instead of after arriving
    float dronesSpeedCoeff = 1.0f;             // multiplies each launched drone's speed
    std::vector<engine::Handle<engine::BoxCollider>> dronesBounds;   // held; nothing reads it

    void Fields(engine::FieldVisitor& v) override;
};
