/*
 * Plays the shipped boosters in the real Game scene and checks which weapon mode they select,
 * where their projectiles start and how many stages they last. LoadGame resets the engine and
 * loads the scene, so a booster reaches the new scene through the stored preferences or the static
 * startBooster, both of which have to be set before the call. Tests then throw through the scene's
 * WeaponHandler and look for a projectile without a parent, or raise the session's fail, revive
 * and finish events and watch the active booster.
 */
#include <string>
#include <vector>
#include <glm/geometric.hpp>
#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/store/Prefs.h"
#include "game/character/Fighter.h"
#include "game/enemies/Condition.h"
#include "game/enemies/Enemy.h"
#include "game/session/SessionFixture.h"
#include "game/ui/CounterList.h"
#include "game/weapons/BoostersManager.h"
#include "game/weapons/FreezeShell.h"
#include "game/weapons/Shell.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

// The real Game scene with the shipped boosters, headless.
class BoosterWeaponsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        ContentLoader::Install();
    }
    void TearDown() override {
        // The booster name is static and would otherwise start the next test with a booster in
        // hand.
        BoostersManager::startBooster.clear();
        SessionTest::TearDown();
    }

    // Stored preferences have to outlive the reset, since tests write them first and expect the
    // loaded scene to act on them. Pointers into the previous scene must be fetched again
    // afterwards.
    static void LoadGame() {
        Engine::Reset();
        SceneManager::LoadSceneNow(SceneManager::BuildIndexOf("Game"));
        Frames(2, kStep);
    }
    static WeaponHandler& Handler() { return *User::instance->fighter->weaponHandler; }
    // A point 20 units in front of the spawn point, computed anew on each call, so it follows the
    // spawn point if that has moved.
    static glm::vec3 Ahead() {
        const Transform* eye = Handler().shellSpawnPoint->transform();
        return eye->position() + eye->forward() * 20.0f;
    }

    // A projectile that has left the hand.
    template <class T> static T* Launched() {
        // A shell waiting in hand is a child of the hand, so a missing parent tells a launched one
        // apart. Returns null while nothing has left.
        for (T* shell : FindObjectsOfType<T>())
            if (!shell->transform()->parent()) return shell;
        return nullptr;
    }
};

TEST_F(BoosterWeaponsTest, AStoredHeadshotBoosterStartsTheStageWithTheFireKnifeInHand) {
    Prefs::SetString("booster", "Only_Headshots");
    LoadGame();
    WeaponHandler& handler = Handler();
    EXPECT_EQ(handler.currentWeaponMode, WeaponMode::calculated_throw);
    ASSERT_TRUE(handler.currentShell) << "the first tap must have a knife to throw";
    const Shell* knife = handler.currentShell->GetComponent<Shell>();
    ASSERT_NE(knife, nullptr);
    EXPECT_TRUE(knife->magicFire);
    User::instance->RunGame();
    Frames(30, kStep);
    handler.Throw(Ahead(), false, nullptr);
    // The extra 0.05 s is more than two steps of 0.02 s, so the knife has left even if the delay
    // ends between frames.
    Seconds(handler.delayThrow + 0.05, kStep);
    const Shell* thrown = Launched<Shell>();
    ASSERT_NE(thrown, nullptr);
    EXPECT_TRUE(thrown->autoAim) << "it homes on an enemy's face";
}

// Shots leave from the booster weapon's muzzle as the tap is taken; throws leave from the hand's
// spawn point after the throw delay.
TEST_F(BoosterWeaponsTest, EachWeaponModeLaunchesItsProjectileFromTheRightPlace) {
    struct Case {
        const char* booster;
        WeaponMode mode;
        bool fromMuzzle;
    };
    const Case cases[] = {
        {"Frost_Em_All", WeaponMode::weapon_shot, true},
        {"Lightning", WeaponMode::hands_shot, true},
        {"Dynamite", WeaponMode::weapon_throw, false},
        {"Soul_Taker", WeaponMode::weapon_throw, false},
    };
    for (const Case& c : cases) {
        LoadGame();
        WeaponHandler& handler = Handler();
        // Each case loads a fresh scene first, so the booster is set on a handler that carries
        // nothing over from the case before.
        BoostersManager::instance->SetBooster(BoostersManager::instance->Find(c.booster), false);
        ASSERT_EQ(handler.currentWeaponMode, c.mode) << c.booster;
        Frames(60, kStep);   // the camera settles; the fighter waits for the run
        const BoosterShell* launched = nullptr;
        if (c.fromMuzzle) {
            ASSERT_TRUE(handler.weaponBulletStart) << c.booster;
            EXPECT_FALSE(handler.shellHolder->gameObject()->activeSelf()) << c.booster << ": the knife is put away";
            // Read before the throw, so the launch position is compared with where the muzzle was
            // when the tap came.
            const glm::vec3 muzzle = handler.weaponBulletStart->position();
            handler.Throw(Ahead(), false, nullptr);
            launched = Launched<BoosterShell>();
            ASSERT_NE(launched, nullptr) << c.booster;
            EXPECT_LT(glm::distance(launched->transform()->position(), muzzle), 1e-3f) << c.booster;
        } else {
            ASSERT_TRUE(handler.currentShellBooster) << c.booster << ": a shell waits in hand";
            handler.Throw(Ahead(), false, nullptr);
            // Waits at most 60 * 0.02 = 1.2 s and stops in the first frame that shows the shell,
            // before it has flown away from the spawn point it is compared with.
            for (int frame = 0; frame < 60 && !launched; ++frame) {
                Frames(1, kStep);
                launched = Launched<BoosterShell>();
            }
            ASSERT_NE(launched, nullptr) << c.booster;
            EXPECT_LT(glm::distance(launched->transform()->position(), handler.shellSpawnPoint->transform()->position()), 1e-3f)
                << c.booster;
        }
        // The handle turns false if the shell is destroyed in the next frame, which a raw pointer
        // could not tell.
        const Handle<BoosterShell> flying(const_cast<BoosterShell*>(launched));
        Frames(1, kStep);
        ASSERT_TRUE(flying) << c.booster;
        // A dot product of 0.95 between unit vectors allows about 18 degrees between the flight
        // and the line to the target.
        EXPECT_GT(glm::dot(glm::normalize(flying->rg->velocity()), glm::normalize(Ahead() - flying->transform()->position())), 0.95f)
            << c.booster << " flies towards the tap";
        if (!c.fromMuzzle) {
            Seconds(WeaponHandler::respawnDelay, kStep);
            EXPECT_TRUE(handler.currentShellBooster) << c.booster << ": the next one is in hand";
        }
    }
}

