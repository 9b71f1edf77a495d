/*
 * Checks how a WaypointsManager builds its route from the scene tree and walks it, and how an
 * enemy waypoint tracks the enemies near it. The tests build small scenes by hand, run frames and
 * read the public state. No fighter exists here: the route tests act as one by clearing onMove,
 * which the manager takes as arrival at the current waypoint. RunGame has to come first, since the
 * route stands still until the run starts.
 */
#include "engine/physics/BoxCollider.h"
#include "game/enemies/Enemy.h"
#include "game/level/Waypoint.h"
#include "game/level/WaypointsManager.h"
#include "game/session/SessionFixture.h"

using engine::GameObject;

namespace {

class WaypointTest : public SessionTest {
protected:
    // A null parent makes a root object. The Waypoint is added last, when the object already has
    // its parent and position.
    GameObject* Child(GameObject* parent, const std::string& name, bool waypoint, glm::vec3 at = {0, 0, 0}) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform());
        go->transform()->SetPosition(at);
        if (waypoint) go->AddComponent<Waypoint>();
        return go;
    }

    // An enemy standing at `at`, its root collider on `layer` (26 is the one waypoints detect).
    Enemy* EnemyAt(glm::vec3 at, int layer = 26, bool dead = false) {
        GameObject* root = GameObject::Create("Enemy");
        // Inactive while it is put together, so that activation meets an enemy whose layer,
        // trigger collider and dead flag are already set.
        root->SetActive(false);
        root->transform()->SetPosition(at);
        root->layer = layer;
        root->AddComponent<engine::BoxCollider>()->isTrigger = true;
        Enemy* enemy = root->AddComponent<Enemy>();
        enemy->dead = dead;
        root->SetActive(true);
        return enemy;
    }

    static std::vector<std::string> Names(const std::vector<engine::Handle<Waypoint>>& route) {
        std::vector<std::string> names;
        for (const auto& w : route) names.push_back(w->gameObject()->name);
        return names;
    }
};

// Geometry comes first under the stage but has no waypoint child, so Route is the parent chosen.
TEST_F(WaypointTest, TheRouteTakesTwoLevelsOfTheFirstParentOfWaypoints) {
    GameObject* stage = Child(nullptr, "Stage", false);
    stage->AddComponent<Level>();
    GameObject* geometry = Child(stage, "Geometry", false);
    Child(geometry, "Floor", false);
    GameObject* route = Child(stage, "Route", false);
    GameObject* a = Child(route, "A", true);
    GameObject* a1 = Child(a, "A1", true);
    // Third level below Route, so it is left out although it carries a Waypoint.
    Child(a1, "A1 deeper", true);
    Child(a, "A2", true);
    // B has no Waypoint and is not listed itself, yet its child B1 still is: a plain object can
    // group waypoints.
    GameObject* b = Child(route, "B", false);
    Child(b, "B1", true);
    Child(route, "C", true);
    auto* manager = GameObject::Create("WaypointsManager")->AddComponent<WaypointsManager>();
    manager->BuildRoute();
    EXPECT_EQ(manager->parentWaypoints.get(), route);
    EXPECT_EQ(Names(manager->waypoints), (std::vector<std::string>{"A", "A1", "A2", "B1", "C"}));
}

TEST_F(WaypointTest, WithoutAParentOfWaypointsTheRouteIsEmpty) {
    GameObject* stage = Child(nullptr, "Stage", false);
    stage->AddComponent<Level>();
    Child(Child(stage, "Geometry", false), "Floor", false);
    auto* manager = GameObject::Create("WaypointsManager")->AddComponent<WaypointsManager>();
    Frames(1);
    EXPECT_FALSE(manager->parentWaypoints);
    EXPECT_TRUE(manager->waypoints.empty());
}

// Distances from the waypoint at z = 20: a is about 2.8 away, b about 3.6, c exactly 8, and the
// one at z = 40 is 20 away. The test therefore only fixes the reach somewhere between 8 and 20.
TEST_F(WaypointTest, AnEnemyWaypointCollectsTheLivingEnemiesAroundIt) {
    GameObject* go = Child(nullptr, "E", false, {0, 0, 20});
    // Kept inactive until the type is set and the enemies stand in place, because collecting
    // happens at the start.
    go->SetActive(false);
    auto* w = go->AddComponent<Waypoint>();
    w->type = Waypoint::Type::Enemy;
    Enemy* a = EnemyAt({2, 0, 22});
    Enemy* b = EnemyAt({-3, 0, 18});
    Enemy* c = EnemyAt({0, 0, 28});
    EnemyAt({1, 0, 19}, 26, true);     // dead
    EnemyAt({0, 0, 40});               // too far
    EnemyAt({0, 0, 21}, 18);           // a body part, not the detected collider
    go->SetActive(true);
    Frames(1);   // the waypoint collects at its start
    EXPECT_EQ(w->enemiesCount, 3);
    EXPECT_EQ(w->enemiesList.size(), 3u);
    for (Enemy* e : {a, b, c}) EXPECT_EQ(e->waypoints.size(), 1u);
    w->AssignClosestEnemies();   // again: the same three, listed once by each enemy
    EXPECT_EQ(w->enemiesCount, 3);
    EXPECT_EQ(a->waypoints.size(), 1u);

    // The damage is zero, so it is the second argument that kills. Each death lowers the count, 3
    // to 1 after two of them, and enemiesDone turns true only when it reaches 0.
    a->TakeDamage(0.0f, true);
    b->TakeDamage(0.0f, true);
    EXPECT_FALSE(w->enemiesDone);
    EXPECT_EQ(w->enemiesCount, 1);
    c->TakeDamage(0.0f, true);
    EXPECT_TRUE(w->enemiesDone);
    EXPECT_EQ(w->enemiesCount, 0);
    EXPECT_TRUE(w->enemiesList.empty());
}

