/*
 * Manages a renderer's mesh and material slots, and registers it with RenderServer while enabled.
 * A flag per slot records whether the material is this renderer's own copy: material() makes the
 * copy once and sets the flag, and SetSharedMaterial clears it again.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderServer.h"

namespace engine {

MeshRenderer::~MeshRenderer() { RenderServer::Forget(this); }

void MeshRenderer::OnEnable() { RenderServer::Add(this); }

void MeshRenderer::OnDisable() { RenderServer::Forget(this); }

// Without the flags the clone's next material() call makes a fresh copy, rather than changing one
// it may share with the original.
void MeshRenderer::OnCloned(const Component&) { ownsInstance_.clear(); }

Material* MeshRenderer::sharedMaterial() const { return materials.empty() ? nullptr : materials.front().get(); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m, int slot) {
    if (slot < 0) return;
    const auto s = static_cast<size_t>(slot);
    if (materials.size() <= s) materials.resize(s + 1);
    if (ownsInstance_.size() <= s) ownsInstance_.resize(s + 1, false);
    // The name is read first, because the move below empties `m`.
    materials[s].name = m ? m->name : std::string();
    materials[s].ptr = std::move(m);
    ownsInstance_[s] = false;
}

Material* MeshRenderer::material(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= materials.size() || !materials[static_cast<size_t>(slot)]) return nullptr;
    const auto s = static_cast<size_t>(slot);
    // `materials` is public and can grow without the flags; missing ones count as not owned.
    if (ownsInstance_.size() <= s) ownsInstance_.resize(s + 1, false);
    if (!ownsInstance_[s]) {
        auto instance = materials[s]->CreateInstance();
        materials[s].name = instance->name;
        materials[s].ptr = std::move(instance);
        ownsInstance_[s] = true;
    }
    return materials[s].get();
}

const Material* MeshRenderer::MaterialFor(int submesh) const {
    if (materials.empty() || submesh < 0) return nullptr;
    // With two materials, submesh 5 draws with slot 1.
    return materials[std::min(static_cast<size_t>(submesh), materials.size() - 1)].get();
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> newMesh) {
    mesh.name = newMesh ? newMesh->name : std::string();
    mesh.ptr = std::move(newMesh);
}

void MeshRenderer::Fields(FieldVisitor& v) {
    v.Field("mesh", mesh);
    v.Field("materials", materials);
    v.Field("castShadows", castShadows);
}

STEELWIND_COMPONENT(MeshRenderer);

} // namespace engine