TEST_F(BoosterWeaponsTest, AFreezeBoltOnAWallVanishesWithoutEffect) {
    LoadGame();
    Enemy* behind = nullptr;
    // Keeps the last enemy found; which one it is does not matter to the test.
    for (Enemy* enemy : FindObjectsOfType<Enemy>()) behind = enemy;
    ASSERT_NE(behind, nullptr);
    // The bolt starts 6 units before the enemy and the wall stands 2 units along that line, so the
    // wall is met 4 units short of the enemy.
    const glm::vec3 from = behind->PelvisPosition() + glm::vec3(0, 0, -6);
    GameObject* wall = GameObject::Create("Wall");
    wall->layer = 10;
    wall->transform()->SetPosition(from + glm::vec3(0, 0, 2));
    wall->AddComponent<BoxCollider>()->size = {3, 3, 0.3f};
    auto bolt = Resources::Load("Boosters/Shells/Freeze Bolt");
    FreezeShell* shell = Instantiate(bolt->root(), from, glm::quat(1, 0, 0, 0))->GetComponent<FreezeShell>();
    const Handle<FreezeShell> handle(shell);
    shell->LaunchShell(behind->PelvisPosition());
    Seconds(0.5, kStep);
    // The handle must be false: the bolt is destroyed by the wall, not merely stopped by it.
    EXPECT_FALSE(handle) << "the bolt is gone";
    EXPECT_EQ(behind->condition->typeCondition, TypeCondition::None);
    EXPECT_FALSE(behind->dead);
}

// A booster lasts one stage while the stored stage is below 3 and two after; a fail and a revive
// in the same stage use one step between them, and the running count outlives the reload.
TEST_F(BoosterWeaponsTest, ABoosterLastsItsStagesCountedOncePerStage) {
    // Stage 5 is not below 3, so the booster gets two stages: the fail and revive use the first,
    // the finish after the reload uses the second.
    Prefs::SetInt("Stage", 5);
    LoadGame();
    BoostersManager* manager = BoostersManager::instance.get();
    const Asset<Booster> dynamite = manager->Find("Dynamite");
    manager->SetBooster(dynamite, true);
    CounterList::RunTimer(dynamite->boosterName);
    User::instance->onGameFailed();
    User::instance->onRevive();
    EXPECT_EQ(manager->activeBooster.ptr, dynamite.ptr) << "one step of two";
    User::instance->SaveData();
    LoadGame();
    // The reload built a new scene, so the manager is fetched again before use.
    manager = BoostersManager::instance.get();
    EXPECT_EQ(manager->activeBooster.name, "Dynamite") << "restored for its second stage";
    EXPECT_EQ(Handler().currentWeaponMode, WeaponMode::weapon_throw);
    User::instance->onGameFinished();
    EXPECT_FALSE(manager->activeBooster) << "used up";
    User::instance->SaveData();
    EXPECT_EQ(Prefs::GetString("booster"), "");
    LoadGame();
    EXPECT_EQ(Handler().currentWeaponMode, WeaponMode::default_throw);

    // Stage 1 is below 3, so a single finish ends the booster.
    Prefs::SetInt("Stage", 1);
    BoostersManager::startBooster = "Frost_Em_All";
    LoadGame();
    EXPECT_EQ(Handler().currentWeaponMode, WeaponMode::weapon_shot) << "taken as if from the offer";
    User::instance->onGameFinished();
    EXPECT_FALSE(BoostersManager::instance->activeBooster) << "one stage early in the game";
}

} // namespace
