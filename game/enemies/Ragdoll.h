#pragma once
#include <optional>
#include <vector>
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

class Player;

// Swaps an animated character for its ragdoll double: the double takes the character's pose bone
// by bone, optionally with a push, and the camera follows it. Both can be tinted.
class Ragdoll : public engine::Behaviour {
public:
    engine::Handle<engine::MeshRenderer> graphicRender;   // the animated character's mesh
    engine::Handle<engine::Transform> character;          // the animated character, hidden on the swap
    engine::Handle<engine::Transform> ragdoll;            // the double, shown and detached on the swap
    engine::Handle<engine::Transform> originalHip;        // root bone of the animated character
    engine::Handle<engine::Rigidbody> ragdollHip;         // root body of the double
    std::vector<engine::Handle<engine::Transform>> hands; // template reference; not used

    // Shows the double in the character's pose and has the game camera follow it; `player`'s own
    // body stops (kinematic).
    void EnableRagdoll(Player* player);
    // The same, with an upward blast from behind the hip when epic, and an extra velocity change.
    void EpicRagdoll(Player* player, bool epic, std::optional<glm::vec3> additionalForce = std::nullopt);
    // "_Color" of the character's material and of the double's first renderer.
    void ColorPlayer(const engine::Color& color);

    void Fields(engine::FieldVisitor& v) override;
};
