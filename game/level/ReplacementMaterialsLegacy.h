#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/Level.h"

// The older form of the location look: each entry replaces one material slot of some meshes by
// one of six materials, one per league.
class ReplacementMaterialsLegacy : public engine::Behaviour {
public:
    struct LocationMaterials {
        engine::Asset<engine::Material> firstLocation;
        engine::Asset<engine::Material> secondLocation;
        engine::Asset<engine::Material> thirdLocation;
        engine::Asset<engine::Material> fourthLocation;
        engine::Asset<engine::Material> fifthLocation;
        engine::Asset<engine::Material> sixthLocation;

        // The league's material: leagues 3 and 4 take the fifth and the fourth entry, as the tables
        // were authored; none for a league beyond the six.
        const engine::Asset<engine::Material>* ForLeague(int league) const;

        void Fields(engine::FieldVisitor& v);
    };
    struct MaterialObject {
        LocationMaterials locationMaterials;
        int numMaterial = 0;                                    // the material slot to replace
        std::vector<engine::Handle<engine::MeshRenderer>> mesh;

        void Fields(engine::FieldVisitor& v);
    };

    std::vector<MaterialObject> materialObjects;

    void Start() override { ReplaceMaterials(); }

    void ReplaceMaterials() { ReplaceMaterials(Level::League()); }
    void ReplaceMaterials(int league);

    void Fields(engine::FieldVisitor& v) override;
};
