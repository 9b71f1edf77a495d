/*
 * Turns asset names into materials, meshes and textures, and registers the three loaders with
 * Assets during static initialisation. Each loader looks for its file under the content root,
 * returns null if there is none, and throws ContentError if the file is there but cannot be turned
 * into an asset.
 */
#include "engine/render/RenderAssets.h"

#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/ContentLoader.h"
#include "engine/render/PrimitiveMesh.h"

#include <filesystem>

namespace engine {

namespace {

// The file of an asset, or an empty path when there is none.
std::filesystem::path AssetFile(const char* folder, const std::string& name, const char* extension) {
    // The name may hold subfolders, as in "Boosters/Frozen", since it is joined as part of a path.
    std::filesystem::path file = Assets::contentRoot() / folder / (name + extension);
    return std::filesystem::exists(file) ? file : std::filesystem::path();
}

// Only the side effect of the initialiser matters; the value is not read. RegisterLoader therefore
// has to work before main starts.
const bool registered = [] {
    Assets::RegisterLoader<Material>(&RenderAssets::LoadMaterial);
    Assets::RegisterLoader<Mesh>(&RenderAssets::LoadMesh);
    Assets::RegisterLoader<Texture>(&RenderAssets::LoadTexture);
    return true;
}();

} // namespace

std::shared_ptr<Material> RenderAssets::LoadMaterial(const std::string& name) {
    const auto file = AssetFile("materials", name, ".json");
    if (file.empty()) return nullptr;
    const std::string shown = "materials/" + name + ".json";
    std::string error;
    // Textures named by the material go back through Assets, and so reach LoadTexture.
    auto material = Material::FromJson(ContentLoader::ReadJsonFile(file, shown), name,
                                       [](const std::string& texture) { return Assets::Load<Texture>(texture); }, &error);
    if (!material) throw ContentError(shown, "", "Material", "", error);
    return std::make_shared<Material>(std::move(*material));
}

std::shared_ptr<Mesh> RenderAssets::LoadMesh(const std::string& name) {
    // Primitive names win over files, so a meshes/Cube.json is not read.
    if (const auto primitive = ParsePrimitiveType(name)) return GetPrimitiveMesh(*primitive);
    const auto file = AssetFile("meshes", name, ".json");
    if (file.empty()) return nullptr;
    const std::string shown = "meshes/" + name + ".json";
    std::string error;
    auto mesh = Mesh::FromJson(ContentLoader::ReadJsonFile(file, shown), name, &error);
    if (!mesh) throw ContentError(shown, "", "Mesh", "", error);
    return std::make_shared<Mesh>(std::move(*mesh));
}

std::shared_ptr<Texture> RenderAssets::LoadTexture(const std::string& name) {
    const auto file = AssetFile("textures", name, ".png");
    if (file.empty()) return nullptr;
    std::string error;
    auto texture = Texture::Load(file, &error);
    if (!texture) throw ContentError("textures/" + name + ".png", "", "Texture", "", error);
    // Load is given only the path, so the asset name is set here.
    texture->name = name;
    return texture;
}

} // namespace engine
