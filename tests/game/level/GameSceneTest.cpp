/*
 * Plays the shipped Game scene from load to finish without a display, driven by the stage index
 * stored in the preferences. Each test writes or clears that index, loads the scene, and reads the
 * result through the User, Level and WaypointsManager instances. The route is then driven by
 * killing enemies and ending moves directly, in place of a fighter. The preferences must be set
 * before the scene loads, since the load chooses the stage from them.
 */
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/physics/Collider.h"
#include "engine/store/Prefs.h"
#include "game/enemies/Enemy.h"
#include "game/level/Stage.h"
#include "game/level/Waypoint.h"
#include "game/level/WaypointsManager.h"
#include "game/meta/UILeaguesProgress.h"
#include "game/session/SessionFixture.h"

using engine::Prefs;

namespace {

// The real Game scene from the shipped content, headless.
class GameSceneTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        engine::Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        engine::ContentLoader::Install();
    }

    static void LoadGame() { engine::SceneManager::LoadSceneNow(engine::SceneManager::BuildIndexOf("Game")); }

    // Plays the route as the fighter would: at an enemy waypoint its enemies die first, then the
    // move ends. Returns the frames it took.
    static int DriveRoute(int maxFrames) {
        WaypointsManager* route = WaypointsManager::instance.get();
        int frame = 0;
        // The route is over when numberWaypoint reaches the number of waypoints, one past the last
        // index. If that does not happen in time the loop gives up and returns maxFrames, so the
        // tests check numberWaypoint afterwards.
        for (; frame < maxFrames && route->numberWaypoint < static_cast<int>(route->waypoints.size()); ++frame) {
            if (route->onMove) {
                Waypoint* w = route->currentWaypoint.get();
                // This is a copy, so the loop stays valid even if a kill takes entries out of the
                // waypoint's own list. An entry may also have gone empty, hence the check on each
                // collider.
                const auto colliders = w->enemiesList;
                for (const auto& col : colliders)
                    if (col)
                        if (Enemy* e = col->GetComponentInParent<Enemy>()) e->TakeDamage(0.0f, true);
                // Clearing the flag ends the move by hand; the frame that follows lets the route
                // react and go on to its next waypoint.
                route->onMove = false;
            }
            Frames(1, 0.02f);
        }
        return frame;
    }
};

TEST_F(GameSceneTest, AFreshStartPlaysTheFirstStageToItsFinishAndReloadsForTheSecond) {
    LoadGame();
    ASSERT_TRUE(User::instance);
    User* user = User::instance.get();
    ASSERT_TRUE(user->stageManager && user->stageManager->currentStage);
    EXPECT_EQ(user->stageManager->currentStage->gameObject()->name, "Stage 1");
    EXPECT_EQ(user->stageManager->allStagesCount(), 120);
    EXPECT_EQ(user->LevelName(), "stage_1_classic");
    EXPECT_EQ(user->leaguesProgress->levelText, "LEVEL 1");
    ASSERT_TRUE(Level::instance);
    // The total is read before anything dies and serves twice: against the sum over the enemy
    // waypoints and against the kills at the end.
    const int enemies = Level::instance->totalEnemiesCount;
    EXPECT_GT(enemies, 0);

    Frames(5, 0.02f);
    WaypointsManager* route = WaypointsManager::instance.get();
    ASSERT_GE(route->waypoints.size(), 3u);
    ASSERT_FALSE(route->waypointsEnemies.empty());
    int counted = 0;
    for (const auto& w : route->waypointsEnemies) counted += w->enemiesCount;
    EXPECT_EQ(counted, enemies) << "every enemy of the stage belongs to one enemy waypoint";
    EXPECT_EQ(route->numberWaypoint, 0) << "the route waits for the first tap";

    int finishes = 0;
    // The listener captures a local by reference, so the route must not raise this event after the
    // test body has returned.
    route->OnWaypointFinish += [&](Waypoint*) { ++finishes; };
    user->RunGame();
    DriveRoute(2000);
    EXPECT_EQ(route->numberWaypoint, static_cast<int>(route->waypoints.size()));
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(Level::instance->countKillEnemy(), enemies);
    EXPECT_FLOAT_EQ(Level::instance->currentLevelProgress, 1.0f);

    user->Finish(true);
    Frames(1, 0.02f);
    // Without a finish screen the scene has reloaded already; with one, its next button restarts.
    if (User::instance.get() == user) {
        user->Restart();
        Frames(1, 0.02f);
    }
    // The stored index counts from zero, so 1 means Stage 2. The default of -1 tells a missing
    // entry from a stored 0.
    EXPECT_EQ(Prefs::GetInt("Stage", -1), 1);
    ASSERT_TRUE(User::instance);
    // A different object proves that the scene was really reloaded. The old pointer may dangle by
    // now, so it is compared and not followed.
    EXPECT_NE(User::instance.get(), user);
    EXPECT_EQ(User::instance->currentStage, 1);
    EXPECT_EQ(User::instance->stageManager->currentStage->gameObject()->name, "Stage 2");
    EXPECT_EQ(User::instance->leaguesProgress->levelText, "LEVEL 2");
}

