#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <glm/vec3.hpp>

namespace engine {

// Project-wide physics data (content/physics.json): layer names, which layers collide, gravity and
// the solver's settings. Every pair of layers collides unless the file says otherwise.
struct PhysicsSettings {
    static constexpr int kLayerCount = 32;

    std::array<std::string, kLayerCount> layerNames{};  // "" for an unnamed layer
    std::array<uint32_t, kLayerCount> collisionMatrix;  // bit b of row a: layers a and b collide
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};              // m/s²
    bool queriesHitTriggers = true;                     // what QueryTriggerInteraction::UseGlobal means
    int solverIterations = 10;                          // contact and joint iterations per step
    float sleepLinearVelocity = 0.1f;                   // m/s below which a body may fall asleep
    float sleepAngularVelocity = 0.15f;                 // rad/s, the same

    PhysicsSettings();

    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    // Layer number of a name, -1 when no layer has it.
    int NameToLayer(std::string_view name) const;
    // Name of a layer, "" when it has none or the number is out of range.
    const std::string& LayerToName(int layer) const;

    // Reads the settings file; on failure leaves `out` untouched and says why in `error`.
    static bool Load(const std::filesystem::path& file, PhysicsSettings& out, std::string& error);
    static bool Parse(std::string_view json, PhysicsSettings& out, std::string& error);
};

} // namespace engine
