#include "game/enemies/Condition.h"

#include "engine/core/ComponentRegistry.h"
#include "game/session/User.h"

STEELWIND_COMPONENT(Condition);

void Condition::Start() {
    if (!User::instance || !User::instance->settings) return;
    dynamiteForce = User::instance->settings->dynamiteForce;
    dynamiteRadius = User::instance->settings->dynamiteRadius;
}

void Condition::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("burningFX", burningFX);
    v.Field("frozenPartsPrefab", frozenPartsPrefab);
}
