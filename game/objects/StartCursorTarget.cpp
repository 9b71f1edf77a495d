#include "game/objects/StartCursorTarget.h"

#include "engine/core/ComponentRegistry.h"

STEELWIND_COMPONENT(StartCursorTarget);

void StartCursorTarget::Awake() {
    if (!notInstance) instance = this;
}

void StartCursorTarget::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("notInstance", notInstance);
    v.Field("targetToHead", targetToHead);
}
