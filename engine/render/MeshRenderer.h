#pragma once
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

// Draws a mesh (a primitive by name, "Cube", "Sphere"..., or a mesh asset) with one material per
// submesh. Materials are shared assets: a change to a shared material shows on every renderer that
// uses it. `material()` gives this renderer its own instance instead, copied from the shared
// material on first use, so changes through it show on this renderer only.
class MeshRenderer final : public Component {
public:
    Asset<Mesh> mesh;                       // what is drawn
    std::vector<Asset<Material>> materials; // one per submesh (the last one repeats for extra submeshes)
    bool castShadows = true;                // drawn into the shadow map

    // The material of the first slot as it is, shared or instance; null without materials.
    Material* sharedMaterial() const;
    // Puts a material (shared or not) into the first slot; later material() calls copy it.
    void SetSharedMaterial(std::shared_ptr<Material> material, int slot = 0);
    // This renderer's own instance of the first slot's material, made on first use.
    Material* material(int slot = 0);
    // Same as SetSharedMaterial: the renderer now uses `material` as it is.
    void SetMaterial(std::shared_ptr<Material> material, int slot = 0) { SetSharedMaterial(std::move(material), slot); }
    // The material drawn for a submesh.
    const Material* MaterialFor(int submesh) const;
    void SetMesh(std::shared_ptr<Mesh> newMesh);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCloned(const Component& original) override;
    ~MeshRenderer() override;

private:
    std::vector<bool> ownsInstance_; // per slot: the material is this renderer's own copy
};

} // namespace engine
