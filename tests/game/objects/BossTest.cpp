/*
 * Plays the helicopter boss fight piece by piece: what hurts the boss, how rockets home and
 * explode, how the boss launches drones, and how drones pick a target, die and are counted. The
 * tests share one fight waypoint, whose list and count of enemies the boss and its drones update,
 * while the level keeps its own drone list and kill count. Hits are often delivered by calling the
 * hit methods directly, so that damage is checked apart from flight and collisions. Time moves in
 * fixed steps of 1/60 s, which makes delays countable in frames.
 */
#include <algorithm>
#include <string>
#include <vector>
#include <glm/geometric.hpp>
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "game/level/Waypoint.h"
#include "game/objects/BossPoints.h"
#include "game/objects/Drone.h"
#include "game/objects/HelicopterBoss.h"
#include "game/objects/Interactable.h"
#include "game/weapons/BazukaShell.h"
#include "game/weapons/DynamiteShell.h"
#include "game/weapons/FreezeShell.h"
#include "game/weapons/LightingShell.h"
#include "game/weapons/ThanosShell.h"
#include "ObjectsScene.h"

using namespace engine;

namespace {

// The step passed to Frames and Seconds throughout, so 60 frames are one second of game time.
constexpr float kStep = 1.0f / 60.0f;

// The four element shells, as bare projectiles.
std::vector<IShell*> ElementShells() {
    GameObject* go = GameObject::Create("Element Shells");
    return {go->AddComponent<DynamiteShell>(), go->AddComponent<FreezeShell>(), go->AddComponent<LightingShell>(),
            go->AddComponent<ThanosShell>()};
}

// The shipped boss and drones over the enemies' floor, with a fight waypoint of the test's own.
class BossTest : public ObjectsScene {
protected:
    void SetUp() override {
        ObjectsScene::SetUp();
        // Set after the base SetUp, which has to have provided the level by then.
        level->stageType = StageType::BossStage;
        GameObject* go = GameObject::Create("Fight Waypoint");
        go->transform()->SetPosition({0, 0, 10});
        fight = go->AddComponent<Waypoint>();
        fight->type = Waypoint::Type::Enemy;
        PlaceFighter({0, 0, 7});
    }

    HelicopterBoss* Boss(glm::vec3 at = {0, 4, 30}) {
        HelicopterBoss* boss = Place<HelicopterBoss>("Boss/Helicopter Boss", at, 180.0f);
        // Ties the boss to the test's waypoint before its first frame; the batch count and the
        // drones' flight goal are both checked on this waypoint.
        boss->currentTriggerWaypoint = fight;
        return boss;
    }
    static Drone* PlaceDrone(glm::vec3 at, const std::string& kind = "Boss/Drone") {
        return Place<Drone>(kind, at);
    }
    static BazukaShell* Rocket(glm::vec3 at = {0, 1.5f, 0}) { return Place<BazukaShell>("Weapons/Rocket", at); }
    static float Grayscale(MeshRenderer* renderer) { return renderer->material()->GetFloat("_Grayscale"); }
    // A drone that has flown to its shoot point and then stays where it is put.
    Drone* StillDrone(glm::vec3 at) {
        Drone* drone = PlaceDrone(at);
        // Both speeds are zeroed before the first frame, so the chase cannot carry the drone away
        // from the distance under test.
        drone->speed = 0.0f;
        drone->sideSpeed = glm::vec2(0.0f);
        Seconds(0.5, kStep);
        // Set again because the flight to the shoot point has moved the drone during the half
        // second.
        drone->transform()->SetPosition(at);
        return drone;
    }

