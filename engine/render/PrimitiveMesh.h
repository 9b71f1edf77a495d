#pragma once
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace engine {

// The built-in shapes, centred on the origin, with the sizes game content is authored for.
enum class PrimitiveType : uint8_t {
    Sphere = 0,   // diameter 1
    Capsule = 1,  // along y, height 2, radius 0.5
    Cylinder = 2, // along y, height 2, radius 0.5
    Cube = 3,     // 1 × 1 × 1 (also named "Box")
    Plane = 4,    // 10 × 10 in x-z, facing +y
    Quad = 5,     // 1 × 1 in x-y, facing −z (towards a camera that looks along +z)
    Cone = 6,     // along y, height 1, base radius 0.5 at y = −0.5, apex at y = +0.5
};

// Name as written in content ("Cube", "Sphere", ...); "Box" also reads as a cube.
std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name);
std::string_view PrimitiveTypeName(PrimitiveType type);

// A new mesh of the shape.
Mesh CreatePrimitiveMesh(PrimitiveType type);
// The one shared mesh of the shape (built on first use).
std::shared_ptr<Mesh> GetPrimitiveMesh(PrimitiveType type);

} // namespace engine
