#pragma once
#include "engine/core/Behaviour.h"

namespace engine {
class SkinnedMeshRenderer;
}

// Moves the skinned mesh on its object onto another character's skeleton, bone by bone by name,
// so that clothing or a body made for one rig follows another.
class Equipmentizer : public engine::Behaviour {
public:
    // Binds the own skinned mesh to the bones of the same names in the target's skeleton. At the
    // first bone the target lacks it logs which one and leaves that and the rest unbound.
    void Equip(const engine::SkinnedMeshRenderer& target);
};
