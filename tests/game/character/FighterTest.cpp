/*
 * Drives the fighter along a route of waypoints and checks its aiming, walking, jumping, waiting,
 * winning, dying and reviving. The fixture builds a session, a camera rig and an empty level; a
 * test adds enemies and waypoints, calls StartFighter to wake the fighter, then sets gameIsRunning
 * to let it move. Results are read back from the fighter's position, the camera's eulerOffset and
 * the waypoint counter. Much of the timing rests on walks of one second, whatever their length,
 * and on 60 frames per second.
 */
#include <cmath>
#include <string>
#include <vector>
#include <glm/geometric.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/Fighter.h"
#include "game/character/Follow.h"
#include "game/enemies/Enemy.h"
#include "game/level/Level.h"
#include "game/level/Waypoint.h"
#include "game/level/WaypointsManager.h"
#include "game/objects/IInteractable.h"
#include "game/services/IScreens.h"
#include "support/SessionStub.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Screens that note the end of a level and refuse every revive.
class FinishProbe : public Behaviour, public IScreens {
public:
    std::vector<double> finishedAt;   // unscaled time of each FinishMenu
    std::vector<std::function<void()>> reviveFailed;
    // Unscaled time is noted because the win delay is measured while the game runs at half speed.
    void FinishMenu() override { finishedAt.push_back(Time::unscaledTime); }
    void SetReviveFailedCallback(std::function<void()> callback) override { reviveFailed.push_back(callback); }
    // Everything happens inside this call: the session fails first, then the registered callbacks
    // run. A kill is therefore settled by the time GetKilled returns, and a test can check the
    // death without running a frame.
    void ShowReviveScreen() override {
        User::instance->Fail(false);
        for (auto& callback : reviveFailed)
            if (callback) callback();
    }
};
STEELWIND_COMPONENT(FinishProbe);

// Yaw in degrees of a direction, in [0, 360).
float Yaw(glm::vec3 direction) { return Mathf::EulerAngles(Mathf::LookRotation(direction)).y; }

// Takes the shorter way round, so -30 and 330 count as the same yaw. The camera's offset and Yaw
// may use different ranges.
float AngleDifference(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

class FighterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        session = MakeSession(false);
        // One second per walk makes the times in the tests readable: after 1.1 s the fighter has
        // just reached its first waypoint.
        session->settings->moveDuration = 1.0f;
        GameObject* rig = GameObject::Create("UserCamera");
        rig->tag = "MainCamera";
        camera = rig->AddComponent<Follow>();
        camera->positionMode = PositionMode::worldMode;
        camera->rotationMode = RotationMode::manualMode;
        camera->positionOffset = {0, 1.7f, 0};
        rig->AddComponent<Camera>();
        level = GameObject::Create("Level")->AddComponent<Level>();
        route = GameObject::Create("Route");
        route->transform()->SetParent(level->transform(), false);
    }

    // The fighter at the origin, woken after the stage is laid out.
    void StartFighter() {
        GameObject* go = GameObject::Create("Fighter");
        // Kept inactive while it is wired up, so that it wakes only when the session, the camera
        // and the waypoints manager are in place. Waypoints are to be added before this method is
        // called.
        go->SetActive(false);
        fighter = go->AddComponent<Fighter>();
        session->fighter = fighter;
        session->player = fighter;
        camera->target = go->transform();
        GameObject::Create("WaypointsManager")->AddComponent<WaypointsManager>();
        go->SetActive(true);
        Frames(1);
    }

    Waypoint* AddWaypoint(glm::vec3 position, Waypoint::Type type = Waypoint::Type::Default) {
        // The child count is read before the new object joins the route, so the names run W0, W1,
        // W2 in walking order.
        GameObject* go = GameObject::Create("W" + std::to_string(route->transform()->childCount()));
        go->transform()->SetParent(route->transform(), false);
        go->transform()->SetPosition(position);
        auto* waypoint = go->AddComponent<Waypoint>();
        waypoint->type = type;
        return waypoint;
    }

    // An enemy whose pelvis stands at `position`, counted by the level.
    Enemy* AddEnemy(glm::vec3 position) {
        GameObject* go = GameObject::Create("Enemy");
        go->transform()->SetPosition(position);
        GameObject* pelvis = GameObject::Create("Pelvis");
        pelvis->transform()->SetParent(go->transform(), false);
        auto* body = pelvis->AddComponent<Rigidbody>();
        // Kinematic, so gravity does not pull the pelvis away from the position the test expects
        // to be aimed at.
        body->isKinematic = true;
        auto* enemy = go->AddComponent<Enemy>();
        enemy->pelvis = body;
        level->allEnemies.push_back(enemy);
        return enemy;
    }

    // A route that keeps the fighter where it stands, so that it aims for a while.
    void StandingRoute() {
        // Each move still takes its second but covers no distance, so bearings from the origin
        // stay valid and the finish stays well away from the few frames a test needs.
        for (int i = 0; i < 4; ++i) AddWaypoint(glm::vec3(0.0f));
    }

    float LookYaw() const { return camera->eulerOffset.y; }

    User* session = nullptr;
    Follow* camera = nullptr;
    Level* level = nullptr;
    GameObject* route = nullptr;
    // Null until StartFighter has run.
    Fighter* fighter = nullptr;
};

