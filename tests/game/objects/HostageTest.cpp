/*
 * Covers a hostage's life: waiting while guards are near, being saved, being killed by a knife,
 * revived, and running to the helicopter. Hits are delivered by calling TakeHit directly, so no
 * throw or collision is involved, and time moves through Frames and Seconds in fixed steps. Saving
 * adds the hostage to the level's list, which MoveHostages later works from; a death leaves that
 * list alone. Several tests bracket a delay by checking shortly before and shortly after it.
 */
#include <string>
#include <glm/geometric.hpp>
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "game/objects/Helycopter.h"
#include "game/objects/Hostage.h"
#include "game/objects/ObjectsScene.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

namespace {

// Fifty frames make one second, so Frames(60, kStep) is 1.2 s.
constexpr float kStep = 0.02f;

class HostageTest : public ObjectsScene {
protected:
    // The radius is fixed at 3 so that the distances used in the tests fall clearly on one side: a
    // guard 1.5 away keeps the hostage waiting, one 4.5 away does not.
    Hostage* Spawn(glm::vec3 at = {0, 0, 10}) {
        Hostage* hostage = Place<Hostage>("Hostages/Male", at, 180.0f);
        hostage->radius = 3.0f;
        return hostage;
    }
    // A guard of the game's templates that keeps its place.
    Enemy* Guard(glm::vec3 at) {
        Enemy* enemy = EnemyScene::Spawn(at, 180.0f);
        enemy->aiScript->isStatic = true;
        return enemy;
    }
    // The path starts below the pelvis, so "Spine1/Spine2/Head" goes down three children from it.
    static Transform* Bone(Hostage* hostage, const std::string& path) {
        return hostage->pelvis->transform()->Find(path);
    }
    // Compares which material the renderer shares, not how it looks, so a copy of the happy
    // material would count as a different face.
    static bool FaceIsHappy(const Hostage* hostage) { return hostage->face->sharedMaterial() == hostage->faceSave.get(); }
    static float Grayscale(const Hostage* hostage) { return hostage->mesh->sharedMaterial()->GetFloat("_Grayscale"); }
    // The knife is created right at the bone and handed over as a hit, which lets a test choose
    // the body part exactly.
    static void Stab(Hostage* hostage, const std::string& bone = "Spine1") {
        hostage->TakeHit(Bone(hostage, bone), Knife(Bone(hostage, bone)->position()));
    }
};

TEST_F(HostageTest, OnlyALivingEnemyInRangeKeepsAHostageWaitingFromTheFirstRunningFrame) {
    struct Case {
        const char* what;
        glm::vec3 enemyAt;   // relative to the hostage; none with a zero
        bool enemyDead;
        bool saved;
    };
    const Case cases[] = {
        {"nobody near", glm::vec3(0.0f), false, true},
        {"a living guard beside it", {1.5f, 0, 0}, false, false},
        {"a dead guard beside it", {1.5f, 0, 0}, true, true},
        {"a living enemy beyond the radius", {4.5f, 0, 0}, false, true},
    };
    for (const Case& c : cases) {
        // The previous case left the game running. It must be stopped before the new hostage gets
        // its first frames, or it could be saved before the check that nothing happens yet.
        session->gameIsRunning = false;
        const glm::vec3 at(0, 0, 10);
        Hostage* hostage = Spawn(at);
        Enemy* enemy = c.enemyAt != glm::vec3(0.0f) ? Guard(at + c.enemyAt) : nullptr;
        if (enemy && c.enemyDead) enemy->TakeDamage(0.0f, true);
        Frames(3, kStep);
        EXPECT_FALSE(hostage->isSaved) << c.what << ": nothing is checked before the run";
        session->gameIsRunning = true;
        Frames(1, kStep);
        EXPECT_EQ(hostage->isSaved, c.saved) << c.what;
        EXPECT_EQ(level->hostages.size(), c.saved ? 1u : 0u) << c.what;
        // The level outlives the cases, so a saved hostage left in its list would make the next
        // count 2 instead of 1.
        level->hostages.clear();
        DestroyImmediate(hostage->gameObject());
        if (enemy) DestroyImmediate(enemy->gameObject());
    }
}

TEST_F(HostageTest, KillingTheLastGuardSavesItOnceWithAHappyFaceAndOneSound) {
    ListenToSounds();
    Hostage* hostage = Spawn();
    Enemy* guard = Guard({1.5f, 0, 10});
    Frames(10, kStep);
    ASSERT_FALSE(hostage->isSaved);
    EXPECT_EQ(hostage->nearbyEnemies.size(), 1u);
    EXPECT_GT(hostage->help->transform()->localScale().x, 0.5f);

    // The second argument kills outright; the guard's body stays in range, so it is the death that
    // frees the hostage.
    guard->TakeDamage(0.0f, true);
    Frames(1, kStep);
    ASSERT_TRUE(hostage->isSaved);
    EXPECT_FALSE(FaceIsHappy(hostage)) << "the face changes 0.3 s later";
    // With the frame before it this makes 0.37 s since the saving, just past the 0.3 s after which
    // the face changes.
    Seconds(0.35, kStep);
    EXPECT_TRUE(FaceIsHappy(hostage));
    EXPECT_EQ(Sounding(), 1) << "hostage_save";
    // A further second of frames gives the nearby check many chances to save the hostage again;
    // list and sound count must stay at one.
    Seconds(1.0, kStep);
    EXPECT_EQ(level->hostages.size(), 1u);
    EXPECT_EQ(Sounding(), 1) << "no second sound";
    EXPECT_LT(hostage->help->transform()->localScale().x, 0.01f);
    EXPECT_GT(hostage->reward->transform()->localScale().x, 0.99f);
}

TEST_F(HostageTest, AKnifeKillsItLimpGreyAndOffersTheReviveLaterInRealTime) {
    Hostage* hostage = Spawn();
    Frames(2, kStep);
    // While it lives, the body parts are kinematic and the animator moves them. The kill reverses
    // both, which the checks after the stab look for.
    for (const auto& segment : hostage->rgSegments) ASSERT_TRUE(segment->isKinematic);
    EXPECT_FLOAT_EQ(Grayscale(hostage), Hostage::aliveGrayscale);

    Time::timeScale = 0.2f;   // a slow motion must not stretch the wait
    Stab(hostage, "Spine1/Spine2/Head");
    EXPECT_TRUE(hostage->isDead);
    EXPECT_FLOAT_EQ(Grayscale(hostage), Hostage::deadGrayscale);
    EXPECT_FALSE(hostage->anim->enabled());
    for (const auto& segment : hostage->rgSegments) EXPECT_FALSE(segment->isKinematic);
    // The offer comes between 0.7 s and 0.85 s after the death. Were the wait scaled by 0.2, those
    // 0.85 s would count as just 0.17 s and no offer would show.
    Seconds(0.7, kStep);
    EXPECT_EQ(screens->reviveOffers, 0);
    Seconds(0.15, kStep);
    EXPECT_EQ(screens->reviveOffers, 1);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.2f) << "no revive is ready: no slow-motion ramp";
    // Normal speed is needed for the fall: at 0.2 the 60 frames would simulate 0.24 s instead of
    // 1.2 s.
    Time::timeScale = 1.0f;
    Frames(60, kStep);
    EXPECT_LT(Bone(hostage, "Spine1/Spine2/Head")->position().y, 0.8f) << "it fell";
}

