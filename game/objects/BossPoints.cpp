/*
 * Holds the settings of one boss move point and passes them to the field visitor, base fields
 * first, with a range for each number and none for the flags or the collider list.
 */
#include "game/objects/BossPoints.h"

#include "engine/core/ComponentRegistry.h"

STEELWIND_COMPONENT(BossPoints);

void BossPoints::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("speed", speed, 0, 1000);
    v.Field("waitForNextWaypointTrigger", waitForNextWaypointTrigger);
    v.Field("dronesToSpawn", dronesToSpawn, 0, 100);
    v.Field("startShootDelay", startShootDelay, 0.0f, 60.0f);
    v.Field("shootDelay", shootDelay, 0.0f, 60.0f);
    v.Field("spawnDronesWhileMove", spawnDronesWhileMove);
    v.Field("dronesSpeedCoeff", dronesSpeedCoeff, 0.0f, 100.0f);
    v.Field("dronesBounds", dronesBounds);
}