// One layout of enemies. The first candidate must be the nearest, since the test expects it to be
// the fighter's target.
struct AimCase {
    std::vector<glm::vec2> candidates;   // (distance m, bearing degrees) from the fighter
    std::vector<int> looked;             // candidates whose mean position is looked at
};

// Bearing 0 points along +z and 90 along +x, the same sense as Yaw. A candidate of (5, -30) lands
// at about x = -2.5, z = 4.33.
glm::vec3 At(glm::vec2 candidate) {
    const float bearing = candidate.y * Mathf::Deg2Rad;
    return {candidate.x * std::sin(bearing), 0.0f, candidate.x * std::cos(bearing)};
}

class AimTest : public FighterTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimTest, TheCameraTurnsToTheMostRelevantTarget) {
    const AimCase& c = GetParam();
    std::vector<Enemy*> enemies;
    for (glm::vec2 candidate : c.candidates) enemies.push_back(AddEnemy(At(candidate)));
    StandingRoute();
    StartFighter();
    session->gameIsRunning = true;
    Frames(1);
    glm::vec3 look(0.0f);
    for (int i : c.looked) look += At(c.candidates[i]);
    // The mean is taken over positions, not bearings. For (3, 40) and (6, -30) it is about (-0.54,
    // 3.75), a yaw near -8 degrees, while averaging the two bearings would give 5.
    look /= static_cast<float>(c.looked.size());
    EXPECT_LT(AngleDifference(LookYaw(), Yaw(look)), 0.01f);
    EXPECT_EQ(camera->eulerOffset.x, 10.0f);
    // The camera may look between several enemies, but the target is still a single one, and it is
    // the pelvis object rather than the enemy's root.
    EXPECT_TRUE(fighter->target == enemies[0]->pelvis->gameObject()) << "the nearest is the target";
}

INSTANTIATE_TEST_SUITE_P(Candidates, AimTest,
                         ::testing::Values(AimCase{{{1, 40}, {5, -30}, {20, 0}}, {0}},        // within 2.8 m
                                           AimCase{{{3, 40}, {6, -30}, {20, 10}}, {0, 1}},    // mean of those within 14 m
                                           AimCase{{{15, 25}, {30, -30}}, {0}}));             // none near: the nearest

// A pick-up that counts who used it.
class PickUp : public Behaviour, public IInteractable {
public:
    std::vector<Player*> users;
    bool isDone() const override { return !users.empty(); }
    // Reports no use, so only the overload that receives the player can count.
    bool Interact() override { return false; }
    bool Interact(Player& player) override {
        users.push_back(&player);
        return true;
    }
};
STEELWIND_COMPONENT(PickUp);

// Walking into a trigger uses the interactable found on its object or above it.
TEST_F(FighterTest, WalkingIntoAPickUpUsesIt) {
    StartFighter();
    GameObject* pickUp = GameObject::Create("Pick-up");
    auto* used = pickUp->AddComponent<PickUp>();
    GameObject* handle = GameObject::Create("Handle");
    // The trigger sits on a child while the interactable is on its parent, so the fighter has to
    // search upwards from the collider it touched.
    handle->transform()->SetParent(pickUp->transform(), false);
    auto* trigger = handle->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    auto* plainWall = GameObject::Create("Wall")->AddComponent<BoxCollider>();
    // A collider with no interactable on it or above it must be passed over quietly.
    fighter->OnTriggerEnter(*plainWall);
    EXPECT_TRUE(used->users.empty());
    fighter->OnTriggerEnter(*trigger);
    ASSERT_EQ(used->users.size(), 1u);
    EXPECT_EQ(used->users.front(), fighter);
}

TEST_F(FighterTest, NoAimingBeforeTheRunOrWhilePaused) {
    AddEnemy(At({5, 60}));
    StandingRoute();
    StartFighter();
    Frames(2);
    // Exactly zero: the offset must not be touched at all, although the enemy at 5 m is close
    // enough to be aimed at once the run starts.
    EXPECT_EQ(LookYaw(), 0.0f);
    session->gameIsRunning = true;
    fighter->SetPause(true);
    Frames(2);
    EXPECT_EQ(LookYaw(), 0.0f);
    fighter->SetPause(false);
    Frames(1);
    EXPECT_NEAR(LookYaw(), 60.0f, 0.01f);
}

