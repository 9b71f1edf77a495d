/*
 * Gives a mesh collider its shape and turns JSON mesh files under the content root into
 * PhysicsMesh geometry. A loader registered during static initialisation hands Assets the function
 * that parses and checks a file. When the collider is described for the physics world, the loaded
 * mesh goes along, with convex choosing between hull and triangle mesh.
 */
#include "engine/physics/MeshCollider.h"
#include <filesystem>
#include "engine/core/ComponentRegistry.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/ContentLoader.h"

namespace engine {

STEELWIND_COMPONENT(MeshCollider);

namespace {

// Appends to out instead of replacing it, so the submeshes join into one triangle list. A negative
// or fractional number fails the read, but what came before it stays in out.
bool ReadIndices(const nlohmann::json& list, std::vector<uint32_t>& out) {
    if (!list.is_array()) return false;
    for (const auto& i : list) {
        if (!i.is_number_unsigned()) return false;
        out.push_back(i.get<uint32_t>());
    }
    return true;
}

// The collision form of a mesh file: its positions and every submesh's triangles.
std::shared_ptr<PhysicsMesh> LoadPhysicsMesh(const std::string& name) {
    const auto file = Assets::contentRoot() / "meshes" / (name + ".json");
    // A missing file gives a null mesh, while a malformed one throws.
    if (!std::filesystem::exists(file)) return nullptr;
    const std::string shown = "meshes/" + name + ".json";
    const nlohmann::json data = ContentLoader::ReadJsonFile(file, shown);
    auto mesh = std::make_shared<PhysicsMesh>();
    const auto fail = [&](const std::string& problem) { return ContentError(shown, "", "MeshCollider", "", problem); };
    if (!data.is_object() || !data.contains("vertices") || !data["vertices"].is_array())
        throw fail("\"vertices\": expected [[x, y, z], ...]");
    for (const auto& v : data["vertices"]) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            throw fail("\"vertices\": expected [[x, y, z], ...]");
        mesh->vertices.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
    }
    bool ok = true;
    if (data.contains("submeshes") && data["submeshes"].is_array()) {
        for (const auto& submesh : data["submeshes"]) ok = ok && ReadIndices(submesh, mesh->indices);
    } else {
        ok = data.contains("triangles") && ReadIndices(data["triangles"], mesh->indices);
    }
    if (!ok || mesh->indices.size() % 3 != 0) throw fail("\"triangles\": expected vertex indices, three per triangle");
    // With 4 vertices the valid indices are 0 to 3; a 4 throws here, before the mesh can be
    // shared.
    for (uint32_t i : mesh->indices)
        if (i >= mesh->vertices.size()) throw fail("a triangle names a vertex that does not exist");
    return mesh;
}

const bool registered = [] {
    Assets::RegisterLoader<PhysicsMesh>(&LoadPhysicsMesh);
    return true;
}();

} // namespace

void MeshCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v.Field("sharedMesh", sharedMesh);
    v.Field("convex", convex);
}

void MeshCollider::DescribeShape(ColliderSettings& s) const {
    s.shape = convex ? ColliderShape::ConvexMesh : ColliderShape::TriangleMesh;
    s.mesh = sharedMesh.ptr;
}

} // namespace engine
