/*
 * Puts the league's materials on a stage's meshes from a table that is built beforehand.
 * GetObjects fills the table by walking the hierarchy, and each mesh it meets passes through
 * CreateObjectModule and GetSettingsObjectModule to get its presets. ApplyMaterials later reads
 * the table purely by position: the preset's index is the material slot and the entry's index is
 * the league. MissingLeague checks that same layout for the content check, so the order of both
 * lists must be kept.
 */
#include "game/level/ReplacementMaterials.h"

#include "engine/core/ComponentRegistry.h"

STEELWIND_COMPONENT(ReplacementMaterials);

using engine::GameObject;

namespace {

// Castle has to stay the highest location: one added after it would get no entry in new tables and
// would fall outside the range given in MaterialModule::Fields.
constexpr int kLocations = static_cast<int>(LocationType::Castle) + 1;

// "Geometry/Platform 2/Body": the object's path below the table's root, for content errors.
std::string PathBelow(const GameObject* root, const GameObject* object) {
    if (!object) return "(a mesh that is missing)";
    std::string path = object->name;
    for (const engine::Transform* t = object->transform()->parent(); t && t->gameObject() != root; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

// Parent first, then children in depth. An object without a mesh renderer adds no module, but its
// descendants are still visited.
void AddWithDescendants(ReplacementMaterials& table, GameObject* object) {
    table.AddObjectModuleToList(object);
    for (engine::Transform* child : object->transform()->children()) AddWithDescendants(table, child->gameObject());
}

} // namespace

void ReplacementMaterials::MaterialModule::Fields(engine::FieldVisitor& v) {
    v.Field("locationType", locationType, LocationType::Classic, LocationType::Castle);
    v.Field("defaultMaterial", defaultMaterial);
    v.Field("newMaterial", newMaterial);
}

void ReplacementMaterials::MaterialPresset::Fields(engine::FieldVisitor& v) { v.Field("materialModules", materialModules); }

void ReplacementMaterials::ObjectModule::Fields(engine::FieldVisitor& v) {
    v.Field("Preview", Preview);
    v.Field("Link", Link);
    v.Field("meshRenderer", meshRenderer);
    v.Field("disable", disable);
    v.Field("materialPressets", materialPressets);
}

void ReplacementMaterials::ApplyMaterials(int league) {
    if (league < 0) return;
    const auto l = static_cast<size_t>(league);
    for (const ObjectModule& module : objectModules) {
        // Skipped before any slot is touched, so a disabled mesh keeps all its materials.
        if (module.disable || !module.meshRenderer) continue;
        for (size_t slot = 0; slot < module.materialPressets.size(); ++slot) {
            // The entry is picked by index, not by its locationType: league 2 reads
            // materialModules[2] whatever location that entry names.
            const auto& modules = module.materialPressets[slot].materialModules;
            // The content check refuses tables without an entry for every league that can occur.
            if (l >= modules.size() || !modules[l].newMaterial) continue;
            module.meshRenderer->SetSharedMaterial(modules[l].newMaterial.ptr, static_cast<int>(slot));
        }
    }
}

void ReplacementMaterials::GetObjects() {
    // The old table goes first, and with it every newMaterial and disable flag that was set in it.
    Clear();
    selectedObject = gameObject();
    AddWithDescendants(*this, gameObject());
}

void ReplacementMaterials::AddObjectModuleToList(GameObject* object) {
    if (object && object->GetComponent<engine::MeshRenderer>()) objectModules.push_back(CreateObjectModule(object));
}

ReplacementMaterials::ObjectModule ReplacementMaterials::CreateObjectModule(GameObject* object) const {
    ObjectModule module;
    module.Preview = object;
    module.Link = object;
    module.meshRenderer = object->GetComponent<engine::MeshRenderer>();
    GetSettingsObjectModule(module);
    return module;
}

// Records the renderer's present materials as defaults and leaves each newMaterial empty, so a
// freshly built table changes nothing until materials are filled in.
void ReplacementMaterials::GetSettingsObjectModule(ObjectModule& module) const {
    module.materialPressets.clear();
    if (!module.meshRenderer) return;
    for (const auto& slotMaterial : module.meshRenderer->materials) {
        MaterialPresset& preset = module.materialPressets.emplace_back();
        for (int location = 0; location < kLocations; ++location)
            preset.materialModules.push_back({static_cast<LocationType>(location), slotMaterial, {}});
    }
}

std::string ReplacementMaterials::MissingLeague(int leagues) const {
    for (const ObjectModule& module : objectModules) {
        if (module.disable) continue;
        for (size_t slot = 0; slot < module.materialPressets.size(); ++slot) {
            // The entry count is also the first league index without an entry: with 5 entries and
            // 6 leagues the text names league 5. An entry whose newMaterial is empty counts as
            // present.
            const size_t entries = module.materialPressets[slot].materialModules.size();
            if (entries < static_cast<size_t>(leagues))
                return PathBelow(gameObject(), module.Link.get()) + " slot " + std::to_string(slot) +
                       ": no material for league " + std::to_string(entries);
        }
    }
    return {};
}

void ReplacementMaterials::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("selectedObject", selectedObject);
    v.Field("objectModules", objectModules);
}
