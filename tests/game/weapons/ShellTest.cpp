/*
 * Follows a thrown knife through flight, contact, piercing, nailing an enemy to a wall and homing
 * on a face. The tests build small worlds from boxes and hand-made enemies; some throw the knife
 * in hand, while others place a Shell directly and set its fields to enter at a later step.
 * Handles show whether a knife still exists once its timer may have run out. Parameterised suites
 * hold the limits: time scale for the timer, wall distance for the check after a hit, and enemy
 * type with distance for the nailing.
 */
#include <glm/geometric.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/physics/HingeJoint.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/AI.h"
#include "game/enemies/Enemy.h"
#include "game/weapons/IDamageable.h"
#include "WeaponsWorld.h"

using namespace engine;

namespace {

// Something a knife can hurt that is not an enemy (a hostage, a trap button).
class DamageProbe : public Behaviour, public IDamageable {
public:
    int hits = 0;
    Transform* lastPart = nullptr;
    void TakeHit(Transform* targetHit, Shell*) override {
        ++hits;
        // Stores the transform exactly as passed in, so a test can check which part the knife
        // reported as struck.
        lastPart = targetHit;
    }
    // Required by the interface but left out of the count, so hits covers TakeHit alone.
    void TakeHitBuster(Transform*, GameObject*, IShell*) override {}
};
STEELWIND_COMPONENT(DamageProbe);

// Moves its object by a fixed velocity every frame.
class Mover : public Behaviour {
public:
    glm::vec3 velocity{0.0f};
    void Update() override { transform()->SetPosition(transform()->position() + velocity * Time::deltaTime); }
};
STEELWIND_COMPONENT(Mover);

class ShellTest : public WeaponsTest {
protected:
    // The knife in hand, thrown at once (no throw delay).
    Shell* Throw(glm::vec3 point) {
        // Launches the shell directly and bypasses the handler's own Throw, so no delay or gating
        // applies. The pointer is taken first because the handler's handle is cleared afterwards,
        // which leaves the hand empty.
        Shell* knife = handler->currentShell->GetComponent<Shell>();
        knife->LaunchShell(point);
        handler->currentShell.Reset();
        return knife;
    }

    // An enemy standing at `position` with one rigid body part (a torso) and a face.
    Enemy* MakeEnemy(glm::vec3 position, EnemyType type = EnemyType::classic) {
        GameObject* root = GameObject::Create("Enemy");
        root->transform()->SetPosition(position);
        GameObject* part = GameObject::Create("Pelvis");
        part->layer = 18;
        part->transform()->SetParent(root->transform(), false);
        part->transform()->SetLocalPosition({0, 1, 0});
        auto* body = part->AddComponent<Rigidbody>();
        body->useGravity = false;
        // Kinematic and without gravity, the part stays where the test put it until the code under
        // test changes it.
        body->isKinematic = true;
        part->AddComponent<BoxCollider>()->size = {0.4f, 0.5f, 0.3f};
        GameObject* face = GameObject::Create("Face");
        face->transform()->SetParent(root->transform(), false);
        face->transform()->SetLocalPosition({0, 1.7f, 0});
        auto* enemy = root->AddComponent<Enemy>();
        enemy->enemyType = type;
        enemy->pelvis = body;
        enemy->rgSegments = {body};
        enemy->face = face->AddComponent<MeshRenderer>();
        enemy->aiScript = root->AddComponent<AI>();
        // Throws that look for a target depend on this list: once a test clears it, a calculated
        // throw flies straight.
        level->allEnemies.push_back(enemy);
        return enemy;
    }
};

// The parameter is the time scale the knife flies under.
class AutoDestroyTest : public ShellTest, public ::testing::WithParamInterface<float> {};

TEST_P(AutoDestroyTest, AStraightKnifeThatHitsNothingIsGoneAfter7sOfRealTime) {
    StartFighter(KnifeTemplate());
    // At 0.2 the 7 s of real time are just 1.4 s of game time, so a timer on scaled time would
    // leave the knife alive at the end.
    Time::timeScale = GetParam();
    Handle<Shell> knife = Throw({0, 1.5f, 100});
    EXPECT_EQ(knife->transform()->parent(), nullptr);
    EXPECT_TRUE(knife->trail->activeSelf());
    Seconds(6.9);
    ASSERT_TRUE(knife);
    EXPECT_GT(knife->transform()->position().z, 1.0f) << "it flies";
    // 6.9 + 0.15 = 7.05 s, so the two checks close in on the 7 s limit from both sides.
    Seconds(0.15);
    EXPECT_FALSE(knife);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, AutoDestroyTest, ::testing::Values(1.0f, 0.2f));

TEST_F(ShellTest, ALaunchedKnifeFliesStraightWithItsColliderOnAndSpins) {
    StartFighter(KnifeTemplate());
    Shell* knife = handler->currentShell->GetComponent<Shell>();
    EXPECT_FALSE(knife->GetComponent<Collider>()->enabled()) << "off in hand";
    Throw({0, 1.5f, 30});
    EXPECT_TRUE(knife->GetComponent<Collider>()->enabled());
    EXPECT_NEAR(glm::length(knife->knifeDirection), 1.0f, 1e-5f);
    const glm::quat spin0 = knife->rotateAxis->localRotation();
    // Five frames of 1/60 s at 30 m/s cover 2.5 m, which puts the knife near z = 3.1; the
    // tolerance of 0.6 is a little over one frame's travel of 0.5 m.
    Frames(5);
    EXPECT_NE(knife->rotateAxis->localRotation(), spin0);
    const glm::vec3 p = knife->transform()->position();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 1.5f, 1e-3f);
    EXPECT_NEAR(p.z, 0.6f + 30.0f * 5 / 60.0f, 0.6f) << "30 m/s from the spawn point";
}