TEST_F(FighterTest, AnEnemyWaypointHoldsTheFighterUntilItsEnemiesAreDead) {
    AddWaypoint({0, 0, 2});
    Waypoint* fight = AddWaypoint({0, 0, 6}, Waypoint::Type::Enemy);
    AddWaypoint({0, 0, 10});
    AddWaypoint({0, 0, 14});
    GameObject* foe = GameObject::Create("Foe");
    auto* foeCollider = foe->AddComponent<BoxCollider>();
    StartFighter();
    // The list decides whether the fighter is held, so it is filled before the run starts and
    // emptied later to stand for the enemy's death.
    fight->enemiesList.push_back(foeCollider);
    session->gameIsRunning = true;
    Seconds(1.1);
    EXPECT_NEAR(fighter->transform()->position().z, 2.0f, 1e-4f);
    Seconds(3.0);
    EXPECT_NEAR(fighter->transform()->position().z, 2.0f, 1e-4f) << "held while an enemy lives";
    // The counter has moved on to the enemy waypoint, index 1, which is the one being waited for.
    // It advances only on arrival there.
    EXPECT_EQ(WaypointsManager::instance->numberWaypoint, 1);
    fight->enemiesList.clear();
    // Half of the one-second walk from z = 2 to z = 6 ends at 4. At 4 m/s a frame covers about
    // 0.07 m, so the tolerance allows for roughly one frame of delay.
    Seconds(0.5);
    EXPECT_NEAR(fighter->transform()->position().z, 4.0f, 0.1f) << "walking, linearly";
    EXPECT_EQ(WaypointsManager::instance->numberWaypoint, 1);
    Seconds(0.55);
    EXPECT_EQ(WaypointsManager::instance->numberWaypoint, 2) << "arrived after 1 s";
}

TEST_F(FighterTest, AJumpWaypointIsReachedInATwoMetreArcOver12Seconds) {
    AddWaypoint({0, 0, 1});
    Waypoint* jump = AddWaypoint({0, 0, 5});
    jump->isJump = true;
    AddWaypoint({0, 0, 9});
    AddWaypoint({0, 0, 13});
    StartFighter();
    session->gameIsRunning = true;
    float highest = 0.0f;
    int airborne = 0;
    // 180 frames are 3 s. The first walk takes 1 s, the jump 1.2 s and the next walk 1 s, so the
    // last move would begin at 3.2 s.
    for (int i = 0; i < 180; ++i) {   // short of the finish
        Frames(1);
        const glm::vec3 p = fighter->transform()->position();
        highest = std::max(highest, p.y);
        if (p.y > 0.0f) ++airborne;
        if (p.y > 1.0f) {
            EXPECT_GT(p.z, 1.0f) << "the arc lies between the two waypoints";
        }
    }
    EXPECT_NEAR(highest, 2.0f, 0.05f);
    // About 72 frames should be above the ground. The slack of two and a half frames covers the
    // ends of the arc, where the height is zero.
    EXPECT_NEAR(airborne / 60.0f, 1.2f, 2.5f / 60.0f);
}

TEST_F(FighterTest, ALookDelayTurnsToItsTargetAndHoldsForItsTime) {
    AddEnemy(At({8, -40}));
    AddWaypoint({0, 0, 1});
    Waypoint* look = AddWaypoint({0, 0, 2});
    look->delayLook = 2.0f;
    GameObject* sign = GameObject::Create("Sign");
    sign->transform()->SetPosition({10, 0, 1});
    look->targetWhileDelay = sign;
    AddWaypoint({0, 0, 3});
    AddWaypoint({0, 0, 4});
    StartFighter();
    session->gameIsRunning = true;
    Seconds(1.05);   // the look waypoint started at the first one, (0, 0, 1): the sign is due right
    EXPECT_LT(AngleDifference(LookYaw(), 90.0f), 0.01f);
    EXPECT_FALSE(fighter->target);
    // This reaches 2.85 s. The look began at 1 s and lasts 2 s, so it is still held here and over
    // by 3.15 s, after the next step.
    Seconds(1.8);
    EXPECT_LT(AngleDifference(LookYaw(), 90.0f), 0.01f) << "aim held";
    Seconds(0.3);
    // The enemy stands near (-5.1, 6.1), which is 45 degrees to the left from the first waypoint
    // and more from the second, so the view must swing at least 135 degrees away from the sign.
    EXPECT_GT(AngleDifference(LookYaw(), 90.0f), 90.0f) << "aiming at the enemy again";
    EXPECT_TRUE(fighter->target);
}

