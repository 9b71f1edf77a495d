/*
 * Checks how a stage adapts to its location when it wakes: enemies are exchanged for the
 * location's templates, fog and background change, and the transport may be replaced. It also
 * checks the kill count, the progress and the pausing of characters. The fixture prepares a
 * session in league 1 with matching settings, and StageWith builds an inactive stage. A test
 * finishes its changes to either one and then activates the stage, because Level does its work at
 * that moment.
 */
#include <map>
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSettings.h"
#include "game/enemies/AI.h"
#include "game/enemies/Enemy.h"
#include "game/meta/UILeaguesProgress.h"
#include "game/objects/Helycopter.h"
#include "game/session/SessionFixture.h"

using engine::GameObject;

namespace {

// The result holds one template index for each enemy of the replaced share, or -1 where the enemy
// keeps its model. For 10 enemies at 0.6 the share is 6, and 6 over 3 templates gives each
// template 2 enemies in a row. Both the share and the enemies per template are rounded, and a half
// goes to the even neighbour. Enemies left over by the rounding go to the last template at a full
// percentage and stay at -1 otherwise.
TEST(ReplacementTemplatesTest, BoundariesRoundHalvesToEven) {
    struct Case {
        int count;
        float percentage;
        int templates;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {10, 0.6f, 3, {0, 0, 1, 1, 2, 2}},
        {7, 1.0f, 2, {0, 0, 0, 0, 1, 1, 1}},               // q = 4 (3.5 to even)
        {5, 1.0f, 3, {0, 0, 1, 1, 2}},                     // boundary 6 covers the last
        {10, 1.0f, 4, {0, 0, 1, 1, 2, 2, 3, 3, 3, 3}},     // q = 2 (2.5 to even); 8, 9 left over
        {10, 0.9f, 4, {0, 0, 1, 1, 2, 2, 3, 3, -1}},       // left over, not a full replacement
        {5, 0.5f, 1, {0, 0}},                              // 2.5 keeps 2
        {3, 0.0f, 2, {}},
        {4, 1.0f, 0, {-1, -1, -1, -1}},                    // no templates: all keep their model
    };
    for (const Case& c : cases)
        EXPECT_EQ(Level::ReplacementTemplates(c.count, c.percentage, c.templates), c.expected)
            << c.count << " enemies, " << c.percentage << ", " << c.templates << " templates";
}

// A session in league 1 (City) with city enemy templates, and a stage to populate.
class LevelTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The render settings are static and outlive a scene, so they are reset before and after
        // each test to keep one test's fog out of the next.
        engine::RenderSettings::Reset();
        user = MakeUser(&screens);
        user->leaguesProgress = GameObject::Create("Leagues")->AddComponent<UILeaguesProgress>();
        // League 1 matches index 1 of both the stage packs and the location presets, which are the
        // City entries below. Tests that want the stage left alone set the league back to 0.
        user->leaguesProgress->league = 1;
        user->stageManager = GameObject::Create("StageManager")->AddComponent<StageManager>();
        user->stageManager->stagesPacks.resize(2);
        user->stageManager->stagesPacks[1].locationType = LocationType::City;
        LocationPreset city;
        city.locationType = LocationType::City;
        city.stageStyle.fogColor = engine::Color(0.1f, 0.2f, 0.3f);
        city.stageStyle.fogDensity = 0.02f;
        for (int i = 0; i < 3; ++i) city.enemyPreset.standartEnemies.push_back(EnemyTemplate("City " + std::to_string(i)));
        city.enemyPreset.bigEnemies.push_back(EnemyTemplate("City Big", EnemyType::big));
        user->settings->locationPresets = {LocationPreset{}, city};
    }
    void TearDown() override {
        // The fixture's references to the templates go first, before the base class takes the
        // session down.
        templates.clear();
        engine::RenderSettings::Reset();
        SessionTest::TearDown();
    }

    engine::Asset<engine::Template> EnemyTemplate(const std::string& name, EnemyType type = EnemyType::classic) {
        // The object is made in the template scene, apart from the scene under test, so it is a
        // pattern to copy and not one of the stage's enemies.
        GameObject* root = GameObject::Create(name, engine::SceneManager::templateScene());
        root->AddComponent<Enemy>()->enemyType = type;
        root->AddComponent<AI>();
        auto t = std::make_shared<engine::Template>(name, root);
        // The fixture keeps a reference of its own, so the template lives until TearDown even if
        // the settings that name it are changed.
        templates.push_back(t);
        return {name, t};
    }

    // A stage root, asleep until Wake, with enemies in a row.
    GameObject* StageWith(int classic, int big = 0, bool isStatic = false) {
        GameObject* stage = GameObject::Create("Stage");
        // The stage is put to sleep before Level is added. Otherwise Level could start on a stage
        // that has no enemies yet.
        stage->SetActive(false);
        stage->AddComponent<Level>();
        for (int i = 0; i < classic + big; ++i) {
            GameObject* e = GameObject::Create("Placeholder");
            e->transform()->SetParent(stage->transform());
            e->transform()->SetPosition({static_cast<float>(i), 0, 10});
            // The classic enemies take the first places and the big ones follow, so StageWith(0,
            // 4) gives four big enemies.
            e->AddComponent<Enemy>()->enemyType = i < classic ? EnemyType::classic : EnemyType::big;
            AI* ai = e->AddComponent<AI>();
            ai->isStatic = isStatic;
            ai->distanceFindPlayer = 7.0f;
        }
        return stage;
    }

    // Counts the enemies under the stage by object name, inactive ones included. A replaced enemy
    // carries its template's name and an untouched one is still called Placeholder, so the map
    // shows what was exchanged.
    static std::map<std::string, int> Models(GameObject* stage) {
        std::map<std::string, int> count;
        std::vector<Enemy*> enemies;
        stage->GetComponentsInChildren(enemies, true);
        for (Enemy* e : enemies) ++count[e->gameObject()->name];
        return count;
    }

    User* user = nullptr;
    FakeScreens* screens = nullptr;
    std::vector<std::shared_ptr<engine::Template>> templates;
};

