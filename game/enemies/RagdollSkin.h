#pragma once
#include <vector>
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/data/Template.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

// The visible body of a ragdoll, built when it is created: a primitive over every collider of its
// parts (the collider on the skin's own object, the walking root, stays unseen), a face on
// `faceBone` and the hand weapon on `weaponBone`. The base template lists which bones are bare and
// which wear the trousers; a look only swaps the materials. The ragdoll templates stay
// physics only, and one ragdoll carries many looks by swapping these fields.
class RagdollSkin : public engine::Behaviour {
public:
    engine::Asset<engine::Material> bodyMaterial;                // the shirt, and any bone not listed below
    engine::Asset<engine::Material> skinMaterial;                // none: the body's
    std::vector<engine::Handle<engine::Transform>> bareBones;    // drawn in skinMaterial
    engine::Asset<engine::Material> legsMaterial;                // none: the body's
    std::vector<engine::Handle<engine::Transform>> legBones;     // drawn in legsMaterial
    engine::Handle<engine::Transform> faceBone;     // usually the head
    engine::Asset<engine::Material> faceMaterial;   // none: the body's
    glm::vec3 facePosition{0.0f};                   // m, on faceBone
    glm::vec3 faceScale{0.2f, 0.2f, 1.0f};          // m, of a quad facing the bone's +Z
    engine::Asset<engine::Template> weaponModel;    // none: empty hands
    engine::Handle<engine::Transform> weaponBone;   // the hand's bone
    glm::vec3 weaponPosition{0.0f};                 // m, on weaponBone
    glm::vec3 weaponRotation{0.0f};                 // degrees, on weaponBone

    void Awake() override;

    // What was built; the body renderers in the order of the colliders, the first on the pelvis.
    const std::vector<engine::Handle<engine::MeshRenderer>>& renderers() const { return renderers_; }
    engine::MeshRenderer* mainRenderer() const { return renderers_.empty() ? nullptr : renderers_.front().get(); }
    engine::MeshRenderer* face() const { return face_.get(); }
    engine::GameObject* weapon() const { return weapon_.get(); }

    void Fields(engine::FieldVisitor& v) override;

private:
    void BuildBody();
    const engine::Asset<engine::Material>& MaterialOf(const engine::Transform* bone) const;
    void BuildFace();
    void BuildWeapon();

    std::vector<engine::Handle<engine::MeshRenderer>> renderers_;
    engine::Handle<engine::MeshRenderer> face_;
    engine::Handle<engine::GameObject> weapon_;
};
