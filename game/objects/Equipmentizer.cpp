/*
 * Rebinds a skinned mesh to another skeleton by looking up its bones by name among the target's;
 * without a mesh on its own object it does nothing.
 */
#include "game/objects/Equipmentizer.h"

#include <string>
#include <unordered_map>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"

STEELWIND_COMPONENT(Equipmentizer);

using namespace engine;

void Equipmentizer::Equip(const SkinnedMeshRenderer& target) {
    auto* own = GetComponent<SkinnedMeshRenderer>();
    if (!own) return;
    std::unordered_map<std::string, Handle<Transform>> byName;
    // If two target bones share a name, emplace keeps the first.
    for (const auto& bone : target.bones)
        if (bone) byName.emplace(bone->gameObject()->name, bone);
    // Mesh weights refer to bones by index, so the new list keeps the old size and order.
    std::vector<Handle<Transform>> bound(own->bones.size());
    for (size_t i = 0; i < own->bones.size(); ++i) {
        const std::string name = own->bones[i] ? own->bones[i]->gameObject()->name : std::string();
        const auto found = byName.find(name);
        if (found == byName.end()) {
            Log::Info("Unable to map bone \"{}\" to target skeleton.", name);
            break;
        }
        bound[i] = found->second;
    }
    own->bones = std::move(bound);
}
