#pragma once
#include <string>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/Level.h"
#include "game/session/LocationType.h"

// Swaps the materials of a stage's meshes for the league's location when the stage starts, from
// tables built at authoring time: one module per mesh, one preset per material slot, one entry per
// league.
class ReplacementMaterials : public engine::Behaviour {
public:
    // One league's choice for one material slot.
    struct MaterialModule {
        LocationType locationType = LocationType::Classic;   // the league's location when the table was built
        engine::Asset<engine::Material> defaultMaterial;     // the slot's material then
        engine::Asset<engine::Material> newMaterial;         // the league's material; none keeps the slot

        void Fields(engine::FieldVisitor& v);
    };
    // One material slot: an entry per league index, in order.
    struct MaterialPresset {
        std::vector<MaterialModule> materialModules;

        void Fields(engine::FieldVisitor& v);
    };
    // One mesh.
    struct ObjectModule {
        engine::Handle<engine::GameObject> Preview;
        engine::Handle<engine::GameObject> Link;
        engine::Handle<engine::MeshRenderer> meshRenderer;
        bool disable = false;                          // this mesh keeps its materials
        std::vector<MaterialPresset> materialPressets;   // one per material slot, in slot order

        void Fields(engine::FieldVisitor& v);
    };

    engine::Handle<engine::GameObject> selectedObject;   // the root whose meshes the table holds
    std::vector<ObjectModule> objectModules;

    void Start() override { ApplyMaterials(); }

    // Puts the current league's materials into their slots.
    void ApplyMaterials() { ApplyMaterials(Level::League()); }
    void ApplyMaterials(int league);

    // Authoring: rebuilds the table from this object and every descendant with a mesh renderer.
    void GetObjects();
    void Clear() { objectModules.clear(); }
    void AddObjectModuleToList(engine::GameObject* object);
    ObjectModule CreateObjectModule(engine::GameObject* object) const;
    // Fills a module's presets: one per slot of its renderer, each with an entry per location.
    void GetSettingsObjectModule(ObjectModule& module) const;

    // The first slot of the table that has no entry for one of the leagues 0 … leagues − 1, as
    // "<mesh path> slot <s>: no material for league <L>"; empty when every slot has them all.
    std::string MissingLeague(int leagues) const;

    void Fields(engine::FieldVisitor& v) override;
};
