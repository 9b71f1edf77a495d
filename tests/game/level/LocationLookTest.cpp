/*
 * Checks how the meshes of a stage get the materials of the current league, through an older table
 * with one field per location and through a newer one built from the object tree. The first tests
 * use small meshes whose materials are told apart by name. The last ones load the shipped content
 * and check that the catalogue covers six leagues and that the first stage of each looks
 * different. In the newer table, collecting the meshes comes before filling in materials, and
 * applying a league comes last.
 */
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "game/level/ReplacementMaterials.h"
#include "game/level/ReplacementMaterialsLegacy.h"
#include "game/level/Stage.h"
#include "game/level/StageManager.h"
#include "game/meta/UILeaguesProgress.h"
#include "game/session/SessionFixture.h"

using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;

namespace {

// Pairs a name with a fresh material of that name. The tests compare slots by this name, so each
// material in a test needs a telling one.
engine::Asset<Material> NamedMaterial(const std::string& name) { return {name, std::make_shared<Material>(name)}; }

// Makes an object with a renderer and the given material slots. A null parent leaves the object at
// the top of the scene.
MeshRenderer* MeshWith(GameObject* parent, const std::string& name, std::vector<engine::Asset<Material>> materials) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform());
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->materials = std::move(materials);
    return renderer;
}

std::string SlotName(const MeshRenderer* renderer, size_t slot) { return renderer->materials[slot].name; }

class LocationLookTest : public SessionTest {};

TEST_F(LocationLookTest, TheLegacyTableSwapsTheFourthAndFifthEntriesForLeaguesThreeAndFour) {
    // The list is indexed by league. Leagues 3 and 4 take the fifth and the fourth field, in that
    // crossed order, and leagues 6 and 7 have no field, so the mesh keeps its built-in material.
    const char* expected[] = {"first", "second", "third", "fifth", "fourth", "sixth", "built-in", "built-in"};
    for (int league = 0; league < 8; ++league) {
        engine::Engine::Reset();
        auto* legacy = GameObject::Create("Legacy")->AddComponent<ReplacementMaterialsLegacy>();
        MeshRenderer* mesh = MeshWith(nullptr, "Mesh", {NamedMaterial("keep"), NamedMaterial("built-in")});
        ReplacementMaterialsLegacy::MaterialObject entry;
        // The number picks the slot to change, counted from zero. The mesh has two slots, so the
        // test also sees that slot 0 stays as it was.
        entry.numMaterial = 1;
        entry.mesh = {mesh};
        auto& l = entry.locationMaterials;
        l.firstLocation = NamedMaterial("first");
        l.secondLocation = NamedMaterial("second");
        l.thirdLocation = NamedMaterial("third");
        l.fourthLocation = NamedMaterial("fourth");
        l.fifthLocation = NamedMaterial("fifth");
        l.sixthLocation = NamedMaterial("sixth");
        legacy->materialObjects = {entry};
        legacy->ReplaceMaterials(league);
        EXPECT_EQ(SlotName(mesh, 0), "keep") << "league " << league;
        EXPECT_EQ(SlotName(mesh, 1), expected[league]) << "league " << league;
    }
}

TEST_F(LocationLookTest, ALegacyEntryWithAMissingMeshStopsThereAndTheNextEntryStillApplies) {
    auto* legacy = GameObject::Create("Legacy")->AddComponent<ReplacementMaterialsLegacy>();
    MeshRenderer* gone = MeshWith(nullptr, "Gone", {NamedMaterial("built-in")});
    MeshRenderer* after = MeshWith(nullptr, "After", {NamedMaterial("built-in")});
    MeshRenderer* next = MeshWith(nullptr, "Next", {NamedMaterial("built-in")});
    ReplacementMaterialsLegacy::MaterialObject broken;
    // League 1 reads the second field, so both entries would put the city material on their
    // meshes.
    broken.locationMaterials.secondLocation = NamedMaterial("city");
    broken.mesh = {gone, after};
    ReplacementMaterialsLegacy::MaterialObject whole = broken;
    whole.mesh = {next};
    legacy->materialObjects = {broken, whole};
    // The mesh is destroyed after the entries are stored, so the first entry now begins with an
    // empty reference. Its second mesh is then not reached, while the following entry is applied
    // as usual.
    engine::DestroyImmediate(gone->gameObject());
    legacy->ReplaceMaterials(1);
    EXPECT_EQ(SlotName(after, 0), "built-in");
    EXPECT_EQ(SlotName(next, 0), "city");
}