TEST_F(HostageTest, TheHitPartIsPushedByItsLayer) {
    // A hostage of weightless, unjointed parts, one per physics layer, so that a push shows whole.
    GameObject* root = GameObject::Create("Bare Hostage");
    root->transform()->SetPosition({20, 5, 0});
    auto* hostage = root->AddComponent<Hostage>();
    // The order of the layers must match the pushes below: 19 takes the head force, 18 the body
    // force, 20 the force for other parts, and 23 none.
    for (int layer : {19, 18, 20, 23}) {
        GameObject* part = GameObject::Create("Part " + std::to_string(layer));
        part->layer = layer;
        part->transform()->SetParent(root->transform(), false);
        // The layer number spreads the parts along x, at -1, -2, 0 and 3, so the spheres of radius
        // 0.1 do not touch and pass a push on.
        part->transform()->SetLocalPosition({layer - 20.0f, 0, 0});
        part->AddComponent<SphereCollider>()->radius = 0.1f;
        auto* rb = part->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->isKinematic = true;
        hostage->rgSegments.emplace_back(rb);
    }
    const EnemyForce f = session->settings->enemyForce;
    // The knife flies along (0.6, 0, 0.8), a unit vector, so x and z are these shares of the
    // force. The upward value is a factor of the same force, not a force of its own: a force of 10
    // with a factor of 0.5 would give (6, 5, 8).
    const glm::vec3 pushes[] = {{0.6f * f.headForce, f.headForceUp * f.headForce, 0.8f * f.headForce},
                                {0.6f * f.bodyForce, f.bodyForceUp * f.bodyForce, 0.8f * f.bodyForce},
                                {0.6f * f.otherBodyForce, 0, 0.8f * f.otherBodyForce},
                                glm::vec3(0.0f)};
    for (size_t i = 0; i < 4; ++i) {
        // A dead hostage ignores further hits, so it is revived before the next part is struck.
        // This also makes the parts kinematic again, which stops the one pushed before.
        hostage->Revive();
        Frames(1, kStep);
        Rigidbody* part = hostage->rgSegments[i].get();
        hostage->TakeHit(part->transform(), Knife(part->transform()->position(), {0.6f, 0.0f, 0.8f}));
        EXPECT_TRUE(hostage->isDead);
        Frames(1, kStep);
        // All four parts are compared, so a push that reached a neighbour would show as well as a
        // wrong one on the part hit.
        for (size_t j = 0; j < 4; ++j) {
            const glm::vec3 v = hostage->rgSegments[j]->velocity();
            const glm::vec3 expected = i == j ? pushes[i] : glm::vec3(0.0f);
            // The tolerance is 2% of the expected speed, plus a small constant for the parts that
            // should rest, where 2% of nothing leaves no room.
            EXPECT_LT(glm::distance(v, expected), 0.02f * glm::length(expected) + 1e-3f)
                << "hit on layer " << hostage->rgSegments[i]->gameObject()->layer << ", part " << j << " moves at "
                << v.x << ", " << v.y << ", " << v.z;
        }
    }
}

