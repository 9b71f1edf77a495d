#include "game/objects/Hostage.h"

#include "engine/core/ComponentRegistry.h"

STEELWIND_COMPONENT(Hostage);

void Hostage::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("typeHostage", typeHostage, TypeHostage::Male, TypeHostage::Female);
    v.Field("radius", radius);
}
