/*
 * Registers the component and exposes its fields to a visitor, after those of Behaviour; it has no
 * run-time logic.
 */
#include "game/objects/TrapCreator.h"

#include "engine/core/ComponentRegistry.h"

STEELWIND_COMPONENT(TrapCreator);

using namespace engine;

void TrapCreator::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("parentTrap", parentTrap);
    v.Field("traps", traps);
    v.Field("typeTrap", typeTrap, Trap::TypeTrap::Spike, Trap::TypeTrap::Springboard);
}