TEST_F(HostageTest, AKillJustAfterSavingDropsTheHappyFaceButNotTheSaving) {
    ListenToSounds();
    Hostage* hostage = Spawn();
    Frames(1, kStep);
    ASSERT_TRUE(hostage->isSaved);
    // The stab must fall inside the 0.3 s between the saving and the happy face, so that the
    // change is still pending when the hostage dies.
    Seconds(0.1, kStep);
    Stab(hostage);
    Seconds(1.0, kStep);
    EXPECT_FALSE(FaceIsHappy(hostage));
    EXPECT_EQ(Sounding(), 0);
    EXPECT_TRUE(hostage->isSaved);
    EXPECT_EQ(level->hostages.size(), 1u);
}

TEST_F(HostageTest, ProtectedKnivesVanishAndASecondKnifeOnTheDeadStays) {
    // Inside this test the enum hides the fixture's Guard helper, so no guard can be spawned here
    // by that name.
    enum class Guard { GodMode, HeadshotBooster, HomingThrow };
    for (Guard guard : {Guard::GodMode, Guard::HeadshotBooster, Guard::HomingThrow}) {
        Hostage* hostage = Spawn();
        Frames(1, kStep);
        GameObject* hands = nullptr;
        if (guard == Guard::GodMode) session->settings->hostageGodMode = true;
        if (guard == Guard::HeadshotBooster) Prefs::SetString("booster", "Only_Headshots");
        if (guard == Guard::HomingThrow) {
            hands = GameObject::Create("Hands");
            // The hands are switched off before the handler is added, so it does not set itself
            // up; its weapon mode is all the test needs from it.
            hands->SetActive(false);
            fighter->weaponHandler = hands->AddComponent<WeaponHandler>();
            fighter->weaponHandler->currentWeaponMode = WeaponMode::calculated_throw;
        }
        Shell* knife = Knife();
        hostage->TakeHit(Bone(hostage, "Spine1"), knife);
        EXPECT_TRUE(knife->gameObject()->IsDestroying()) << static_cast<int>(guard);
        EXPECT_FALSE(hostage->isDead) << static_cast<int>(guard);
        // All three protections are undone after each round. One left on would protect the next
        // hostage too and hide a failure of the protection being tested.
        session->settings->hostageGodMode = false;
        Prefs::DeleteAll();
        if (hands) DestroyImmediate(hands);
        fighter->weaponHandler.Reset();
        DestroyImmediate(hostage->gameObject());
    }

    Hostage* hostage = Spawn();
    Frames(1, kStep);
    Stab(hostage);
    ASSERT_TRUE(hostage->isDead);
    Shell* second = Knife();
    hostage->TakeHit(Bone(hostage, "Spine1"), second);
    EXPECT_FALSE(second->gameObject()->IsDestroying());
    // One second is longer than the offer's delay, so a second offer caused by the second knife
    // would have been counted by now.
    Seconds(1.0, kStep);
    EXPECT_EQ(screens->reviveOffers, 1) << "one death, one offer";
}

