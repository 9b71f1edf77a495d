#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <memory>

namespace engine {

// The world's fog, ambient light and sky, read by every camera. The values are static: scripts set
// them at run time, and a scene sets them from its data with one RenderSettings component, whose
// fields are these very values.
class RenderSettings final : public Component {
public:
    static inline bool fog = false;                                    // exponential fog on
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};              // colour far objects fade to
    static inline float fogDensity = 0.01f;                            // fog factor exp(−density × distance in m)
    static inline Color ambientLight{0.35f, 0.37f, 0.42f, 1.0f};       // light added everywhere
    static inline Color skyTopColor{0.32f, 0.52f, 0.85f, 1.0f};        // sky straight up
    static inline Color skyHorizonColor{0.75f, 0.85f, 0.95f, 1.0f};    // sky at the horizon
    static inline Color skyBottomColor{0.35f, 0.35f, 0.38f, 1.0f};     // sky straight down
    static inline float skyExponent = 1.0f;                            // > 1 narrows the horizon band
    static inline Asset<Material> skybox;                              // a Skybox material; replaces the sky colours
    static inline float shadowDistance = 40.0f;                        // shadows are drawn this far from the camera, m

    // Back to the defaults above (tests, a scene without settings).
    static void Reset();

    void Fields(FieldVisitor& v) override;
};

} // namespace engine
