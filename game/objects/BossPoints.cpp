#include "game/objects/BossPoints.h"

#include "engine/core/ComponentRegistry.h"

STEELWIND_COMPONENT(BossPoints);

void BossPoints::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("dronesToSpawn", dronesToSpawn, 0, 100);
}