TEST_F(WaypointTest, OtherWaypointsCollectNothing) {
    auto* w = Child(nullptr, "W", true)->GetComponent<Waypoint>();
    // Two units away and on the detected layer, so only the waypoint's type keeps it from being
    // collected.
    EnemyAt({0, 0, 2});
    Frames(1);
    EXPECT_EQ(w->enemiesCount, 0);
    w->RemoveFromWaypoint(nullptr);   // never counted: done stays false
    EXPECT_FALSE(w->enemiesDone);
}

TEST_F(WaypointTest, TheRouteAnnouncesEachWaypointOnceTheRunStarts) {
    User* user = MakeUser();
    GameObject* stage = Child(nullptr, "Stage", false);
    stage->AddComponent<Level>();
    GameObject* route = Child(stage, "Route", false);
    for (int i = 1; i <= 5; ++i) Child(route, "W" + std::to_string(i), true, {0, 0, 5.0f * i});
    auto* manager = GameObject::Create("WaypointsManager")->AddComponent<WaypointsManager>();
    std::vector<std::string> log;
    auto name = [](Waypoint* w) { return w->gameObject()->name; };
    manager->OnWaypointTrigger += [&](Waypoint* w) { log.push_back("trigger " + name(w)); };
    manager->OnWaypointFirstOnFinishPlatform += [&](Waypoint* w) { log.push_back("platform " + name(w)); };
    manager->OnWaypointFinish += [&](Waypoint* w) { log.push_back("finish " + name(w)); };
    manager->LookWaypointTrigger += [&](Waypoint* w) { log.push_back("look " + name(w)); };
    int movingFrames = 0;
    // Counts the frames spent moving, which the loop below uses to decide when the fighter has
    // arrived.
    manager->WhileOnMovementTrigger += [&](Waypoint*) { ++movingFrames; };

    Frames(10);
    EXPECT_TRUE(log.empty()) << "nothing moves before the first tap";
    EXPECT_FALSE(manager->onMove);
    // With five waypoints W3 is the third from either end, so this check does not tell the two
    // apart.
    EXPECT_EQ(manager->firstWaypointOnFinishPlatform->gameObject()->name, "W3");

    user->RunGame();
    // The limit of 40 frames ends the loop if the route gets stuck; the check after it then fails
    // instead of hanging.
    for (int frame = 0; frame < 40 && manager->numberWaypoint < 5; ++frame) {
        Frames(1);
        if (manager->onMove && movingFrames >= 2) {   // the fighter arrives after two frames
            manager->onMove = false;
            movingFrames = 0;
        }
    }
    EXPECT_EQ(manager->numberWaypoint, 5);
    // Each trigger is followed by a look at the next waypoint, with the platform event in between
    // at W3. W5 has no successor, so after its finish event the look names W5 itself.
    const std::vector<std::string> expected{
        "trigger W1", "look W2", "trigger W2", "look W3", "trigger W3", "platform W3", "look W4",
        "trigger W4", "look W5", "trigger W5", "finish W5", "look W5"};
    EXPECT_EQ(log, expected);
    for (const auto& w : manager->waypoints) EXPECT_TRUE(w->isDone);
}

TEST_F(WaypointTest, APauseHoldsTheRouteBeforeTheNextWaypoint) {
    User* user = MakeUser();
    GameObject* stage = Child(nullptr, "Stage", false);
    stage->AddComponent<Level>();
    GameObject* route = Child(stage, "Route", false);
    for (int i = 1; i <= 3; ++i) Child(route, "W" + std::to_string(i), true, {0, 0, 5.0f * i});
    auto* manager = GameObject::Create("WaypointsManager")->AddComponent<WaypointsManager>();
    user->RunGame();
    Frames(2);
    ASSERT_TRUE(manager->onMove);
    user->PauseGame();
    // Arrival during the pause: the manager would now go on to W2, but numberWaypoint has to stay
    // 1 until ResumeGame.
    manager->onMove = false;
    Frames(5);
    EXPECT_EQ(manager->numberWaypoint, 1);
    EXPECT_FALSE(manager->onMove) << "the next waypoint waits for the run";
    user->ResumeGame();
    Frames(2);
    EXPECT_TRUE(manager->onMove);
    EXPECT_EQ(manager->currentWaypoint->gameObject()->name, "W2");
}

} // namespace
