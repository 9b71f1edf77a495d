#pragma once
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

// Where the renderer's assets live under the content folder, loaded by name through Assets (and so
// by asset fields in scenes and templates):
//   materials  content/materials/<name>.json   ("Boosters/Frozen")
//   meshes     a primitive name ("Cube", "Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane",
//              "Quad") or content/meshes/<name>.json
//   textures   content/textures/<name>.png
// The loaders are registered with Assets when the program starts. A missing asset loads as null;
// a broken file throws ContentError naming the file.
class RenderAssets {
public:
    static std::shared_ptr<Material> LoadMaterial(const std::string& name);
    static std::shared_ptr<Mesh> LoadMesh(const std::string& name);
    static std::shared_ptr<Texture> LoadTexture(const std::string& name);
};

} // namespace engine