TEST_F(HostageTest, ReviveAndBoosterHitsBringTheDeadBackAsTheyWere) {
    Hostage* living = Spawn({-5, 0, 10});
    Frames(1, kStep);
    // Neither call may harm or change a hostage that is alive.
    living->Revive();
    living->TakeHitBuster(Bone(living, "Spine1"), nullptr, nullptr);
    EXPECT_FALSE(living->isDead);

    Hostage* saved = Spawn({0, 0, 10});
    // The guard is 6.5 from the saved hostage and 1.5 from the waiting one. With a radius of 3 it
    // holds back just the second.
    Enemy* guard = Guard({6.5f, 0, 10});
    Hostage* waiting = Spawn({5, 0, 10});
    Frames(1, kStep);
    ASSERT_TRUE(saved->isSaved);
    ASSERT_FALSE(waiting->isSaved);
    Seconds(1.2, kStep);
    // Noted after the saving has played out and before the stab, as the pose that the revive must
    // restore.
    const glm::vec3 pelvisAt = saved->pelvis->transform()->localPosition();
    Stab(saved);
    Stab(waiting);
    Seconds(1.0, kStep);
    // If the pelvis had not moved, the later check that it was put back would prove nothing.
    ASSERT_NE(saved->pelvis->transform()->localPosition(), pelvisAt) << "the body fell";

    saved->Revive();
    waiting->TakeHitBuster(Bone(waiting, "Spine1"), nullptr, nullptr);
    Seconds(0.5, kStep);
    for (Hostage* h : {saved, waiting}) {
        EXPECT_FALSE(h->isDead);
        EXPECT_TRUE(h->anim->enabled());
        EXPECT_FLOAT_EQ(Grayscale(h), Hostage::aliveGrayscale);
        for (const auto& segment : h->rgSegments) EXPECT_TRUE(segment->isKinematic);
    }
    // Each comes back with the sign it had before dying: the reward for the saved one, the call
    // for help for the one still guarded.
    EXPECT_GT(saved->reward->transform()->localScale().x, 0.99f);
    EXPECT_LT(saved->help->transform()->localScale().x, 0.01f);
    EXPECT_GT(waiting->help->transform()->localScale().x, 0.99f);
    EXPECT_LT(glm::distance(saved->pelvis->transform()->localPosition(), pelvisAt), 1e-4f) << "revive puts it back";
    EXPECT_FALSE(waiting->isSaved);
    DestroyImmediate(guard->gameObject());
}

TEST_F(HostageTest, SavedHostagesRunToTheHelicopterJumpInAndItLeavesAfterTheLast) {
    GameObject* finish = GameObject::Create("Helicopter");
    finish->transform()->SetPosition({0, 0, 40});
    finish->AddComponent<Helycopter>();
    // The first two points are where the hostages appear, one for each; the last two are the check
    // points they run through, leading to the helicopter at z = 40.
    const glm::vec3 points[] = {{-1, 0, 30}, {1, 0, 30}, {0, 0, 36}, {0, 0.3f, 39}};
    for (int i = 0; i < 4; ++i) {
        GameObject* point = GameObject::Create("Point " + std::to_string(i));
        point->transform()->SetPosition(points[i]);
        (i < 2 ? level->hostagePoints : level->hostageChekPoints).emplace_back(point);
    }
    Hostage* first = Spawn({-3, 0, 10});
    Hostage* second = Spawn({3, 0, 10});
    // No enemy is near, so one running frame saves both and fills the list that MoveHostages
    // needs.
    Frames(1, kStep);
    ASSERT_EQ(level->hostages.size(), 2u);

    level->StartCoroutine(level->MoveHostages());
    Frames(1, kStep);
    EXPECT_LT(glm::distance(first->transform()->position(), points[0]), 0.1f) << "it appears at point 0";
    EXPECT_FALSE(first->reward->activeSelf());
    Seconds(1.0, kStep);
    EXPECT_GT(first->transform()->position().z, 31.0f) << "running to check point 0";
    EXPECT_GT(first->transform()->position().z, second->transform()->position().z) << "0.5 s apart";
    // The hostages are destroyed when they enter the cabin. These handles turn empty then, whereas
    // the plain pointers must not be used from here on.
    const Handle<GameObject> a(first->gameObject()), b(second->gameObject());
    Seconds(2.5, kStep);
    EXPECT_FALSE(a) << "gone into the cabin";
    EXPECT_TRUE(b) << "still jumping";
    // Read while the second hostage is still outside, so the helicopter has not left and this is
    // its resting height.
    const float ground = finish->transform()->position().y;
    Seconds(1.5, kStep);
    EXPECT_FALSE(b);
    Seconds(2.0, kStep);
    EXPECT_NEAR(finish->transform()->position().y, ground + Helycopter::riseHeight, 0.01f);
}

} // namespace