TEST_F(FighterTest, TheWinComesHalfASecondOfRealTimeAfterTheLastMoveBegins) {
    auto* screens = GameObject::Create("Screens")->AddComponent<FinishProbe>();
    AddWaypoint({0, 0, 1});
    AddWaypoint({0, 0, 2});
    AddWaypoint({0, 0, 3});
    session->gameObject()->SetActive(true);   // its start-up finds the screens
    StartFighter();
    session->gameIsRunning = true;
    // At half speed a delay counted in game time would last a full real second and miss the 0.6 s
    // window below, so the test tells the two clocks apart.
    Time::timeScale = 0.5f;
    Seconds(4.0);   // two walks of 1 s of game time
    EXPECT_TRUE(screens->finishedAt.empty());
    EXPECT_FALSE(fighter->isFinish);
    Seconds(0.1);   // the last move has begun
    EXPECT_TRUE(fighter->isFinish);
    const double lastMove = Time::unscaledTime;
    Seconds(0.6);
    ASSERT_EQ(screens->finishedAt.size(), 1u);
    // The move began somewhere within the 0.1 s before lastMove was read, so the measured gap may
    // fall to about 0.4 s. The tolerance covers that.
    EXPECT_NEAR(screens->finishedAt[0] - lastMove, 0.5, 0.12);
    EXPECT_FALSE(session->gameIsRunning);
}

TEST_F(FighterTest, AKillWhilePausedDoesNothingAndAFailedReviveDies) {
    GameObject::Create("Screens")->AddComponent<FinishProbe>();
    AddWaypoint({0, 0, 1});
    AddWaypoint({0, 0, 2});
    AddWaypoint({0, 0, 3});
    // Activated only after the screens exist, because the session looks for them as it starts up.
    session->gameObject()->SetActive(true);
    StartFighter();
    session->gameIsRunning = true;
    fighter->SetPause(true);
    // A pause makes this call a no-op: the run continues and no revive is offered.
    fighter->GetKilled();
    EXPECT_TRUE(session->gameIsRunning);
    EXPECT_FALSE(fighter->dead);
    fighter->SetPause(false);
    fighter->GetKilled();   // the revive is refused at once
    EXPECT_FALSE(session->gameIsRunning);
    EXPECT_TRUE(fighter->dead);
    EXPECT_TRUE(fighter->isFinish);
    Seconds(0.3);
    EXPECT_EQ(camera->eulerOffset.x, -65.0f) << "the view turns to the sky";
}

// Killed while held at an enemy waypoint (the route waits on the fighter's move) or on the way to
// one (the walk ends after the death and the route stops for the dead fighter): a revive after the
// loss lets the fighter go on along the route from there.
class ReviveAfterLossTest : public FighterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReviveAfterLossTest, TheRevivedFighterGoesOnFromWhereItFell) {
    const bool killedWalking = GetParam();
    GameObject::Create("Screens")->AddComponent<FinishProbe>();
    AddWaypoint({0, 0, 2});
    Waypoint* fight = AddWaypoint({0, 0, 6}, Waypoint::Type::Enemy);
    AddWaypoint({0, 0, 10});
    AddWaypoint({0, 0, 14});
    session->gameObject()->SetActive(true);
    StartFighter();
    fighter->InitializeFighter();   // as the session's start-up does: a loss stops its routines
    GameObject* foe = GameObject::Create("Foe");
    // With an enemy listed the fighter stops at z = 2 and is killed waiting. With none it is
    // killed halfway through its first walk, at 0.5 s.
    if (!killedWalking) fight->enemiesList.push_back(foe->AddComponent<BoxCollider>());
    session->gameIsRunning = true;
    Seconds(killedWalking ? 0.5 : 1.5);
    fighter->GetKilled();
    ASSERT_TRUE(fighter->dead);
    // From here only the death can hold the fighter back, so the next checks do not pass merely
    // because an enemy still lives.
    fight->enemiesList.clear();
    Seconds(2.0);
    // Both cases end at the same place: the one killed while walking still completes its walk to
    // the first waypoint, then goes no further.
    EXPECT_NEAR(fighter->transform()->position().z, 2.0f, 1e-4f) << "the dead fighter goes nowhere";
    EXPECT_EQ(WaypointsManager::instance->numberWaypoint, 1);

    session->Revive();
    Seconds(2.0);   // the black fades in and out
    EXPECT_TRUE(session->gameIsRunning);
    EXPECT_FALSE(fighter->dead);
    EXPECT_FALSE(fighter->isFinish);
    // Two walks of one second lead from z = 2 to 6 and to 10, and the remaining tenth starts the
    // third, which puts the fighter beyond 10.
    Seconds(2.1);
    EXPECT_GE(WaypointsManager::instance->numberWaypoint, 3) << "past the enemy waypoint and the next";
    EXPECT_GT(fighter->transform()->position().z, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Moments, ReviveAfterLossTest, ::testing::Values(false, true));

} // namespace
