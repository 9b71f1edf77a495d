#include "game/enemies/AI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/enemies/Enemy.h"

STEELWIND_COMPONENT(AI);

void AI::Awake() { host = GetComponent<Enemy>(); }

void AI::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("isStatic", isStatic);
    v.Field("distanceFindPlayer", distanceFindPlayer);
}