TEST_F(ShellTest, TheSwingOfTheHandDoesNotBendTheThrow) {
    StartFighter(KnifeTemplate());
    // Over five steps of 0.02 s this carries the hand by (0, -0.3, 0.5). A knife that kept the
    // hand's speed would leave off the line to the target.
    handler->shellHolder->gameObject()->AddComponent<Mover>()->velocity = {0, -3, 5};
    Frames(5, 0.02f);   // the kinematic knife in hand has been carried along
    const glm::vec3 target{2, 1, 30};
    const glm::vec3 from = handler->shellSpawnPoint->transform()->position();
    Shell* knife = Throw(target);
    Frames(1, 0.02f);
    ASSERT_TRUE(knife->rg);
    // 0.99999 allows about a quarter of a degree between the velocity and the line from the spawn
    // point to the target.
    EXPECT_GT(glm::dot(glm::normalize(knife->rg->velocity()), glm::normalize(target - from)), 0.99999f);
    EXPECT_NEAR(glm::length(knife->rg->velocity()), settings->shellSpeed, 0.05f);
}

TEST_F(ShellTest, PierceReparentsTheKnifeAndRemovesItsBody) {
    GameObject* crate = Box("Crate", {0, 1.5f, 6}, {2, 2, 1}, 11);
    auto* probe = crate->AddComponent<DamageProbe>();
    StartFighter(KnifeTemplate(-0.12f));
    Handle<Shell> knife = Throw({0, 1.5f, 6});
    Seconds(1.0);
    ASSERT_TRUE(knife);
    EXPECT_TRUE(knife->isCollision);
    EXPECT_EQ(knife->transform()->parent(), crate->transform());
    EXPECT_EQ(knife->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FALSE(knife->trail->activeSelf());
    EXPECT_FALSE(knife->GetComponent<Collider>()->enabled());
    // The offset given to KnifeTemplate ends up on the model alone, so the blade sinks in while
    // the knife's own transform stays at the contact point.
    EXPECT_EQ(knife->model->transform()->localPosition(), glm::vec3(0, 0, -0.12f));
    EXPECT_NEAR(knife->model->transform()->localEulerAngles().z, 15.0f, 1e-3f);
    // The crate is centred at z = 6 and is 1 deep, so its front face is at 6 - 0.5 = 5.5.
    EXPECT_NEAR(knife->transform()->position().z, 5.5f, 0.05f) << "at the contact point on the front face";
    EXPECT_EQ(probe->hits, 1);
    EXPECT_EQ(probe->lastPart, crate->transform());
    // Together with the first second this makes 8 s, past the 7 s at which a knife that hit
    // nothing is destroyed.
    Seconds(7.0);
    EXPECT_TRUE(knife) << "a stuck knife has no timer";
    const float stuckX = knife->transform()->position().x;
    crate->transform()->SetPosition({3, 1.5f, 6});
    EXPECT_NEAR(knife->transform()->position().x, stuckX + 3.0f, 1e-3f) << "it moves with what it pierced";
}

TEST_F(ShellTest, AWallThatIsNotPierceableLeavesTheKnifeLooseAndOnlyTheFirstContactCounts) {
    // Differs from the crate of the piercing test in its layer, 10 instead of 11, and here the
    // knife keeps its body and gets no parent.
    GameObject* wall = Box("Wall", {0, 1.5f, 6}, {4, 4, 1}, 10);
    auto* probe = wall->AddComponent<DamageProbe>();
    StartFighter(KnifeTemplate());
    Handle<Shell> knife = Throw({0, 1.5f, 6});
    Seconds(1.5);
    ASSERT_TRUE(knife);
    EXPECT_TRUE(knife->isCollision);
    EXPECT_EQ(knife->transform()->parent(), nullptr);
    EXPECT_NE(knife->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(probe->hits, 1);
    // 1.5 + 6.0 = 7.5 s after the throw, so the 7 s timer has run out although the knife did hit
    // something.
    Seconds(6.0);
    EXPECT_FALSE(knife) << "a loose knife keeps its timer";
}

TEST_F(ShellTest, ContactsOutsideTheHitLayersAreNotHits) {
    // The pane on layer 0 spans z = 5.9 to 6.1, across the straight path to the target at z = 20.
    Box("Glass", {0, 1.5f, 6}, {4, 4, 0.2f}, 0);
    StartFighter(KnifeTemplate());
    Handle<Shell> knife = Throw({0, 1.5f, 20});
    Seconds(1.0);
    ASSERT_TRUE(knife);
    EXPECT_FALSE(knife->isCollision);
}

struct WallAheadCase {
    float wallAhead;   // m from the struck part to the wall
    // A homing knife is set up as one with nailToWalls off.
    bool homing;
    // The expected result: whether the hit starts the search for a wall.
    bool checkWall;
};

class WallAheadTest : public ShellTest, public ::testing::WithParamInterface<WallAheadCase> {};

TEST_P(WallAheadTest, AKnifeStrikingAnEnemyBeforeAWallStartsTheWallCheck) {
    const WallAheadCase& c = GetParam();
    StartFighter();
    Enemy* enemy = MakeEnemy({0, 0, 5});
    // The wall is 1 deep, so the extra 0.5 puts its near face exactly wallAhead beyond the part:
    // for 1.5 the face is at z = 6.5.
    Box("Wall", {0, 1, 5 + c.wallAhead + 0.5f}, {6, 6, 1}, 10);
    GameObject* part = enemy->pelvis->gameObject();
    // The knife is created on the part and Hit is called by hand, so the result depends on the
    // wall and the flags, not on a flight. The direction has to be set as well, since no launch
    // has done it.
    GameObject* knifeObject = Instantiate(KnifeTemplate()->root(), part->transform()->position(), glm::quat(1, 0, 0, 0));
    Shell* knife = knifeObject->GetComponent<Shell>();
    knife->knifeDirection = {0, 0, 1};
    knife->nailToWalls = !c.homing;
    knife->Hit(part);
    EXPECT_EQ(knife->checkWall, c.checkWall);
    // The enemy and the part are remembered only when the check starts; otherwise both comparisons
    // must fail.
    EXPECT_EQ(knife->enemy == enemy, c.checkWall);
    EXPECT_EQ(knife->hitPart == enemy->pelvis, c.checkWall);
    EXPECT_EQ(knife->transform()->parent(), part->transform()) << "a torso part is pierceable";
}

// The first two cases put the limit between 1.5 and 2.5 m. The third repeats the near wall with a
// homing knife, which must not look for one.
INSTANTIATE_TEST_SUITE_P(Walls, WallAheadTest,
                         ::testing::Values(WallAheadCase{1.5f, false, true}, WallAheadCase{2.5f, false, false},
                                           WallAheadCase{1.5f, true, false}));

// The distances surround the reach for each type: a classic enemy is nailed at 0.5 m but not at
// 0.6 m, a big one at 0.7 m but not at 0.8 m.
struct NailCase {
    EnemyType type;
    float distance;   // m from the knife to the wall's face
    bool nailed;
};

class NailTest : public ShellTest, public ::testing::WithParamInterface<NailCase> {};

TEST_P(NailTest, TheEnemyIsNailedOnceTheKnifeIsWithinReachOfTheWall) {
    const NailCase& c = GetParam();
    StartFighter();
    Enemy* enemy = MakeEnemy({0, 0, 0}, c.type);
    Rigidbody* part = enemy->pelvis.get();
    // Centred at 10.5 and 1 deep, the wall has its near face at z = 10, from which the knife's
    // start is measured back.
    Box("Wall", {0, 1, 10.5f}, {6, 6, 1}, 10);
    GameObject* knifeObject = GameObject::Create("Knife");
    knifeObject->transform()->SetPosition({0, 1, 10.0f - c.distance});
    auto* knife = knifeObject->AddComponent<Shell>();
    knife->knifeDirection = {0, 0, 1};
    // These three fields are the state a hit before a near wall leaves behind, so the test begins
    // at the wall check itself.
    knife->enemy = enemy;
    knife->hitPart = part;
    knife->checkWall = true;
    Frames(2);
    EXPECT_EQ(enemy->isNail, c.nailed);
    EXPECT_EQ(enemy->dead, c.nailed) << "nailing kills";
    EXPECT_EQ(part->GetComponent<HingeJoint>() != nullptr, c.nailed);
    // Nailing also switches the AI off, while an enemy out of reach keeps it running.
    EXPECT_EQ(enemy->aiScript->enabled(), !c.nailed);
    if (c.nailed) {
        EXPECT_EQ(part->constraints, RigidbodyConstraints::FreezeRotation);
    }
}

// The probe is a ball of 0.1 m, so it touches the wall 0.1 m before its centre would.
INSTANTIATE_TEST_SUITE_P(Reach, NailTest,
                         ::testing::Values(NailCase{EnemyType::classic, 0.50f, true},
                                           NailCase{EnemyType::classic, 0.60f, false},
                                           NailCase{EnemyType::big, 0.70f, true},
                                           NailCase{EnemyType::big, 0.80f, false}));

TEST_F(ShellTest, AnEnemyAlreadyNailedIsNotNailedTwice) {
    StartFighter();
    Enemy* enemy = MakeEnemy({0, 0, 0});
    enemy->isNail = true;
    // The wall's face is at z = 0.5 and the knife at 0.3, so 0.2 m remains, well within reach. The
    // isNail flag is what holds the second nailing back.
    Box("Wall", {0, 1, 1.0f}, {6, 6, 1}, 10);
    auto* knife = GameObject::Create("Knife")->AddComponent<Shell>();
    knife->transform()->SetPosition({0, 1, 0.3f});
    knife->knifeDirection = {0, 0, 1};
    knife->enemy = enemy;
    knife->hitPart = enemy->pelvis.get();
    knife->checkWall = true;
    Frames(2);
    EXPECT_EQ(enemy->pelvis->GetComponent<HingeJoint>(), nullptr);
    EXPECT_FALSE(enemy->dead);
}

TEST_F(ShellTest, AHomingKnifeFollowsAMovingFaceToTheEndOfItsPath) {
    StartFighter(KnifeTemplate());
    Enemy* enemy = MakeEnemy({0, 0, 12});
    enemy->pelvis->GetComponent<Collider>()->SetEnabled(false);   // only the path is under test
    Transform* face = enemy->face->transform();
    enemy->face->gameObject()->AddComponent<Mover>()->velocity = {1.5f, 0, 0};
    Shell* knife = handler->currentShell->GetComponent<Shell>();
    const glm::vec3 start = handler->shellSpawnPoint->transform()->position();
    knife->CalculatedLaunch(enemy);
    // Clears the hand as the Throw helper does, since CalculatedLaunch is called on the shell
    // directly.
    handler->currentShell.Reset();
    EXPECT_TRUE(knife->autoAim);
    EXPECT_FALSE(knife->nailToWalls);
    EXPECT_FALSE(knife->deathTween.IsActive()) << "a homing knife has no timer";
    // The expected time follows from 10 units per second over the distance at launch. About 11.4
    // units take 1.14 s, in which the face moves about 1.7 sideways, so a knife aimed at its first
    // position would miss.
    const float duration = glm::distance(start, face->position()) / 10.0f;
    glm::vec3 faceAtEnd{0.0f};
    int frames = 0;
    // The limit of 600 frames, 10 s, ends the loop if the tween never finishes.
    while (knife->calculatedPathTween.IsActive() && frames < 600) {
        Frames(1);
        ++frames;
        // Sampled after each frame, so the last value belongs to the frame in which the path ended
        // and can be compared with the knife's final position.
        faceAtEnd = face->position();
    }
    EXPECT_NEAR(frames / 60.0f, duration, 2.0f / 60.0f);
    EXPECT_LT(glm::distance(knife->transform()->position(), faceAtEnd), 1e-3f);
    EXPECT_GT(faceAtEnd.x, 1.0f) << "the face moved while the knife flew";
}

TEST_F(ShellTest, CalculatedThrowHomesOnTheNearestEnemyUnlessAnotherTargetOrNoneIsLeft) {
    // Without a delay the knife has left by the end of the single frame that throwAt runs.
    settings->delayThrow = 0.0f;
    StartFighter(KnifeTemplate());
    handler->currentWeaponMode = WeaponMode::calculated_throw;
    GameObject* hostage = Box("Hostage", {3, 1, 8}, {1, 2, 1}, 16);
    hostage->AddComponent<DamageProbe>();
    GameObject* ground = Box("Ground", {0, -0.5f, 10}, {20, 1, 20}, 9);
    // The farther enemy is listed first, so taking the first entry instead of the nearest would
    // fail the test.
    Enemy* far = MakeEnemy({0, 0, 14});
    Enemy* near = MakeEnemy({-2, 0, 8});

    struct Case {
        Collider* tapped;
        bool homing;
        Enemy* expectedTarget;
    };
    auto throwAt = [&](Collider* tapped, glm::vec3 point) {
        // Fetched before the throw, because the handler lets go of the shell when it leaves.
        Shell* knife = handler->currentShell->GetComponent<Shell>();
        handler->Throw(point, false, tapped);
        Frames(1);
        return knife;
    };
    Shell* atHostage = throwAt(hostage->GetComponent<Collider>(), {3, 1, 8});
    EXPECT_FALSE(atHostage->autoAim) << "a hostage is hit where tapped";
    // Longer than the 0.15 s gap, so the next knife is in hand for the following throw.
    Seconds(0.3);
    Shell* atGround = throwAt(ground->GetComponent<Collider>(), {0, 0, 9});
    EXPECT_TRUE(atGround->autoAim);
    // A homing knife's knifeDirection keeps the full offset to the face, unlike the unit vector of
    // a straight throw, so its length reveals which enemy was chosen: about 7.7 for the near one
    // and 13.4 for the far one.
    EXPECT_NEAR(glm::length(atGround->knifeDirection),
                glm::distance(handler->shellSpawnPoint->transform()->position(), near->face->transform()->position()),
                1e-3f) << "it flies at the nearer face";
    Seconds(0.3);
    Shell* atFar = throwAt(far->pelvis->GetComponent<Collider>(), {0, 1, 14});
    EXPECT_TRUE(atFar->autoAim) << "a tapped enemy is the target";
    EXPECT_NEAR(glm::length(atFar->knifeDirection),
                glm::distance(handler->shellSpawnPoint->transform()->position(), far->face->transform()->position()),
                1e-3f);
    Seconds(0.3);
    level->allEnemies.clear();
    Shell* noEnemies = throwAt(ground->GetComponent<Collider>(), {0, 0, 9});
    EXPECT_FALSE(noEnemies->autoAim) << "with no enemies left the knife flies straight";
}

} // namespace
