/*
 * Plays the third level's scene without a window to follow a floating weapon skin from its choice,
 * through the fighter's run past it, to the knife in the hand. The fixture picks the stage and
 * loads the scene; the tests then step frames, since the pick-up, the route and the delayed
 * hand-over advance with them. Further tests cover the pick-up with no reward left to offer and
 * its transparency to taps.
 */
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/physics/Collider.h"
#include "engine/store/Prefs.h"
#include "engine/physics/Physics.h"
#include "game/character/Fighter.h"
#include "game/character/UserInput.h"
#include "game/enemies/Enemy.h"
#include "game/level/Waypoint.h"
#include "game/level/WaypointsManager.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopItem.h"
#include "game/meta/UIShopSlot.h"
#include "game/objects/FlyWeapon.h"
#include "game/session/SessionFixture.h"
#include "game/weapons/WeaponHandler.h"

namespace {

// The real Game scene at the third level, whose stage floats a skin over its route.
class FlyWeaponSceneTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        engine::Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        engine::ContentLoader::Install();
        // Stages count from zero, so 2 is the third level. It has to be stored before the scene
        // loads, because the scene starts from it.
        engine::Prefs::SetInt("Stage", 2);
        engine::SceneManager::LoadSceneNow(engine::SceneManager::BuildIndexOf("Game"));
    }
    // Passing true lets the search return inactive objects as well, which the test with all
    // rewards owned needs: it finds the pick-up and then sees that it is switched off.
    static FlyWeapon* PickUp() { return engine::FindObjectOfType<FlyWeapon>(true); }
    static WeaponHandler* Hands() { return User::instance->fighter->weaponHandler.get(); }
    // Walks the route as the fighter does, its enemies falling at each fight, until `done`.
    template <class Done> static void WalkUntil(Done done, int maxFrames) {
        WaypointsManager* route = WaypointsManager::instance.get();
        // The frame limit ends a walk that gets stuck: 3000 frames of 0.02 s are 60 s of play.
        // Callers must therefore check their condition again afterwards.
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            // The true passed to TakeDamage kills whatever the damage amount, so 0 is enough.
            // Entries may be empty or have no Enemy above them, and both are skipped.
            if (route->onMove && route->currentWaypoint)
                for (const auto& col : route->currentWaypoint->enemiesList)
                    if (col)
                        if (Enemy* e = col->GetComponentInParent<Enemy>()) e->TakeDamage(0.0f, true);
            Frames(1, 0.02f);
        }
    }
};

TEST_F(FlyWeaponSceneTest, TheFighterRunsThroughTheNearestLevelRewardOnceAndThrowsItFromThen) {
    Frames(2, 0.02f);
    FlyWeapon* pickUp = PickUp();
    ASSERT_TRUE(pickUp && pickUp->gameObject()->activeInHierarchy());
    ASSERT_TRUE(pickUp->skin());
    EXPECT_EQ(pickUp->skin()->name, "Jade") << "the lowest required level first";
    ASSERT_TRUE(pickUp->fx) << "it glows";
    EXPECT_TRUE(pickUp->fx->isPlaying());
    // Both prefabs are noted before the run, and their names must differ, or the later comparisons
    // could not tell a swap from no swap.
    const auto jade = pickUp->skin()->skinPrefab;
    const auto before = Hands()->shellPrefab;
    ASSERT_NE(before.name, jade.name);

    User::instance->RunGame();
    WalkUntil([&] { return pickUp->isDone(); }, 3000);
    ASSERT_TRUE(pickUp->isDone()) << "the route runs through it";
    EXPECT_EQ(Hands()->shellPrefab.name, before.name) << "the hand lowers first";
    EXPECT_FALSE(pickUp->fx->gameObject()->activeSelf());
    // The pick-up counts as done before the knife changes; the extra 0.05 s lets the frame that
    // makes the change run.
    Seconds(FlyWeapon::handOverDelay + 0.05, 0.02f);
    EXPECT_EQ(Hands()->shellPrefab.name, jade.name);
    ASSERT_TRUE(Hands()->currentShell);
    EXPECT_LT(pickUp->transform()->localScale().x, 0.01f) << "it shrank into the hand";

    // Putting the old knife back makes a repeated hand-over visible: the prefab would turn to the
    // skin's again during the wait below.
    Hands()->SetKnifePrefab(before);
    EXPECT_FALSE(pickUp->Interact(*User::instance->fighter)) << "a second run-through does nothing";
    EXPECT_FALSE(pickUp->Interact());
    Seconds(0.5, 0.02f);
    EXPECT_EQ(Hands()->shellPrefab.name, before.name);
}

TEST_F(FlyWeaponSceneTest, NoPickUpWhenEveryLevelRewardIsOwned) {
    // The rewards are unlocked before the first frame runs, so the pick-up finds them owned when
    // it looks for a skin to show.
    for (UIShopSlot* slot : engine::FindObjectOfType<UIShop>(true)->GetAllSlots(false))
        if (slot->item && slot->item->onlyForPassedLevel) slot->item->unlocked = true;
    Frames(2, 0.02f);
    ASSERT_TRUE(PickUp());
    EXPECT_FALSE(PickUp()->gameObject()->activeSelf());
    EXPECT_FALSE(PickUp()->skin());
}

// A tap aimed through the floating skin reaches what stands behind it, as the knife flies through it.
TEST_F(FlyWeaponSceneTest, ATapThroughThePickUpIsNotStoppedByIt) {
    Frames(2, 0.02f);
    const FlyWeapon* pickUp = PickUp();
    ASSERT_TRUE(pickUp && pickUp->gameObject()->activeInHierarchy());
    const UserInput* input = engine::FindObjectOfType<UserInput>(true);
    ASSERT_TRUE(input);
    const glm::vec3 centre = pickUp->transform()->position();
    // The cast starts 3 units in front of the pick-up and runs 6 along +z, so it passes through
    // the centre and ends 3 units behind. Hitting nothing and hitting something else are both
    // accepted.
    const glm::vec3 from = centre + glm::vec3(0.0f, 0.0f, -3.0f);
    engine::RaycastHit hit;
    const bool any = engine::Physics::SphereCast(from, input->tapRadius, {0.0f, 0.0f, 1.0f}, hit, 6.0f,
                                                 input->inputLayerMask);
    EXPECT_TRUE(!any || !hit.collider || hit.collider->GetComponentInParent<FlyWeapon>() == nullptr)
        << "the tap stopped at the pick-up";
}

} // namespace
