/*
 * Turns the body parts listed by a RagdollSkin into bones: Awake tells each part's shape by its
 * mesh, AddBone hangs a shrunken copy beside it, and Show toggles the copies kept in bones_. The
 * skin must have built its renderers before Awake runs, since the list is read once.
 */
#include "game/enemies/RagdollSkeleton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/PrimitiveMesh.h"
#include "game/enemies/RagdollSkin.h"

STEELWIND_COMPONENT(RagdollSkeleton);

namespace {

// The rib offsets are centred for exactly three: (i - 1) * 0.3 gives -0.3, 0 and 0.3.
constexpr float kRibCount = 3.0f;

// Offset and scale are fractions of the part: on a box 0.6 high, the top rib sits 0.18 above the
// centre and is 0.072 thick.
engine::MeshRenderer* AddBone(engine::Transform* bone, const engine::MeshRenderer& part, glm::vec3 offset, glm::vec3 scale,
                              const engine::Asset<engine::Material>& material) {
    engine::GameObject* go = engine::GameObject::Create("Bone");
    go->layer = bone->gameObject()->layer;
    engine::Transform* t = go->transform();
    t->SetParent(bone, false);
    const engine::Transform* cover = part.transform();
    t->SetLocalPositionAndRotation(cover->localPosition() + cover->localRotation() * (offset * cover->localScale()),
                                   cover->localRotation());
    t->SetLocalScale(cover->localScale() * scale);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->mesh = part.mesh;
    renderer->SetSharedMaterial(material.ptr);
    renderer->castShadows = false;
    return renderer;
}

} // namespace

void RagdollSkeleton::Awake() {
    if (!skin) return;
    for (const auto& part : skin->renderers()) {
        if (!part || !part->mesh) continue;
        engine::Transform* bone = part->transform()->parent();
        const engine::Mesh* shape = part->mesh.ptr.get();
        // Shapes are recognised by mesh identity, so the skin has to use the shared primitive
        // meshes.
        if (shape == engine::GetPrimitiveMesh(engine::PrimitiveType::Cube).get()) {
            // Ribs: thin slabs across the chest box.
            for (float i = 0; i < kRibCount; ++i)
                bones_.emplace_back(AddBone(bone, *part, {0.0f, (i - 1.0f) * 0.3f, 0.0f}, {0.8f, 0.12f, 0.7f}, boneMaterial));
        } else if (shape == engine::GetPrimitiveMesh(engine::PrimitiveType::Sphere).get()) {
            bones_.emplace_back(AddBone(bone, *part, glm::vec3(0.0f), glm::vec3(0.8f), boneMaterial));
        } else {
            // The capsule's long axis is y, hence the 0.95 there.
            bones_.emplace_back(AddBone(bone, *part, glm::vec3(0.0f), {0.35f, 0.95f, 0.35f}, boneMaterial));
        }
    }
}

void RagdollSkeleton::Show(bool shown) {
    for (const auto& bone : bones_)
        if (bone) bone->gameObject()->SetActive(shown);
}

void RagdollSkeleton::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("skin", skin);
    v.Field("boneMaterial", boneMaterial);
}