TEST_F(GameSceneTest, ALaterLeagueDressesItsStageAndReplacesEnemies) {
    Prefs::SetInt("Stage", 12);   // level 13: league 1, the city pack
    LoadGame();
    User* user = User::instance.get();
    // Index 12 splits into league 12 / 10 = 1 and position 12 % 10 = 2, which is the third stage
    // of the city pack.
    EXPECT_EQ(user->leaguesProgress->league, 1);
    EXPECT_EQ(user->LevelName(), "stage_3_city");
    EXPECT_EQ(Level::instance->locationType, LocationType::City);
    int replaced = 0;
    for (Enemy* e : engine::FindObjectsOfType<Enemy>())
        if (e->gameObject()->name.rfind("City", 0) == 0) ++replaced;
    EXPECT_GT(replaced, 0);
    Frames(2, 0.02f);
    int counted = 0;
    for (const auto& w : WaypointsManager::instance->waypointsEnemies) counted += w->enemiesCount;
    EXPECT_EQ(counted, Level::instance->totalEnemiesCount);
    EXPECT_EQ(Level::instance->allEnemies.size(), static_cast<size_t>(Level::instance->totalEnemiesCount));
}

// Every stage of the catalogue loads, and each ordinary one has a route that ends on its finish
// platform and gives each enemy to exactly one enemy waypoint.
TEST_F(GameSceneTest, EveryStageIsPlayableByTheRoute) {
    for (int stage = 0; stage < 20; ++stage) {
        Prefs::DeleteAll();
        // The six packs give ten levels each on the first pass, indices 0 to 59, so pack 0 comes
        // round again at 60. Stage 10 of this loop is therefore index 60, named Stage 11.
        Prefs::SetInt("Stage", stage < 10 ? stage : 50 + stage);   // positions 0–9, then 10–19 of pack 0
        // The reset follows the change of preferences and precedes the load, so that no object of
        // the previous stage is left when the next one starts.
        engine::Engine::Reset();
        LoadGame();
        const std::string name = User::instance->stageManager->currentStage->gameObject()->name;
        EXPECT_EQ(name, "Stage " + std::to_string(stage + 1));
        if (Level::instance->stageType == StageType::BossStage) continue;   // its drones come with the boss
        Frames(2, 0.02f);
        WaypointsManager* route = WaypointsManager::instance.get();
        ASSERT_GE(route->waypoints.size(), 3u) << name;
        EXPECT_EQ(route->waypoints.back()->type, Waypoint::Type::Finish) << name;
        int counted = 0;
        for (const auto& w : route->waypointsEnemies) counted += w->enemiesCount;
        EXPECT_EQ(counted, Level::instance->totalEnemiesCount) << name;
        User::instance->RunGame();
        DriveRoute(2000);
        EXPECT_EQ(route->numberWaypoint, static_cast<int>(route->waypoints.size())) << name;
        EXPECT_EQ(Level::instance->countKillEnemy(), Level::instance->totalEnemiesCount) << name;
    }
}

} // namespace
