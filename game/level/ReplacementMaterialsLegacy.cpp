/*
 * Applies one material per table entry to that entry's slot on all its meshes, once when the stage
 * starts. ReplaceMaterials asks ForLeague for the entry's material and skips the assignment when
 * there is none.
 */
#include "game/level/ReplacementMaterialsLegacy.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

STEELWIND_COMPONENT(ReplacementMaterialsLegacy);

const engine::Asset<engine::Material>* ReplacementMaterialsLegacy::LocationMaterials::ForLeague(int league) const {
    switch (league) {
    case 0: return &firstLocation;
    case 1: return &secondLocation;
    case 2: return &thirdLocation;
    // The field names do not follow the league index here: league 3 reads fifthLocation and league
    // 4 fourthLocation. Putting these cases in name order would exchange the looks of the two
    // leagues.
    case 3: return &fifthLocation;
    case 4: return &fourthLocation;
    case 5: return &sixthLocation;
    default: return nullptr;
    }
}

void ReplacementMaterialsLegacy::LocationMaterials::Fields(engine::FieldVisitor& v) {
    v.Field("firstLocation", firstLocation);
    v.Field("secondLocation", secondLocation);
    v.Field("thirdLocation", thirdLocation);
    v.Field("fourthLocation", fourthLocation);
    v.Field("fifthLocation", fifthLocation);
    v.Field("sixthLocation", sixthLocation);
}

void ReplacementMaterialsLegacy::MaterialObject::Fields(engine::FieldVisitor& v) {
    v.Field("locationMaterials", locationMaterials);
    v.Field("numMaterial", numMaterial, 0, 255);
    v.Field("mesh", mesh);
}

void ReplacementMaterialsLegacy::ReplaceMaterials(int league) {
    for (const MaterialObject& entry : materialObjects) {
        const engine::Asset<engine::Material>* material = entry.locationMaterials.ForLeague(league);
        for (const auto& renderer : entry.mesh) {
            if (!renderer) {
                engine::Log::Error("miss link mesh !");
                // Ends this entry only: meshes listed after the missing one keep their materials,
                // and the next entry is still processed.
                break;
            }
            if (material && *material) renderer->SetMaterial(material->ptr, entry.numMaterial);
        }
    }
}

void ReplacementMaterialsLegacy::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("materialObjects", materialObjects);
}