TEST_F(LevelTest, ASharePerTemplateIsReplacedAndTheRestKeepTheirModel) {
    GameObject* stage = StageWith(10);
    stage->SetActive(true);
    // Six of the ten are exchanged under the preset's default share, two for each of the three
    // templates, which leaves four placeholders.
    const std::map<std::string, int> expected{{"City 0", 2}, {"City 1", 2}, {"City 2", 2}, {"Placeholder", 4}};
    EXPECT_EQ(Models(stage), expected);
    EXPECT_EQ(Level::instance->locationType, LocationType::City);
    EXPECT_EQ(Level::instance->totalEnemiesCount, 10);
}

TEST_F(LevelTest, BigEnemiesUseTheirOwnShareAndTemplates) {
    GameObject* stage = StageWith(0, 4);
    stage->SetActive(true);
    const std::map<std::string, int> expected{{"City Big", 2}, {"Placeholder", 2}};
    EXPECT_EQ(Models(stage), expected);
}

TEST_F(LevelTest, AReplacedEnemyKeepsItsStaticFlagAndDetectionDistance) {
    // The share is raised before the stage wakes. With three enemies and three templates each
    // template then serves one enemy, and no placeholder is left.
    user->settings->locationPresets[1].enemyPreset.percentChangeEnemies = 1.0f;
    GameObject* stage = StageWith(3, 0, true);
    stage->SetActive(true);
    std::vector<AI*> ais;
    stage->GetComponentsInChildren(ais, true);
    // Inactive objects are counted too, so exactly three means that the originals have left the
    // stage and do not linger beside their replacements.
    ASSERT_EQ(ais.size(), 3u);
    for (AI* ai : ais) {
        EXPECT_NE(ai->gameObject()->name, "Placeholder");
        EXPECT_TRUE(ai->isStatic);
        EXPECT_FLOAT_EQ(ai->distanceFindPlayer, 7.0f);
        EXPECT_EQ(ai->transform()->parent(), stage->transform());
    }
}

