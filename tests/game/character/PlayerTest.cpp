/*
 * Checks how the player dies, moves and gets picked for the session. A probe standing in for the
 * screens counts losses, and the session is activated only after that probe exists. Movement is
 * checked by setting a direction, calling Movement and running one physics-sized frame.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/Follow.h"
#include "game/character/Player.h"
#include "support/SessionStub.h"
#include "game/services/IScreens.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Screens that only count losses.
class LossProbe : public Behaviour, public IScreens {
public:
    int fails = 0;
    void FailMenu(bool) override { ++fails; }
};
STEELWIND_COMPONENT(LossProbe);

class PlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        screens = GameObject::Create("Screens")->AddComponent<LossProbe>();
        session = MakeSession();
        session->gameObject()->SetActive(true);   // its start-up finds the screens
        session->gameIsRunning = true;
    }
    static Player* MakePlayer(glm::vec3 position) {
        GameObject* go = GameObject::Create("Player");
        go->transform()->SetPosition(position);
        auto* player = go->AddComponent<Player>();
        auto* body = go->AddComponent<Rigidbody>();
        body->isKinematic = true;
        player->rg = body;
        return player;
    }
    LossProbe* screens = nullptr;
    User* session = nullptr;
};

TEST_F(PlayerTest, DeathLosesTheLevelOnceAndNotInFeverMode) {
    Player* player = MakePlayer({0, 0, 0});
    player->feverMode = true;
    player->Dead();
    EXPECT_FALSE(player->dead);
    EXPECT_EQ(screens->fails, 0);
    player->feverMode = false;
    player->Dead();
    // The second call must change nothing: fails stays at 1 because the player is already dead.
    player->Dead();
    EXPECT_TRUE(player->dead);
    EXPECT_EQ(screens->fails, 1);
    EXPECT_FALSE(session->gameIsRunning);
}

TEST_F(PlayerTest, MovementStandsStillWhilePausedOrOutOfARun) {
    Player* player = MakePlayer({0, 0, 0});
    player->SetSpeed(2.0f);
    auto step = [&] {
        // The direction is set anew for each step, since Movement clears it to zero while paused.
        player->moveDirection = {0, 0, 1};
        player->Movement();
        Frames(1, 0.02f);
    };
    player->SetPause(true);
    step();
    EXPECT_EQ(player->moveDirection, glm::vec3(0.0f));
    player->SetPause(false);
    session->gameIsRunning = false;
    step();
    EXPECT_EQ(player->transform()->position().z, 0.0f);
    session->gameIsRunning = true;
    step();
    // Speed 2 over one frame: a frame time of 0.02 s gives 0.04 units along z.
    EXPECT_NEAR(player->transform()->position().z, 2.0f * Time::deltaTime, 1e-4f);
}

TEST_F(PlayerTest, TheClosestPlayerBecomesTheSessionsAndTheCameraSnapsToIt) {
    session->transform()->SetPosition({0, 0, 10});
    MakePlayer({0, 0, 0});
    // From the session at (0, 0, 10) this player is about 2.2 units away and the first one 10, so
    // the order of creation cannot decide the result.
    Player* near = MakePlayer({1, 0, 8});
    GameObject* rig = GameObject::Create("UserCamera");
    rig->tag = "MainCamera";
    auto* camera = rig->AddComponent<Follow>();
    camera->positionMode = PositionMode::manualMode;
    rig->AddComponent<Camera>();
    // No frame runs between this call and the position check, so the camera has to jump within the
    // call itself.
    Player::AssignClosestPlayer();
    EXPECT_TRUE(session->player == near);
    EXPECT_EQ(rig->transform()->position(), glm::vec3(1, 0, 8));
}

} // namespace
