#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A directional light shining along its transform's +Z. The first enabled light lights the world.
class Light final : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;      // multiplies the colour
    bool shadows = true;         // casts shadows from shadow-casting renderers
    float shadowStrength = 0.7f; // 0 no darkening, 1 black shadows (before ambient light)

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;
};

} // namespace engine
