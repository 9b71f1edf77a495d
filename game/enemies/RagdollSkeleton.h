#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

class RagdollSkin;

// The bones inside a ragdoll's body that a shock flashes: slimmer copies of the skin's parts on
// the same bones, built the first time the skeleton shows. The component sits on the enemy's
// `skelet` object; showing or hiding that object shows or hides the bones wherever they are.
class RagdollSkeleton : public engine::Behaviour {
public:
    engine::Handle<RagdollSkin> skin;       // whose parts the bones follow
    engine::Asset<engine::Material> boneMaterial;

    void Awake() override;
    void OnEnable() override { Show(true); }
    void OnDisable() override { Show(false); }

    const std::vector<engine::Handle<engine::MeshRenderer>>& bones() const { return bones_; }

    void Fields(engine::FieldVisitor& v) override;

private:
    void Show(bool shown);

    std::vector<engine::Handle<engine::MeshRenderer>> bones_;
};