    Waypoint* fight = nullptr;
};

// Of the three kinds of weapon tried here, rockets alone cost hit points, one each: 5 falls to 1
// over the loop, and the fifth hit brings it to 0.
TEST_F(BossTest, KnivesAndElementShellsDoNothingToTheBossAndTheFifthRocketBringsItDown) {
    HelicopterBoss* boss = Boss();
    Frames(2, kStep);
    Transform* hull = boss->mesh->transform();

    Shell* knife = Knife(hull->position());
    boss->TakeHit(hull, knife);
    // The shells are held as IShell, which does not lead to a game object, so the cast crosses
    // over to their Component side. It succeeds because each of them was made with AddComponent.
    for (IShell* element : ElementShells())
        boss->TakeHitBuster(hull, dynamic_cast<Component*>(element)->gameObject(), element);
    Frames(1, kStep);
    EXPECT_EQ(FindObjectsOfType<Shell>().size(), 0u) << "the knife vanished";
    EXPECT_EQ(boss->HP, 5);
    // The value is 0 until the first rocket hit. After a flash it settles at 1, not back at 0, so
    // this check would also notice a flash that had already ended.
    EXPECT_FLOAT_EQ(Grayscale(boss->mesh.get()), 0.0f) << "no flash";

    BazukaShell* rocket = Rocket();
    // One rocket serves for all the hits, since calling TakeHitBuster directly skips its own
    // impact and explosion. The 0.25 s between hits lets the 0.2 s flash run out, so each new hit
    // has to raise the value to 1.2 again.
    for (int hit = 1; hit <= 4; ++hit) {
        boss->TakeHitBuster(hull, rocket->gameObject(), rocket);
        EXPECT_EQ(boss->HP, 5 - hit);
        EXPECT_FLOAT_EQ(Grayscale(boss->mesh.get()), 1.2f) << "the hit flashes the body";
        Seconds(0.25, kStep);
        EXPECT_FLOAT_EQ(Grayscale(boss->mesh.get()), 1.0f) << "for 0.2 s";
        EXPECT_FALSE(boss->dead);
        EXPECT_TRUE(boss->rg->isKinematic);
    }
    boss->TakeHitBuster(hull, rocket->gameObject(), rocket);
    EXPECT_TRUE(boss->dead);
    // While kinematic, the body ignores gravity; turning that off is what lets the wreck fall in
    // the check at the end.
    EXPECT_FALSE(boss->rg->isKinematic);
    for (const auto& vane : boss->vanes) {
        EXPECT_EQ(vane->transform()->parent(), nullptr) << "the blades fly off";
        EXPECT_FALSE(vane->GetComponent<Rigidbody>()->isKinematic);
    }
    const float height = boss->transform()->position().y;
    // Another knife and another rocket on the dead boss: the hit points must stay at 0 instead of
    // going to -1, and the knife is no longer removed as it was while the boss lived.
    boss->TakeHit(hull, Knife(hull->position()));
    boss->TakeHitBuster(hull, rocket->gameObject(), rocket);
    Seconds(1.0, kStep);
    EXPECT_EQ(boss->HP, 0) << "a dead boss takes nothing more";
    EXPECT_EQ(FindObjectsOfType<Shell>().size(), 1u) << "a knife on the wreck stays";
    EXPECT_LT(boss->transform()->position().y, height - 1.0f) << "it falls";
}

TEST_F(BossTest, ARocketHomesOnTheBossWhileItMovesAndTakesOneHitPoint) {
    HelicopterBoss* boss = Boss({0, 4, 25});
    Frames(2, kStep);
    DOMoveX(boss->transform(), 6.0f, 2.0f).SetEase(Ease::Linear);
    BazukaShell* rocket = Rocket();
    // A handle turns false once its object is destroyed, which a raw pointer would not show; the
    // loop uses this to notice the explosion.
    Handle<GameObject> flying(rocket->gameObject());
    rocket->LaunchShell({-5, 1.5f, 25});   // aimed well off: the rocket turns into the boss
    // Waits for at most 240 frames, or 4 s. The hit points must then be 4, so the impact and the
    // blast together count as one hit.
    for (int frame = 0; frame < 240 && flying; ++frame) Frames(1, kStep);
    EXPECT_FALSE(flying) << "the rocket exploded";
    EXPECT_EQ(boss->HP, 4);
}

// Seen from above, the three near enemies stand 1.2 to 1.3 m from the blast and the near panes
// about 1.9 m, while the far enemy is 4 m away and the distant pane 5 m. These gaps keep both
// groups well clear of the edge of the blast.
TEST_F(BossTest, TheRocketsBlastReachesEnemyHeadsAndGlassPanesWithOneShatterSound) {
    ListenToSounds();
    std::vector<Enemy*> enemies = {Spawn({-1.2f, 0, 10}), Spawn({1.2f, 0, 10}), Spawn({0, 0, 11.3f})};
    Enemy* far = Spawn({0, 0, 14});
    std::vector<Interactable*> panes = {Place<Interactable>("Props/Glass Pane", {-1.6f, 0, 8.9f}),
                                        Place<Interactable>("Props/Glass Pane", {1.6f, 0, 8.9f})};
    Interactable* distant = Place<Interactable>("Props/Glass Pane", {0, 0, 5});
    Frames(30, kStep);
    BazukaShell* rocket = Rocket({0, 1.6f, 10});
    rocket->Hit(FindObjectOfType<BoxCollider>()->gameObject());   // it struck the floor
    Frames(1, kStep);
    for (Enemy* enemy : enemies) EXPECT_TRUE(enemy->dead) << enemy->gameObject()->name;
    EXPECT_FALSE(far->dead);
    for (Interactable* pane : panes) EXPECT_TRUE(pane->broken());
    EXPECT_FALSE(distant->broken());
    // Two panes break in the same blast, so a sound for each pane would give three here.
    EXPECT_EQ(Sounding(), 2) << "\"boss_dead\" and one shatter";
}

// The move point carries the batch settings, and moving the boss to it sets off the launches. The
// order 1, 0, 1 shows that the launch points alternate, beginning with the second.
TEST_F(BossTest, ABatchOfThreeLeavesTheLaunchPointsInTurnOneSecondApartWithAShotEach) {
    ListenToSounds();
    HelicopterBoss* boss = Boss({0, 4, 30});
    boss->dronePrefab = {"Boss/Drone", Resources::Load("Boss/Drone")};
    GameObject* point = GameObject::Create("P1");
    point->transform()->SetPosition({0, 4, 28});
    point->transform()->SetEulerAngles({0, 180, 0});
    BossPoints* batch = point->AddComponent<BossPoints>();
    batch->speed = 10;
    batch->dronesToSpawn = 3;
    batch->shootDelay = 1.0f;
    // The points and the prefab are set before the first frames, so they are in place when the
    // boss starts.
    boss->movePoints = {point->transform()};
    Frames(2, kStep);

    boss->MoveToPoint(point->transform()->position());
    EXPECT_EQ(fight->enemiesCount, 3) << "the fight waypoint counts the batch at once";
    std::vector<int> launchPoints;
    std::vector<double> launchTimes;
    int shots = 0;
    int sounding = Sounding();
    size_t seen = 0;
    // Four seconds leave room for three launches one second apart, and for a surplus fourth one to
    // show up.
    for (int frame = 0; frame < 4 * 60; ++frame) {
        Frames(1, kStep);
        // Adds up the rises alone: a sound that ends lowers the number, and that drop must not
        // cancel a shot already counted.
        shots += std::max(0, Sounding() - sounding);
        sounding = Sounding();
        const auto drones = FindObjectsOfType<Drone>();
        // Looks just at the drones added since the previous frame, which relies on new ones coming
        // after the older ones in the result. Reading the position in that first frame, before the
        // drone gets far, lets the nearer launch point tell where it came from.
        for (size_t i = seen; i < drones.size(); ++i) {
            const glm::vec3 at = drones[i]->transform()->position();
            const float to0 = glm::distance(at, boss->droneSpawnPoint[0]->position());
            const float to1 = glm::distance(at, boss->droneSpawnPoint[1]->position());
            launchPoints.push_back(to0 < to1 ? 0 : 1);
            launchTimes.push_back(Time::time);
        }
        seen = drones.size();
    }
    EXPECT_EQ(launchPoints, (std::vector<int>{1, 0, 1}));
    ASSERT_EQ(launchTimes.size(), 3u);
    // Launches are noticed once per frame, so the interval may be off by a frame; the tolerance is
    // one and a half frames, 25 ms.
    EXPECT_NEAR(launchTimes[1] - launchTimes[0], 1.0, kStep * 1.5);
    EXPECT_NEAR(launchTimes[2] - launchTimes[1], 1.0, kStep * 1.5);
    EXPECT_EQ(shots, 3) << "one \"boss_shot\" per drone";
    EXPECT_EQ(level->allDrones.size(), 3u);
    EXPECT_EQ(fight->enemiesList.size(), 3u) << "each drone joins the waypoint's list, counted once";
    // The count was raised to 3 for the whole batch before any drone flew. Joining the list must
    // not raise it again, or it would end at 6 and the waypoint would wait for enemies that do not
    // exist.
    EXPECT_EQ(fight->enemiesCount, 3);
    EXPECT_TRUE(boss->started);
}

TEST_F(BossTest, ATwoKnifeDroneFallsAtTheSecondKnifeIsCountedOnceAndShrugsOffBoosters) {
    // With a total of one enemy, the single kill must bring the level's progress to exactly 1.
    level->totalEnemiesCount = 1;
    Boss();
    Drone* drone = PlaceDrone({0, 3, 14}, "Boss/Drone Heavy");
    Frames(2, kStep);
    fight->enemiesCount = 1;   // as the boss counts its batch
    ASSERT_EQ(drone->strenght, 2);
    Transform* body = drone->transform();

    BazukaShell* rocket = Rocket(body->position());
    // Called by hand, so the rocket explodes right at the drone without having to fly there.
    rocket->Hit(drone->gameObject());   // the rocket's blast on the drone
    Frames(1, kStep);
    EXPECT_EQ(drone->strenght, 2) << "boosters do nothing to drones";

    drone->TakeHit(body, Knife(body->position()));
    Frames(30, kStep);
    EXPECT_FALSE(drone->isDead);
    EXPECT_FALSE(drone->rg->useGravity) << "a drone that takes a knife keeps flying";
    EXPECT_EQ(level->countKillEnemy(), 0);
    EXPECT_EQ(level->allDrones.size(), 1u);

    drone->TakeHit(body, Knife(body->position()));
    // Lands in the same frame as the fatal knife. A drone that did not remember its death would be
    // counted twice, giving 2 kills and a progress above the expected 1.
    drone->TakeHit(body, Knife(body->position()));   // a knife on the falling wreck
    EXPECT_TRUE(drone->isDead);
    EXPECT_EQ(level->countKillEnemy(), 1);
    EXPECT_FLOAT_EQ(level->currentLevelProgress, 1.0f);
    EXPECT_TRUE(level->allDrones.empty());
    EXPECT_TRUE(fight->enemiesList.empty());
    // The count of one set by hand above is used up by this death, so the waypoint is finished.
    EXPECT_TRUE(fight->enemiesDone);
    EXPECT_FLOAT_EQ(drone->graphic->GetComponent<MeshRenderer>()->material()->GetFloat("_Grayscale"), 4.0f);
    const float height = body->position().y;
    Seconds(1.0, kStep);
    EXPECT_LT(body->position().y, height - 1.0f) << "it falls";
}

// One placement of drone and fighter with the expected choice; the text names the case when a
// check fails.
struct ChaseCase {
    const char* what;
    glm::vec3 drone;
    glm::vec3 player;
    bool targetsPlayer;
};

class DroneChaseTest : public BossTest, public ::testing::WithParamInterface<ChaseCase> {};

// The fight waypoint is at (0, 0, 10): the drones fly at (0, 1, 10).
TEST_P(DroneChaseTest, TheDroneGoesForThePlayerOnlyWhenBothAreWithin5m) {
    const ChaseCase& c = GetParam();
    Boss();
    PlaceFighter(c.player);
    Drone* drone = StillDrone(c.drone);
    // The drone chooses its target while it updates, so it needs a frame after being put in place.
    Frames(1, kStep);
    EXPECT_EQ(drone->target(), c.targetsPlayer ? fighter->transform() : fight->transform()) << c.what;
}

// The 4.9 m case also fixes how distance is measured: from the drone at height 1 to the fighter's
// feet the straight line is about 5.001 m, so the height difference must not count. The last case
// is exactly 5 m from the waypoint with the fighter 4.5 m away and still expects no chase, so the
// limit itself lies outside.
INSTANTIATE_TEST_SUITE_P(
    Distances, DroneChaseTest,
    ::testing::Values(ChaseCase{"far from the waypoint", {0, 1, 20}, {0, 0, 7}, false},
                      ChaseCase{"4.9 m from both", {0, 1, 14.9f}, {0, 0, 10}, true},
                      ChaseCase{"near the waypoint, the player 6 m away", {0, 1, 14}, {0, 0, 8}, false},
                      ChaseCase{"5 m from the waypoint", {0, 1, 15}, {0, 0, 10.5f}, false}));

TEST_F(BossTest, ADroneSwitchesBackWhenThePlayerGetsAwayAndKillsOnlyTheFighterItReaches) {
    Boss();
    PlaceFighter({0, 0, 11});
    Drone* drone = StillDrone({0, 1, 14});
    Frames(1, kStep);
    ASSERT_EQ(drone->target(), fighter->transform());
    // Now 9 m from the drone, which is still 4 m from the waypoint, so the fighter's distance
    // alone causes the switch.
    PlaceFighter({0, 0, 5});
    Frames(1, kStep);
    EXPECT_EQ(drone->target(), fight->transform()) << "the player is 5 m or more away again";

    // The fighter at z = 5 is 5.3 m away, so ten frames beside the waypoint must not lead to an
    // attack. Moving the fighter to z = 10.5 brings it within 0.2 m, and one frame is then enough.
    drone->transform()->SetPosition({0, 1, 10.3f});   // at the waypoint, the player far
    Frames(10, kStep);
    EXPECT_EQ(screens->reviveOffers, 0) << "nobody there to reach";
    PlaceFighter({0, 0, 10.5f});
    Frames(1, kStep);
    EXPECT_EQ(screens->reviveOffers, 1) << "the drone reached the fighter";
    EXPECT_TRUE(drone->isAttacking);
}

// The fighter stands 2 m from the waypoint, so a drone heading for the waypoint comes within 5 m
// of both on its way and turns to the fighter by itself.
TEST_F(BossTest, ADroneFlyingAtThePlayerReachesItAndTheReviveDownsEveryDrone) {
    Boss();
    PlaceFighter({0, 0, 8});
    std::vector<Drone*> drones;
    for (float x : {-3.0f, 0.0f, 3.0f}) drones.push_back(PlaceDrone({x, 3, 22}));
    // Stops at the first revive offer; the 30 s limit keeps a drone that never arrives from
    // hanging the test.
    for (int frame = 0; frame < 30 * 60 && screens->reviveOffers == 0; ++frame) Frames(1, kStep);
    ASSERT_EQ(screens->reviveOffers, 1) << "a drone flew to the fighter and reached it";

    session->Revive();
    Seconds(0.4, kStep);
    for (Drone* drone : drones) EXPECT_TRUE(drone->isDead);
    EXPECT_TRUE(level->allDrones.empty());
    // Drones downed by the revive count as kills too, one for each of the three.
    EXPECT_EQ(level->countKillEnemy(), 3);
}

} // namespace
