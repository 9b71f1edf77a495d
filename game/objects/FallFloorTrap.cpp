#include "game/objects/FallFloorTrap.h"

#include "engine/core/ComponentRegistry.h"

STEELWIND_COMPONENT(FallFloorTrap);

using namespace engine;

void FallFloorTrap::ActivateTrap() {
    isReady = false;
    for (const auto& platform : platforms)
        if (platform) {
            platform->isKinematic = false;
            platform->WakeUp();
        }
}

void FallFloorTrap::Fields(FieldVisitor& v) {
    Trap::Fields(v);
    v.Field("platforms", platforms);
}
