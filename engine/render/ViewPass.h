#pragma once
#include "engine/core/Color.h"

#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

class Material;
class Mesh;

// What a camera does to its part of the frame before drawing.
enum class CameraClearFlags : uint8_t {
    Skybox = 1,     // colour becomes the sky, depth is cleared
    SolidColor = 2, // colour becomes the background colour, depth is cleared
    Depth = 3,      // only depth is cleared: draws over what earlier cameras drew
    Nothing = 4,    // nothing is cleared
};

// Fog, sky and light as one camera sees them.
struct ViewEnvironment {
    bool fog = false;                          // exponential fog on
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};   // colour far objects fade to
    float fogDensity = 0.01f;                  // per metre: fog factor exp(−density × distance)
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f}; // light added everywhere
    Color skyTop{0.32f, 0.52f, 0.85f, 1.0f};   // sky straight up
    Color skyHorizon{0.75f, 0.85f, 0.95f, 1.0f}; // sky at the horizon
    Color skyBottom{0.35f, 0.35f, 0.38f, 1.0f}; // sky straight down
    float skyExponent = 1.0f;                  // > 1 narrows the horizon band
    const Material* skybox = nullptr;          // sky material; replaces the colours above when set

    bool hasLight = false;                     // a directional light shines
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f}; // unit direction the light travels
    Color lightColor = Color::White();         // colour × intensity
    float shadowStrength = 0.0f;               // 0 no shadows, 1 full shadows
    float shadowDistance = 40.0f;              // shadows are drawn up to this far from the camera, m
};

// One drawn copy of a mesh.
struct DrawInstance {
    glm::mat4 model{1.0f};        // local to world
    glm::mat3 normalMatrix{1.0f}; // inverse transpose of the model matrix's 3 × 3 part
};

// Copies of one mesh part with one material, drawn together.
struct MeshBatch {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    uint32_t firstInstance = 0; // into ViewPass::instances
    uint32_t instanceCount = 0;
};

// A vertex of geometry built every frame (particles, trails, the 2D overlay).
struct DynamicVertex {
    glm::vec3 position{0.0f}; // world space, or pixels for the overlay
    glm::vec2 uv{0.0f};
    uint32_t color = 0xffffffffu; // RGBA bytes in memory order r, g, b, a

    static uint32_t Pack(const Color& c);
};

// The texture dynamic geometry uses when its material has none.
enum class DefaultTexture : uint8_t { White = 0, SoftDot = 1 };

// A range of a view's dynamic triangles drawn with one material.
struct DynamicBatch {
    const Material* material = nullptr;
    uint32_t firstIndex = 0; // into ViewPass::dynamicIndices
    uint32_t indexCount = 0;
    DefaultTexture defaultTexture = DefaultTexture::White;
};

// A transparent draw, ordered by distance from the camera.
struct TransparentDraw {
    float distance = 0.0f; // m from the camera; drawn far to near
    bool dynamic = false;  // index into dynamicBatches, else into transparentBatches
    uint32_t index = 0;
};

// Everything one camera draws in a frame, in plain data for the backend. Reused from frame to
// frame: Clear keeps the storage.
struct ViewPass {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    glm::ivec4 viewport{0}; // x, y, width, height in pixels from the bottom-left
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color::Black();
    ViewEnvironment environment;

    std::vector<DrawInstance> instances;
    std::vector<MeshBatch> opaqueBatches;      // grouped by mesh and material
    std::vector<MeshBatch> shadowBatches;      // what casts shadows
    std::vector<MeshBatch> transparentBatches; // one instance each
    std::vector<DynamicVertex> dynamicVertices;
    std::vector<uint32_t> dynamicIndices;
    std::vector<DynamicBatch> dynamicBatches;
    std::vector<TransparentDraw> transparentOrder; // every transparent draw, far to near

    void Clear();
};

} // namespace engine
