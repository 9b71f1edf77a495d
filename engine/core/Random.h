#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// The process's one random source, seeded once (by --seed, else from the clock at start).
class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t seed();

    static float value();                        // uniform in [0, 1]
    static float Range(float min, float max);    // uniform in [min, max]
    static int Range(int min, int maxExclusive); // uniform in [min, maxExclusive); min when empty
    static glm::vec3 insideUnitSphere();
    static glm::vec3 onUnitSphere();
    static glm::vec2 insideUnitCircle();
    static glm::quat rotation();                 // uniformly random orientation
};

} // namespace engine
