#pragma once
#include <cstdint>

namespace engine {

// Opaque ids into the physics world. 0 is "none"; an id of something destroyed stays invalid
// (slot index in the low half, the slot's generation in the high half).
enum class BodyId : uint64_t { None = 0 };
enum class ColliderId : uint64_t { None = 0 };
enum class JointId : uint64_t { None = 0 };

} // namespace engine
