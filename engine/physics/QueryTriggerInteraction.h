#pragma once
#include <cstdint>

namespace engine {

// Whether a physics query reports trigger colliders.
enum class QueryTriggerInteraction : uint8_t {
    UseGlobal = 0,   // as Physics::queriesHitTriggers says
    Ignore = 1,
    Collide = 2,
};

} // namespace engine
