/*
 * Checks the rules of an enemy's life one at a time: damage and push by the layer struck, effects
 * and sound, knockdown and recovery, the timing of an attack, and the records kept of a death.
 * Rules about a single hit use a bare enemy made of loose parts, while falling, standing and
 * fighting need a full one from Spawn. Tests that look at the level or a waypoint call Books()
 * after spawning, since the waypoint collects its enemies when it starts. Most run at one physics
 * step per frame, so 50 frames make one second.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <glm/geometric.hpp>
#include "engine/audio/AudioServer.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/AI.h"
#include "game/enemies/Condition.h"
#include "game/enemies/ProceduralRagdoll.h"
#include "game/enemies/RagdollMovement.h"
#include "game/level/Level.h"
#include "game/level/Waypoint.h"
#include "game/enemies/EnemyScene.h"
#include "support/AudioStub.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;   // one physics step per frame

// Adds three things to the shared scene: fixed hit forces, a bare enemy whose parts can be
// measured separately, and a small stage on which deaths are counted.
class EnemyTest : public EnemyScene {
protected:
    void SetUp() override {
        EnemyScene::SetUp();
        // Fixed here because the expected pushes below are worked out from these numbers: the
        // torso gets a lift of 0.35 and a factor of 9, the head 0.5 and 11, a limb no lift and a
        // factor of 8.
        session->settings->enemyForce = {0.35f, 9.0f, 0.5f, 11.0f, 8.0f};
    }

    // An enemy of weightless, unjointed parts, one per physics layer, so that a push shows whole.
    Enemy* BareEnemy(float hp) {
        GameObject* root = GameObject::Create("Bare Enemy");
        root->transform()->SetPosition({20, 5, 0});
        auto* enemy = root->AddComponent<Enemy>();
        enemy->HP = hp;
        for (int layer : {19, 18, 20, 23}) {
            GameObject* part = GameObject::Create("Part " + std::to_string(layer));
            part->layer = layer;
            part->transform()->SetParent(root->transform(), false);
            // Spreads the parts along x at -1, -2, 0 and 3. With a radius of 0.1 they don't touch,
            // so a push on one can't reach another by contact.
            part->transform()->SetLocalPosition({layer - 20.0f, 0, 0});
            part->AddComponent<SphereCollider>()->radius = 0.1f;
            auto* rb = part->AddComponent<Rigidbody>();
            rb->useGravity = false;
            // The list is filled by hand because PartOnLayer looks the parts up in it.
            enemy->rgSegments.emplace_back(rb);
        }
        return enemy;
    }
    static Transform* PartOnLayer(Enemy* enemy, int layer) {
        for (const auto& part : enemy->rgSegments)
            if (part->gameObject()->layer == layer) return part->transform();
        // Callers use the result unchecked, so they must ask for one of the four layers that
        // BareEnemy makes.
        return nullptr;
    }

    // The level of a stage holding `enemies`, and an enemy waypoint among them.
    Waypoint* Books() {
        GameObject* stage = GameObject::Create("Stage");
        // Tests reach this component through Level::instance, so Books() has to run before they
        // use it.
        stage->AddComponent<Level>();
        GameObject* marker = GameObject::Create("E1");
        marker->transform()->SetPosition({0, 0, 0});
        auto* waypoint = marker->AddComponent<Waypoint>();
        waypoint->type = Waypoint::Type::Enemy;
        Frames(1, kStep);   // the waypoint collects its enemies as it starts
        return waypoint;
    }
};

TEST_F(EnemyTest, TheLayerHitDecidesTheDamageAndThePush) {
    struct Case {
        int layer;
        float damage;
        glm::vec3 push;   // velocity change of the struck part for a knife along (0.6, 0, 0.8)
    };
    // The lift is added to the knife's direction before scaling, and the sum is not normalized.
    // For the head, (0.6, 0.5, 0.8) times 11 gives (6.6, 5.5, 8.8), which is longer than 11.
    const Case cases[] = {
        {19, 4.0f, glm::vec3(0.6f, 0.5f, 0.8f) * 11.0f},   // head
        {18, 1.0f, glm::vec3(0.6f, 0.35f, 0.8f) * 9.0f},   // torso
        {20, 1.0f, glm::vec3(0.6f, 0.0f, 0.8f) * 8.0f},    // limb
        {23, 1.0f, glm::vec3(0.0f)},                       // anything else
    };
    for (const Case& c : cases) {
        Enemy* enemy = BareEnemy(10.0f);
        Transform* part = PartOnLayer(enemy, c.layer);
        Hit(enemy, part, {0.6f, 0.0f, 0.8f});
        EXPECT_FLOAT_EQ(enemy->HP, 10.0f - c.damage) << "layer " << c.layer;
        Frames(1, kStep);
        const glm::vec3 v = part->GetComponent<Rigidbody>()->velocity();
        // The tolerance is 2% of the push, about 0.25 for the head, plus a small constant so that
        // the layer with no push still has some margin.
        EXPECT_LT(glm::distance(v, c.push), 0.02f * glm::length(c.push) + 1e-3f)
            << "layer " << c.layer << " moved at " << v.x << ", " << v.y << ", " << v.z;
        // Nothing joins the parts, so speed in another one would mean that the push was not
        // confined to the part struck.
        for (int other : {19, 18, 20, 23}) {
            if (other == c.layer) continue;
            EXPECT_LT(glm::length(PartOnLayer(enemy, other)->GetComponent<Rigidbody>()->velocity()), 1e-4f);
        }
        DestroyImmediate(enemy->gameObject());
    }
}

TEST_F(EnemyTest, StraightHeadHitsAndHomingKillsAskForSlowMotion) {
    struct Case {
        int layer;
        float hp;
        bool homing;
        bool slowMotion;
    };
    // A head hit costs 4 HP. From 10 it leaves 6 and the enemy lives, while from 4 it reaches
    // exactly zero, which counts as a kill.
    const Case cases[] = {
        {19, 10.0f, false, true},   // a straight knife to the head, even without killing
        {19, 10.0f, true, false},   // a homing knife that does not kill
        {19, 4.0f, true, true},     // a homing knife that kills
        {18, 1.0f, false, false},   // a straight killing hit elsewhere
        {19, 0.0f, false, false},   // the head of an enemy already dead
    };
    for (const Case& c : cases) {
        // Ends the slow motion of the case before. Without this the second case, which expects
        // none, would still see the tween of the first.
        session->ChangeTimeScale(1.0f, 0.0f, false, 0.0f);
        Enemy* enemy = BareEnemy(c.hp);
        // The case with no HP needs a real corpse, and the forced TakeDamage makes one even though
        // the damage is zero.
        if (c.hp <= 0.0f) enemy->TakeDamage(0.0f, true);
        Hit(enemy, PartOnLayer(enemy, c.layer), {0, 0, 1}, c.homing);
        EXPECT_EQ(session->SlowmotionTween.IsActive(), c.slowMotion)
            << "layer " << c.layer << " hp " << c.hp << " homing " << c.homing;
        DestroyImmediate(enemy->gameObject());
    }
}

TEST_F(EnemyTest, HitsSplashAndTheKillingOneSplashesDust) {
    ASSERT_EQ(session->settings->hitParticles.size(), 3u);
    const auto effects = [](const std::string& name) {
        int n = 0;
        // Effects are found by name among the scene's root objects. Those already marked for
        // destruction are skipped, since they can stay listed for a while.
        for (GameObject* root : SceneManager::activeScene()->GetRootGameObjects())
            if (root->name == name && !root->IsDestroying()) ++n;
        return n;
    };
    Enemy* enemy = BareEnemy(2.0f);
    Hit(enemy, PartOnLayer(enemy, 18));
    // Either of the two ordinary splashes may appear, so the test fixes their sum and not which
    // one it is.
    EXPECT_EQ(effects("Hit 1") + effects("Hit 2"), 1);
    EXPECT_EQ(effects("Hit Dead"), 0);
    // The second torso hit takes the last of the 2 HP and so is the killing one.
    Hit(enemy, PartOnLayer(enemy, 18));
    EXPECT_EQ(effects("Hit Dead"), 1);
    Frames(100, kStep);
    EXPECT_EQ(effects("Hit 1") + effects("Hit 2") + effects("Hit Dead"), 0) << "they go away";
}

TEST_F(EnemyTest, EveryHitOnALivingEnemySoundsAndACorpseStaysSilent) {
    ASSERT_TRUE(AudioServer::Initialize(AudioOutput::Capture));
    MakeAudioHandler();
    const auto loudness = [] {
        float peak = 0.0f;
        for (float sample : AudioServer::Render(4410)) peak = std::max(peak, std::fabs(sample));
        return peak;
    };
    Enemy* enemy = BareEnemy(2.0f);
    for (int hit = 1; hit <= 2; ++hit) {
        Hit(enemy, PartOnLayer(enemy, 18));
        EXPECT_GT(loudness(), 0.05f) << "hit " << hit;
        // Ten times the measured stretch is rendered and thrown away, so the next peak can't be
        // the tail of this hit.
        AudioServer::Render(44100);   // the sound dies away
    }
    ASSERT_TRUE(enemy->dead);
    Hit(enemy, PartOnLayer(enemy, 18));
    // An exact zero can be asked for because the earlier sounds have been rendered to their end
    // and the corpse adds none.
    EXPECT_EQ(loudness(), 0.0f);
    AudioServer::Shutdown();
}

TEST_F(EnemyTest, FourBodyHitsOrOneHeadHitKill) {
    Enemy* enemy = BareEnemy(4.0f);
    for (int hit = 1; hit <= 3; ++hit) {
        // Hits 1 and 3 strike the torso and hit 2 a limb, at 1 HP each. One HP is left after the
        // loop, and the next hit takes it.
        Hit(enemy, PartOnLayer(enemy, hit % 2 ? 18 : 20));
        EXPECT_FALSE(enemy->dead) << "hit " << hit;
    }
    Hit(enemy, PartOnLayer(enemy, 20));
    EXPECT_TRUE(enemy->dead);
    Enemy* other = BareEnemy(4.0f);
    Hit(other, PartOnLayer(other, 19));
    EXPECT_TRUE(other->dead);
}

TEST_F(EnemyTest, AKnockedDownEnemyGetsUpAndStandsAgain) {
    Enemy* enemy = Spawn({0, 0, 0});
    Frames(30, kStep);
    Hit(enemy, Part(enemy, "Spine1/Spine2"));
    EXPECT_TRUE(enemy->knockDown);
    EXPECT_FALSE(enemy->proceduralRagdoll->balance);
    EXPECT_EQ(enemy->face->sharedMaterial(), enemy->enemyMaterials.knockFace.get());
    EXPECT_EQ(enemy->pelvis->constraints, RigidbodyConstraints::None) << "limp";
    Frames(50, kStep);
    EXPECT_LT(PelvisHeight(enemy), 0.4f) << "it fell";

    float upAt = -1.0f;
    // The 50 frames run since the hit last 1 s, so the moment of the hit lies that far back.
    const double hitAt = Time::time - 1.0;
    // Gives up 8 s after the hit. upAt then stays at -1, and the assertion below reports it in
    // place of an endless loop.
    while (Time::time - hitAt < 8.0) {
        Frames(1, kStep);
        if (!enemy->knockDown) {
            upAt = static_cast<float>(Time::time - hitAt);
            break;
        }
    }
    ASSERT_GT(upAt, 0.0f) << "it never got up";
    // 0.8 s down, then grounded, 1.3 s, 1 s with balance, 0.4 s of straightening.
    EXPECT_GT(upAt, 3.4f);
    // The fixed stages add up to 0.8 + 1.3 + 1 + 0.4 = 3.5 s. The lower bound allows for rounding,
    // and the upper one leaves about a second for reaching the ground.
    EXPECT_LT(upAt, 4.5f);
    Frames(50, kStep);
    EXPECT_GT(PelvisHeight(enemy), 0.85f) << "standing";
    EXPECT_TRUE(enemy->proceduralRagdoll->balance);
    EXPECT_EQ(enemy->face->sharedMaterial(), enemy->enemyMaterials.defaultFace.get());
    for (const auto& part : enemy->rgSegments) EXPECT_EQ(part->constraints, RigidbodyConstraints::FreezeRotation);
    EXPECT_FALSE(enemy->dead);
    // The torso hit cost 1 HP, and getting up gives nothing back.
    EXPECT_FLOAT_EQ(enemy->HP, 3.0f);
}

TEST_F(EnemyTest, AHitWhileGettingUpStartsTheWaitAgain) {
    Enemy* enemy = Spawn({0, 0, 0});
    Frames(30, kStep);
    // Enough HP for both hits, since a death would end the recovery that is being timed.
    enemy->HP = 10.0f;
    Hit(enemy, Part(enemy, "Spine1/Spine2"));
    Frames(150, kStep);   // 3 s: the balance is back, the straightening not yet done
    ASSERT_TRUE(enemy->knockDown);
    Hit(enemy, Part(enemy, "Spine1/Spine2"));
    EXPECT_FALSE(enemy->proceduralRagdoll->balance);
    // By now 6 s have passed since the first hit, so had the wait not started again the enemy
    // would be on its feet. Getting up takes at least 3.4 s from the latest hit.
    Frames(150, kStep);
    EXPECT_TRUE(enemy->knockDown) << "3 s after the second hit it is still down";
    Frames(150, kStep);
    EXPECT_FALSE(enemy->knockDown);
}

TEST_F(EnemyTest, ADyingEnemyLeavesTheBooksOnce) {
    Enemy* first = Spawn({1, 0, 3});
    Enemy* second = Spawn({-1, 0, 3});
    Waypoint* waypoint = Books();
    Level* level = Level::instance.get();
    ASSERT_EQ(level->allEnemies.size(), 2u);
    ASSERT_EQ(waypoint->enemiesCount, 2);

    // One head hit is enough for a spawned enemy, and the records are expected to change within
    // the call, before another frame runs.
    Hit(first, Part(first, "Spine1/Spine2/Head"));
    ASSERT_TRUE(first->dead);
    EXPECT_EQ(level->allEnemies.size(), 1u);
    EXPECT_EQ(level->allEnemies.front().get(), second);
    EXPECT_EQ(level->countKillEnemy(), 1);
    EXPECT_FLOAT_EQ(level->currentLevelProgress, 0.5f);
    EXPECT_EQ(waypoint->enemiesCount, 1);
    EXPECT_EQ(waypoint->enemiesList.size(), 1u);
    EXPECT_FALSE(waypoint->enemiesDone);

    // TakeDamage returns whether this call killed the enemy, so on a corpse it is false, even when
    // the death is forced.
    EXPECT_FALSE(first->TakeDamage(5.0f, false)) << "a corpse does not die again";
    EXPECT_FALSE(first->TakeDamage(0.0f, true));
    Hit(first, Part(first, "Spine1/Spine2/Head"));
    first->InstantDead(0.1f);
    // Ten frames last 0.2 s, which is past the 0.1 s delay, so the removal has had its chance to
    // count the corpse twice.
    Frames(10, kStep);
    EXPECT_EQ(level->countKillEnemy(), 1) << "a corpse that vanishes is not counted again";
    // The second enemy is still alive, so a second release of the first would show here as 0.
    EXPECT_EQ(waypoint->enemiesCount, 1);

    Hit(second, Part(second, "Spine1/Spine2/Head"));
    EXPECT_EQ(level->countKillEnemy(), 2);
    EXPECT_TRUE(level->allEnemies.empty());
    EXPECT_EQ(waypoint->enemiesCount, 0);
    EXPECT_TRUE(waypoint->enemiesList.empty());
    EXPECT_TRUE(waypoint->enemiesDone);
}

TEST_F(EnemyTest, ACorpseWearsTheDeadFaceAndTurnsGrey) {
    Enemy* enemy = Spawn({0, 0, 0});
    // Taken before the death, because the corpse's renderers then carry other materials. The last
    // check needs the shared original.
    const Material* shirt = enemy->BodyMaterial();
    ASSERT_NE(shirt, nullptr);
    enemy->TakeDamage(0.0f, true);
    ASSERT_TRUE(enemy->dead);
    EXPECT_FALSE(enemy->ragdollMovement->enabled());
    EXPECT_FALSE(enemy->proceduralRagdoll->enabled());
    const Material* faceNow = enemy->face->sharedMaterial();
    EXPECT_NE(faceNow, enemy->enemyMaterials.deadFace.get()) << "its own copy, so other faces keep their colour";
    // The copy keeps the texture of the dead face and differs from it in colour, here a
    // half-bright grey.
    EXPECT_EQ(faceNow->mainTexture(), enemy->enemyMaterials.deadFace->mainTexture());
    EXPECT_EQ(faceNow->color(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(enemy->enemyMaterials.deadFace->color(), Color::White());
    for (const auto& renderer : enemy->bodyRenderers)
        EXPECT_FLOAT_EQ(renderer->sharedMaterial()->GetFloat("_Grayscale"), 3.0f);
    EXPECT_FLOAT_EQ(shirt->GetFloat("_Grayscale"), 0.0f) << "the shared shirt is untouched";
}

TEST_F(EnemyTest, AnEnemyInReachLongEnoughKillsTheFighter) {
    Enemy* enemy = Spawn({0, 0, 0});
    PlaceFighter({0, 0, 1.5f});
    // The kill falls 0.75 s after the attack begins. Nothing has happened after 35 frames and the
    // fighter is dead after 40, or 0.8 s, so the attack must begin within the first 0.05 s.
    Frames(35, kStep);   // 0.7 s
    EXPECT_TRUE(enemy->isAttacking);
    EXPECT_TRUE(enemy->ragdollMovement->isAttack) << "the arm swings";
    EXPECT_EQ(screens->reviveOffers, 0);
    Frames(5, kStep);
    EXPECT_EQ(screens->reviveOffers, 1) << "killed 0.75 s after the attack began";
}

TEST_F(EnemyTest, AHitDuringTheAttackSavesTheFighter) {
    Enemy* enemy = Spawn({0, 0, 0});
    enemy->HP = 10.0f;
    PlaceFighter({0, 0, 1.5f});
    Frames(25, kStep);
    ASSERT_TRUE(enemy->isAttacking);
    Hit(enemy, Part(enemy, "Spine1/Spine2"), {0, 0, -1});
    EXPECT_FALSE(enemy->isAttacking);
    EXPECT_FALSE(enemy->ragdollMovement->isAttack);
    // Two seconds go far beyond the moment of the kill, yet end before the enemy could be up again
    // and start a new attack.
    Frames(100, kStep);
    EXPECT_EQ(screens->reviveOffers, 0);
}

TEST_F(EnemyTest, FallingOffItsFloorKillsUnlessTheEnemyIsExempt) {
    for (const bool exempt : {false, true}) {
        // A new scene for each round also brings back the forces from SetUp, one of which is
        // changed below.
        TearDown();
        SetUp();
        Floor({0, 3, 0}, {2, 1, 2});
        Enemy* enemy = Spawn({0, 3, 0});
        enemy->failEnemy = exempt;
        // Gives the enemy time to note the height of the floor it stands on, against which a fall
        // is judged.
        Frames(10, kStep);
        EXPECT_NEAR(enemy->highMainFloor, 3.0f, 1e-3f);
        // Stronger than the forces from SetUp, so that a single hit carries the body over the edge
        // of this small floor.
        session->settings->enemyForce.bodyForce = 20.0f;
        Hit(enemy, Part(enemy, "Spine1/Spine2"), {1, 0, 0});
        Frames(150, kStep);
        // Checked in both rounds, so the exempt enemy is known to have fallen too and not merely
        // stayed on its floor.
        EXPECT_LT(PelvisHeight(enemy), 2.0f) << "it went over the edge";
        EXPECT_EQ(enemy->dead, !exempt) << "exempt " << exempt;
    }
}

TEST_F(EnemyTest, AThrownEnemyDiesWhenItLands) {
    Enemy* enemy = Spawn({0, 4, 0});
    // Rules out the death by falling off a floor, so that the landing must be what kills.
    enemy->failEnemy = true;
    enemy->condition->isFly = true;
    // In 0.1 s the body drops only about 5 cm of its 4 m. The whole fall takes about 0.9 s, well
    // inside the 2 s run next.
    Frames(5, kStep);
    EXPECT_FALSE(enemy->dead) << "still in the air";
    Frames(100, kStep);
    EXPECT_TRUE(enemy->dead);
}

TEST_F(EnemyTest, OnTheMoonCorpsesLoseTheirGravity) {
    Enemy* enemy = Spawn({0, 0, 0});
    // Called for the level it creates; the waypoint is not needed here.
    Books();
    Level::instance->locationType = LocationType::Moon;
    enemy->TakeDamage(0.0f, true);
    for (const auto& part : enemy->rgSegments) EXPECT_FALSE(part->useGravity);
}

TEST_F(EnemyTest, AnInstantDeathHidesAtOnceAndClearsTheBooksAfterTheDelay) {
    Enemy* enemy = Spawn({0, 0, 2});
    Waypoint* waypoint = Books();
    // The handle turns false when the enemy is destroyed, whereas the plain pointer would be left
    // dangling.
    const Handle<Enemy> handle(enemy);
    enemy->InstantDead(1.0f);
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
    EXPECT_EQ(Level::instance->countKillEnemy(), 1);
    EXPECT_EQ(waypoint->enemiesCount, 1) << "the route still waits for it";
    // At a tenth of the speed, a delay in scaled time would last 10 s, so the checks at 0.9 s and
    // 1.1 s would catch it.
    Time::timeScale = 0.1f;   // the delay runs in unscaled time
    Seconds(0.9);
    EXPECT_TRUE(handle);
    Seconds(0.2);
    EXPECT_FALSE(handle);
    EXPECT_EQ(waypoint->enemiesCount, 0);
    EXPECT_TRUE(Level::instance->allEnemies.empty());
    EXPECT_EQ(Level::instance->countKillEnemy(), 1);
}

// Even one exempt from the fall death lets its waypoint go when it is lost below the world.
TEST_F(EnemyTest, AnEnemyLostBelowTheWorldReleasesItsWaypoint) {
    Enemy* falling = Spawn({0, 0, 3});
    falling->failEnemy = true;
    Enemy* other = Spawn({1, 0, 3});
    Waypoint* waypoint = Books();
    ASSERT_EQ(waypoint->enemiesCount, 2);
    // Moved only after Books(), so that the waypoint has already counted this enemy and has
    // something to release.
    falling->transform()->SetPosition({0, -19, 3});   // knocked off the stage, just above the end of the world
    const Handle<Enemy> lost(falling);
    Frames(100, kStep);
    EXPECT_FALSE(lost);
    EXPECT_EQ(waypoint->enemiesCount, 1);
    EXPECT_EQ(Level::instance->allEnemies.size(), 1u);
    EXPECT_EQ(Level::instance->allEnemies.front().get(), other);
}

TEST_F(EnemyTest, EnemiesFarBelowOrCorpsesLeftBehindAreDestroyed) {
    Enemy* falling = Spawn({50, -19, 0});
    Enemy* corpse = Spawn({0, 0, 0});
    Enemy* alive = Spawn({3, 0, 0});
    const Handle<Enemy> fell(falling), behind(corpse), standing(alive);
    corpse->TakeDamage(0.0f, true);
    // The corpse is 10.5 m from the fighter and the living enemy starts slightly farther, about
    // 10.9 m. What spares the second is being alive, not being nearer.
    PlaceFighter({0, 0, 10.5f});
    Frames(100, kStep);
    EXPECT_FALSE(fell);
    EXPECT_FALSE(behind);
    EXPECT_TRUE(standing);
}

} // namespace