// A piece with a two-slot body and a one-slot trim under it, its table built by GetObjects.
class MaterialTableTest : public LocationLookTest {
protected:
    void SetUp() override {
        LocationLookTest::SetUp();
        piece = GameObject::Create("Piece");
        table = piece->AddComponent<ReplacementMaterials>();
        body = MeshWith(piece, "Body", {NamedMaterial("stone"), NamedMaterial("moss")});
        // This object has no renderer. It gets no module in the table, yet it still appears in the
        // path by which its child is named.
        GameObject* plain = GameObject::Create("Plain");
        plain->transform()->SetParent(piece->transform());
        trim = MeshWith(plain, "Trim", {NamedMaterial("wood")});
        // The table is collected from the tree as it stands, so this call has to come after the
        // last mesh is in place.
        table->GetObjects();
    }

    GameObject* piece = nullptr;
    ReplacementMaterials* table = nullptr;
    MeshRenderer* body = nullptr;
    MeshRenderer* trim = nullptr;
};

TEST_F(MaterialTableTest, AuthoringCollectsEveryMeshDepthFirstWithAnEntryPerLocation) {
    EXPECT_EQ(table->selectedObject.get(), piece);
    ASSERT_EQ(table->objectModules.size(), 2u) << "the object without a mesh has no module";
    const auto& first = table->objectModules[0];
    EXPECT_EQ(first.Link.get(), body->gameObject());
    EXPECT_EQ(first.Preview.get(), body->gameObject());
    EXPECT_EQ(first.meshRenderer.get(), body);
    // The table nests three levels: a module for each mesh, a preset for each material slot, and
    // in each preset one entry per location. The body has two slots and therefore two presets.
    ASSERT_EQ(first.materialPressets.size(), 2u);
    const auto& moss = first.materialPressets[1].materialModules;
    ASSERT_EQ(moss.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(moss[i].locationType, static_cast<LocationType>(i));
        EXPECT_EQ(moss[i].defaultMaterial.name, "moss");
        // The new material starts empty, and an empty one means that the slot keeps what it has. A
        // freshly collected table therefore changes nothing until someone fills it in.
        EXPECT_FALSE(moss[i].newMaterial);
    }
    EXPECT_EQ(table->objectModules[1].meshRenderer.get(), trim);
    EXPECT_TRUE(table->MissingLeague(6).empty());
}

TEST_F(MaterialTableTest, ALeagueFillsTheSlotsItHasMaterialsForAndADisabledModuleKeepsAll) {
    // Index 3 within a preset is the entry for league 3, the league applied below. The body's slot
    // 0 is left unfilled on purpose.
    table->objectModules[0].materialPressets[1].materialModules[3].newMaterial = NamedMaterial("moon dust");
    table->objectModules[1].materialPressets[0].materialModules[3].newMaterial = NamedMaterial("moon metal");
    table->ApplyMaterials(3);
    EXPECT_EQ(SlotName(body, 0), "stone") << "no new material: the slot keeps its own";
    EXPECT_EQ(SlotName(body, 1), "moon dust");
    EXPECT_EQ(SlotName(trim, 0), "moon metal");

    // The slot is put back to wood by hand, because applying a league overwrites it. Each league
    // then gets a material to offer, so only the disabled flag can keep the wood in place.
    trim->materials[0] = NamedMaterial("wood");
    table->objectModules[1].disable = true;
    for (int league = 0; league < 6; ++league) {
        table->objectModules[1].materialPressets[0].materialModules[league].newMaterial = NamedMaterial("any");
        table->ApplyMaterials(league);
        EXPECT_EQ(SlotName(trim, 0), "wood") << "league " << league;
    }
}

