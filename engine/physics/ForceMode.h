#pragma once
#include <cstdint>

namespace engine {

// How a force or torque added to a rigid body is applied.
enum class ForceMode : uint8_t {
    Force = 0,           // continuous, with mass: N over the next step
    Acceleration = 1,    // continuous, ignoring mass: m/s² over the next step
    Impulse = 2,         // instant, with mass: N·s
    VelocityChange = 3,  // instant, ignoring mass: m/s
};

} // namespace engine
