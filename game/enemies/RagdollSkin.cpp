/*
 * Dresses a physics ragdoll in primitives when it wakes. BuildBody gathers the colliders, CoverOf
 * turns each one into a shape with a local pose, MaterialOf chooses its material and AddPrimitive
 * hangs it on the bone. Only these body parts enter renderers_; the face and the weapon are kept
 * in handles of their own.
 */
#include "game/enemies/RagdollSkin.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/PrimitiveMesh.h"

STEELWIND_COMPONENT(RagdollSkin);

using engine::PrimitiveType;

namespace {

// Where a primitive sits on its bone to cover a collider, and which one.
struct Cover {
    PrimitiveType shape = PrimitiveType::Cube;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// Returns false and leaves the cover untouched for a collider that is not a box, sphere or
// capsule; such a collider gets no primitive.
bool CoverOf(const engine::Collider* collider, Cover& cover) {
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(collider)) {
        cover = {PrimitiveType::Cube, box->center, {1.0f, 0.0f, 0.0f, 0.0f}, box->size};
        return true;
    }
    if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(collider)) {
        // The sphere primitive is 1 across, so its scale is the diameter: radius 0.15 gives 0.3.
        cover = {PrimitiveType::Sphere, sphere->center, {1.0f, 0.0f, 0.0f, 0.0f}, glm::vec3(2.0f * sphere->radius)};
        return true;
    }
    if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(collider)) {
        // The primitive runs along y: height 2, radius 0.5.
        static const glm::vec3 kAlongAxis[3] = {{0.0f, 0.0f, -90.0f}, {0.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f}};
        // Direction 0, 1 or 2 stands for x, y or z and picks the turn that lays the primitive's y
        // axis along it. A value out of range falls back to y, which also keeps the table index
        // valid.
        const int axis = capsule->direction >= 0 && capsule->direction <= 2 ? capsule->direction : 1;
        const float diameter = 2.0f * capsule->radius;
        // Radius 0.1 and height 0.5 give the scale (0.2, 0.25, 0.2), as the primitive is already 2
        // high. A height below the diameter is raised to it, so the shape never gets flatter than
        // a ball.
        cover = {PrimitiveType::Capsule, capsule->center, engine::Mathf::Euler(kAlongAxis[axis]),
                 {diameter, std::max(capsule->height, diameter) * 0.5f, diameter}};
        return true;
    }
    return false;
}

engine::MeshRenderer* AddPrimitive(engine::Transform* bone, const char* name, const Cover& cover,
                                   const engine::Asset<engine::Material>& material) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->layer = bone->gameObject()->layer;
    go->transform()->SetParent(bone, false);
    go->transform()->SetLocalPositionAndRotation(cover.position, cover.rotation);
    go->transform()->SetLocalScale(cover.scale);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(engine::GetPrimitiveMesh(cover.shape));
    renderer->SetSharedMaterial(material.ptr);
    return renderer;
}

} // namespace

// The body comes first: BuildBody searches the children for colliders, and a weapon already in the
// hand would have its own covered too.
void RagdollSkin::Awake() {
    BuildBody();
    BuildFace();
    BuildWeapon();
}

void RagdollSkin::BuildBody() {
    std::vector<engine::Collider*> colliders;
    GetComponentsInChildren(colliders, true);
    for (engine::Collider* collider : colliders) {
        Cover cover;
        // CoverOf is asked last because it also fills the cover that the next lines use. A bone
        // with several colliders gets one primitive for each.
        if (collider->gameObject() == gameObject() || collider->isTrigger || !CoverOf(collider, cover)) continue;
        engine::Transform* bone = collider->transform();
        renderers_.emplace_back(AddPrimitive(bone, "Skin", cover, MaterialOf(bone)));
    }
}

// The bare list is tried before the leg list, so a bone in both is drawn in skinMaterial. When a
// list's material is unset the list is passed over, and the bone may still match the next one. The
// result refers to a member of this skin.
const engine::Asset<engine::Material>& RagdollSkin::MaterialOf(const engine::Transform* bone) const {
    const auto lists = [bone](const std::vector<engine::Handle<engine::Transform>>& bones) {
        return std::find(bones.begin(), bones.end(), bone) != bones.end();
    };
    if (skinMaterial && lists(bareBones)) return skinMaterial;
    if (legsMaterial && lists(legBones)) return legsMaterial;
    return bodyMaterial;
}

void RagdollSkin::BuildFace() {
    if (!faceBone) return;
    // The quad faces −Z: half a turn shows it on the bone's front.
    const Cover cover{PrimitiveType::Quad, facePosition, engine::Mathf::Euler({0.0f, 180.0f, 0.0f}), faceScale};
    // Without a faceBone this is not reached and face_ stays unset.
    face_ = AddPrimitive(faceBone.get(), "Face", cover, faceMaterial ? faceMaterial : bodyMaterial);
    face_->castShadows = false;
}

void RagdollSkin::BuildWeapon() {
    if (!weaponModel || !weaponBone) return;
    engine::GameObject* copy = engine::Instantiate(weaponModel->root(), weaponBone.get());
    // Replaces the position and rotation the model's root brought along; its scale is not touched
    // here.
    copy->transform()->SetLocalPositionAndRotation(weaponPosition, engine::Mathf::Euler(weaponRotation));
    weapon_ = copy;
}

// The built renderers, face and weapon are left out, as Awake makes them anew from these fields.
void RagdollSkin::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("bodyMaterial", bodyMaterial);
    v.Field("skinMaterial", skinMaterial);
    v.Field("bareBones", bareBones);
    v.Field("legsMaterial", legsMaterial);
    v.Field("legBones", legBones);
    v.Field("faceBone", faceBone);
    v.Field("faceMaterial", faceMaterial);
    v.Field("facePosition", facePosition);
    v.Field("faceScale", faceScale);
    v.Field("weaponModel", weaponModel);
    v.Field("weaponBone", weaponBone);
    v.Field("weaponPosition", weaponPosition);
    v.Field("weaponRotation", weaponRotation);
}