TEST_F(MaterialTableTest, TheTableAppliesTheLeagueBarsLeagueAtStart) {
    User* user = MakeUser();
    user->leaguesProgress = GameObject::Create("Leagues")->AddComponent<UILeaguesProgress>();
    user->leaguesProgress->league = 2;
    table->objectModules[1].materialPressets[0].materialModules[2].newMaterial = NamedMaterial("driftwood");
    // The test does not call ApplyMaterials itself; the table reads the league from the user's
    // league bar during its first frame, so the user must be complete by then.
    Frames(1);
    EXPECT_EQ(SlotName(trim, 0), "driftwood");
}

TEST_F(MaterialTableTest, ASlotShortOfALeagueIsNamedWithItsMesh) {
    // Four entries serve leagues 0 to 3. Asked about four leagues the table reports nothing; asked
    // about six it names the first league without an entry, which is 4, and the mesh by its path
    // below the piece.
    table->objectModules[1].materialPressets[0].materialModules.resize(4);
    EXPECT_TRUE(table->MissingLeague(4).empty());
    EXPECT_EQ(table->MissingLeague(6), "Plain/Trim slot 0: no material for league 4");
    table->objectModules[1].disable = true;
    EXPECT_TRUE(table->MissingLeague(6).empty()) << "a disabled module changes nothing in any league";
}

// The shipped content: every stage of the catalogue in every location.
class ShippedLooksTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        engine::Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        engine::ContentLoader::Install();
    }
};

TEST_F(ShippedLooksTest, EveryStageHasAMaterialForEveryLeagueOfTheLeagueBar) {
    auto catalogue = engine::Resources::Load("Catalogue/StageManager");
    ASSERT_TRUE(catalogue);
    // The check runs on the catalogue as loaded from the resources, without starting the Game
    // scene.
    const StageManager* stages = catalogue->GetComponent<StageManager>();
    ASSERT_TRUE(stages);
    EXPECT_NO_THROW(stages->CheckLocationLooks(6));
    EXPECT_THROW(stages->CheckLocationLooks(7), engine::ContentError) << "six packs cannot serve seven leagues";
}

// The first stage in each league: the ground, the walls and the crates change with the location.
TEST_F(ShippedLooksTest, TheFirstStageLooksDifferentInEachLeague) {
    std::vector<std::string> grounds;
    std::vector<std::string> walls;
    std::vector<std::string> crates;
    for (int league = 0; league < 6; ++league) {
        engine::Prefs::DeleteAll();
        // Ten levels make a league, so index league * 10 is the first level of that league, for
        // example 30 for league 3.
        engine::Prefs::SetInt("Stage", league * 10);
        engine::Engine::Reset();
        engine::SceneManager::LoadSceneNow(engine::SceneManager::BuildIndexOf("Game"));
        Frames(1);
        ASSERT_EQ(User::instance->leaguesProgress->league, league);
        GameObject* stage = User::instance->stageManager->currentStage->gameObject();
        // Gives the name of the first material slot at a path below the stage, or an empty name if
        // the object or its renderer is not there.
        auto material = [&](const std::string& path) {
            engine::Transform* t = stage->transform()->Find(path);
            return t && t->GetComponent<MeshRenderer>() ? SlotName(t->GetComponent<MeshRenderer>(), 0) : std::string();
        };
        grounds.push_back(material("Geometry/Platform 2/Body"));
        walls.push_back(material("Geometry/Wall 3/Body"));
        crates.push_back(material("Geometry/Crate 4/Body"));
    }
    // Compares each pair of leagues once for each kind of piece, so six leagues give 15
    // comparisons per kind.
    for (const auto* looks : {&grounds, &walls, &crates})
        for (size_t a = 0; a < looks->size(); ++a)
            for (size_t b = a + 1; b < looks->size(); ++b)
                EXPECT_NE((*looks)[a], (*looks)[b]) << "leagues " << a << " and " << b << " share " << (*looks)[a];
}

} // namespace
