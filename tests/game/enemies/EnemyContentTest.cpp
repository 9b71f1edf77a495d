/*
 * Checks the shipped content and not the enemy logic: that each enemy template named by the
 * location presets is a complete ragdoll, and that the stages place enemies that stay on their
 * feet. The first test spawns the templates one by one at the same spot. The second loads the
 * stages one after another, each in a fresh world, lets the enemies settle and compares them with
 * the waypoints and the level's total.
 */
#include <string>
#include <vector>
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/AI.h"
#include "game/level/Level.h"
#include "game/level/Waypoint.h"
#include "game/enemies/EnemyScene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Stages are loaded by number from 1 up to and including this one, so it has to match the content.
constexpr int kStages = 20;

// The shipped enemy templates and the stages that place them.
class EnemyContentTest : public EnemyScene {
protected:
    // The enemy templates of every location preset, with the kind each list expects.
    std::vector<std::pair<std::string, EnemyType>> PresetTemplates() const {
        std::vector<std::pair<std::string, EnemyType>> names;
        for (const LocationPreset& preset : session->settings->locationPresets) {
            for (const auto& t : preset.enemyPreset.standartEnemies) names.emplace_back(t.name, EnemyType::classic);
            for (const auto& t : preset.enemyPreset.bigEnemies) names.emplace_back(t.name, EnemyType::big);
        }
        return names;
    }
};

TEST_F(EnemyContentTest, EveryLocationHasItsLooksAndEachIsARagdollOfTheRightKind) {
    const auto names = PresetTemplates();
    // Six locations with two classic looks and one big look each make 18. Names are not merged, so
    // a template used by two locations counts twice.
    ASSERT_EQ(names.size(), 18u) << "two classic looks and one big look for each of six locations";
    for (const auto& [name, kind] : names) {
        Enemy* enemy = Spawn({0, 0, 0}, 0.0f, name);
        ASSERT_NE(enemy, nullptr) << name;
        EXPECT_EQ(enemy->enemyType, kind) << name;
        EXPECT_EQ(enemy->gameObject()->layer, LayerMask::NameToLayer("MainEnemy")) << name;
        ASSERT_NE(enemy->MainCollider(), nullptr) << name << " has nothing for the waypoints to find";
        int heads = 0;
        for (const auto& part : enemy->rgSegments) {
            ASSERT_TRUE(part) << name;
            const int layer = part->gameObject()->layer;
            EXPECT_TRUE(layer == 18 || layer == 19 || layer == 20) << name << ": " << part->gameObject()->name;
            // Layer 19 marks the head; exactly one of the 12 parts may carry it.
            if (layer == 19) ++heads;
        }
        EXPECT_EQ(heads, 1) << name;
        EXPECT_EQ(enemy->rgSegments.size(), 12u) << name;
        EXPECT_TRUE(enemy->face && enemy->weapon && enemy->mesh) << name << " wears its look";
        EXPECT_GT(enemy->bodyRenderers.size(), 10u) << name;
        EXPECT_TRUE(enemy->enemyMaterials.defaultFace && enemy->enemyMaterials.knockFace &&
                    enemy->enemyMaterials.deadFace)
            << name;
        // Removed at once, because the next look is spawned at the same place and the bodies would
        // overlap.
        DestroyImmediate(enemy->gameObject());
    }
}

TEST_F(EnemyContentTest, EveryEnemyWaypointOfEveryStageHasEnemiesStandingOnTheirFloors) {
    for (int number = 1; number <= kStages; ++number) {
        // Each round closes the world left by the one before and builds a new one. The calls stay
        // paired: the first closes the world from the framework's own SetUp, and the framework's
        // TearDown closes the last.
        TearDown();
        SetUp();
        // This has to come before the stage is created, while the fixture's floor is the box to be
        // found; later the search could return a part of the stage.
        DestroyImmediate(FindObjectOfType<BoxCollider>()->gameObject());   // the stage brings its floors
        const std::string name = "Stages/Stage " + std::to_string(number);
        auto stage = Resources::Load(name);
        ASSERT_TRUE(stage) << name;
        Instantiate(stage->root(), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        PlaceFighter({0, 0, -1000});   // far from every enemy: nothing chases, nothing attacks
        if (Level::instance->stageType == StageType::BossStage) continue;   // its enemies are drones
        // Three seconds, enough for an enemy placed without ground below it to fall and be
        // noticed.
        Frames(180, kFrame);

        int enemyWaypoints = 0;
        for (Waypoint* waypoint : FindObjectsOfType<Waypoint>()) {
            if (waypoint->type != Waypoint::Type::Enemy) continue;
            ++enemyWaypoints;
            EXPECT_GT(waypoint->enemiesCount, 0) << name << ": " << waypoint->gameObject()->name << " has no enemies";
        }
        EXPECT_GT(enemyWaypoints, 0) << name;
        const auto enemies = FindObjectsOfType<Enemy>();
        // A total that differs from the enemies really present would throw off the count of kills
        // a stage needs.
        EXPECT_EQ(static_cast<int>(enemies.size()), Level::instance->totalEnemiesCount) << name;
        for (const Enemy* enemy : enemies) {
            const std::string who = name + ": " + enemy->gameObject()->name;
            EXPECT_FALSE(enemy->dead) << who << " fell off its floor";
            EXPECT_FALSE(enemy->knockDown) << who;
            // Measured from the enemy's own floor, so raised platforms work too: a pelvis at 3.9
            // over a floor at 3 gives 0.9 and passes, one at 3.3 gives 0.3 and fails.
            EXPECT_GT(PelvisHeight(enemy) - enemy->highMainFloor, 0.8f) << who << " is not standing";
        }
    }
}

} // namespace