TEST_F(LevelTest, TheLevelCountsTheNewEnemiesAtTheEndOfTheFrame) {
    GameObject* stage = StageWith(10);
    stage->SetActive(true);
    Frames(1);
    ASSERT_EQ(Level::instance->allEnemies.size(), 10u);
    // A handle turns empty when its object is destroyed, so this shows that the list holds the
    // replacements and not the enemies they displaced.
    for (const auto& e : Level::instance->allEnemies) EXPECT_TRUE(e);
}

TEST_F(LevelTest, TheLocationDressesTheScene) {
    // Nothing links this object to the stage or the settings, and it starts inactive; the level
    // has to find it in the scene by itself.
    GameObject* water = GameObject::Create("Water");
    water->SetActive(false);
    StageWith(1)->SetActive(true);
    EXPECT_EQ(engine::RenderSettings::fogColor, engine::Color(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, 0.02f);
    EXPECT_TRUE(water->activeSelf());
}

TEST_F(LevelTest, OnlyTheLocationsOwnBackgroundSetShows) {
    GameObject* classic = GameObject::Create("Classic set");
    GameObject* city = GameObject::Create("City set");
    city->SetActive(false);
    user->stageManager->stagesPacks[0].background = classic;
    user->stageManager->stagesPacks[1].background = city;
    StageWith(1)->SetActive(true);
    EXPECT_TRUE(city->activeSelf());
    EXPECT_FALSE(classic->activeSelf()) << "the first pack's set stands only in its own location";
}

TEST_F(LevelTest, TheFirstLeagueKeepsTheStageAsBuilt) {
    user->leaguesProgress->league = 0;
    // The colour is taken before the stage wakes, so the comparison below holds whatever the
    // default fog is.
    const engine::Color fog = engine::RenderSettings::fogColor;
    GameObject* stage = StageWith(10);
    stage->SetActive(true);
    EXPECT_EQ(Models(stage), (std::map<std::string, int>{{"Placeholder", 10}}));
    EXPECT_EQ(engine::RenderSettings::fogColor, fog);
    EXPECT_EQ(Level::instance->locationType, LocationType::Classic);
}

TEST_F(LevelTest, KillsMoveTheProgress) {
    user->leaguesProgress->league = 0;
    StageWith(12)->SetActive(true);
    Level* level = Level::instance.get();
    // A dead enemy leaves the list at once, so the list shrinks during the loop: if the order is
    // kept, indices 0, 1 and 2 hit the first, third and fifth of the original twelve. Three kills
    // of twelve make a progress of 3 / 12 = 0.25 and leave nine enemies.
    for (int i = 0; i < 3; ++i) level->allEnemies[i]->TakeDamage(10.0f, false);
    EXPECT_EQ(level->countKillEnemy(), 3);
    EXPECT_FLOAT_EQ(level->currentLevelProgress, 0.25f);
    EXPECT_EQ(level->allEnemies.size(), 9u);
    EXPECT_EQ(screens->calls.back(), "UpdateSlider 0.250000");
    level->allEnemies[0]->TakeDamage(1.0f, false);   // 4 hit points: not yet dead
    EXPECT_EQ(level->countKillEnemy(), 3);
}

TEST_F(LevelTest, StopEveryonePausesAndResumesEveryCharacter) {
    user->leaguesProgress->league = 0;
    StageWith(3)->SetActive(true);
    Level::instance->StopEveryone(true);
    for (const auto& e : Level::instance->allEnemies) EXPECT_TRUE(e->Cutscene);
    Level::instance->StopEveryone(false);
    for (const auto& e : Level::instance->allEnemies) EXPECT_FALSE(e->Cutscene);
}

TEST_F(LevelTest, HostagePointsComeFromTheTransport) {
    GameObject* stage = StageWith(1);
    GameObject* heli = GameObject::Create("Helicopter");
    heli->transform()->SetParent(stage->transform());
    auto* transport = heli->AddComponent<Helycopter>();
    // Each parent gets two points and is hooked to its own field of the transport. Level must see
    // them when it wakes, so the stage is activated only after the loop.
    for (const char* parentName : {"Tp", "Hs"}) {
        GameObject* parent = GameObject::Create(parentName);
        parent->transform()->SetParent(heli->transform());
        for (int i = 0; i < 2; ++i) GameObject::Create("P")->transform()->SetParent(parent->transform());
        (std::string(parentName) == "Tp" ? transport->parentTpPoints : transport->parentHsPoints) = parent;
    }
    stage->SetActive(true);
    EXPECT_EQ(Level::instance->hostagePoints.size(), 2u);
    EXPECT_EQ(Level::instance->hostageChekPoints.size(), 2u);
    EXPECT_EQ(Level::instance->hostagePoints[0]->transform()->parent()->gameObject()->name, "Tp");
}

// Runs twice against a preset that asks for a ship. A stage with a helicopter of its own must lose
// it to a copy of the template; a stage that already has a ship must keep it.
TEST_F(LevelTest, TheLocationsTransportTakesThePlaceOfTheStagesOwnOfAnotherKind) {
    GameObject* shipRoot = GameObject::Create("Ship", engine::SceneManager::templateScene());
    shipRoot->AddComponent<Helycopter>()->transportType = TransportType::Ship;
    GameObject* deckPoints = GameObject::Create("Tp", engine::SceneManager::templateScene());
    deckPoints->transform()->SetParent(shipRoot->transform());
    for (int i = 0; i < 3; ++i) GameObject::Create("P", engine::SceneManager::templateScene())->transform()->SetParent(deckPoints->transform());
    shipRoot->GetComponent<Helycopter>()->parentTpPoints = deckPoints;
    auto ship = std::make_shared<engine::Template>("Ship", shipRoot);
    templates.push_back(ship);
    for (const TransportType stageOwn : {TransportType::Helycopter, TransportType::Ship}) {
        user->settings->locationPresets[1].transport = {"Ship", ship};
        GameObject* stage = StageWith(1);
        GameObject* finish = GameObject::Create("Finish");
        finish->transform()->SetParent(stage->transform());
        GameObject* own = GameObject::Create("Own");
        own->transform()->SetParent(finish->transform());
        // The stage's own transport stands at an unusual place under Finish, so a replacement can
        // be seen to inherit both its parent and its position.
        own->transform()->SetPosition({3, 1, 50});
        own->AddComponent<Helycopter>()->transportType = stageOwn;
        // The handle shows whether the object still exists; a raw pointer could not be tested
        // after a destruction.
        const engine::Handle<GameObject> ownHandle(own);
        stage->SetActive(true);
        std::vector<Helycopter*> transports;
        stage->GetComponentsInChildren(transports, true);
        ASSERT_EQ(transports.size(), 1u);
        EXPECT_EQ(transports[0]->transportType, TransportType::Ship);
        EXPECT_EQ(bool(ownHandle), stageOwn == TransportType::Ship) << "a transport of the right kind stays";
        EXPECT_EQ(Helycopter::instance.get(), transports[0]);
        EXPECT_EQ(transports[0]->transform()->parent(), finish->transform());
        EXPECT_EQ(transports[0]->transform()->position(), glm::vec3(3, 1, 50));
        // The template ship brings three points, while the stage's own transport has none, so the
        // count tells which of the two the level has read.
        EXPECT_EQ(Level::instance->hostagePoints.size(), stageOwn == TransportType::Ship ? 0u : 3u)
            << "the points are the new transport's";
        // The stage is destroyed at once and not at the end of a frame, so the second round starts
        // without the first round's level and transport.
        engine::DestroyImmediate(stage);
    }
}

} // namespace
