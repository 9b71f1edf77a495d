/*
 * Hits breakable props with knives and a blast, then checks what breaks, what falls and what is
 * removed. A broken prop switches its own object off while its pieces go on as free bodies, so
 * both sides are looked at through two small helpers. Knives are passed straight to TakeHit, and
 * frames are stepped where physics or the clean-up needs time to act.
 */
#include <vector>
#include "engine/core/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "game/objects/ExplosionItem.h"
#include "game/objects/Interactable.h"
#include "game/objects/ObjectsScene.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

class PropsTest : public ObjectsScene {
protected:
    static Interactable* Pane(glm::vec3 at) { return Place<Interactable>("Props/Glass Pane", at); }
    static bool Broken(const Interactable* prop) { return !prop->gameObject()->activeSelf(); }
    // A loose piece exists, is moved by physics and has no parent, so the prop being switched off
    // does not take it along. An empty list counts as not loose, or a prop without pieces would
    // pass.
    static bool Loose(const Interactable* prop) {
        for (const auto& piece : prop->destroyedBoxPart)
            if (!piece || piece->isKinematic || piece->transform()->parent()) return false;
        return !prop->destroyedBoxPart.empty();
    }
};

TEST_F(PropsTest, AGlassPaneHoldsTheFirstKnifeAndShattersAtTheSecond) {
    Interactable* pane = Pane({0, 0, 10});
    Frames(1, kStep);
    ASSERT_EQ(pane->glassHP, 2);
    Transform* glass = pane->box->transform();
    Shell* first = Knife({0, 1, 9.9f});
    pane->TakeHit(glass, first);
    EXPECT_FALSE(Broken(pane));
    // The knife becomes a child of the pane and is kept; in the crate test it is destroyed
    // instead.
    EXPECT_EQ(first->transform()->parent(), glass) << "the knife sticks in the glass";
    EXPECT_FALSE(first->gameObject()->IsDestroying());

    pane->TakeHit(glass, Knife({0.5f, 1, 9.9f}));
    EXPECT_TRUE(Broken(pane));
    EXPECT_FALSE(pane->box->activeSelf());
    EXPECT_FALSE(pane->boxCollider->enabled());
    // The prop itself is inactive by now, so the shards can be active in the scene only if they no
    // longer hang below it.
    EXPECT_TRUE(pane->destroyedBox->activeInHierarchy());
    EXPECT_TRUE(Loose(pane));
    Frames(30, kStep);
    EXPECT_LT(pane->destroyedBoxPart.front()->transform()->position().y, 1.0f) << "the shards fall";
}

TEST_F(PropsTest, ACrateBreaksAtOnceAndTakesTheKnife) {
    Interactable* crate = Place<Interactable>("Props/Crate", {0, 0, 10});
    Frames(1, kStep);
    Shell* knife = Knife();
    crate->TakeHit(crate->box->transform(), knife);
    EXPECT_TRUE(knife->gameObject()->IsDestroying());
    EXPECT_TRUE(Broken(crate));
    EXPECT_TRUE(Loose(crate));
    EXPECT_FALSE(crate->BreakObject(true)) << "a prop breaks once";
}

TEST_F(PropsTest, ABlastKillsEnemiesInRangeEvenWhenDownAndShattersThreePanesWithOneSound) {
    ListenToSounds();
    ExplosionItem* barrel = Place<ExplosionItem>("Props/Barrel", {0, 0, 10});
    Enemy* near = EnemyScene::Spawn({1.5f, 0, 10});
    Enemy* knocked = EnemyScene::Spawn({-2.0f, 0, 10.5f});
    // This enemy stands 2 units outside the blast and the distant pane below lies as far outside
    // on the other side. The remaining targets are within about 2.5 units of the barrel.
    Enemy* far = EnemyScene::Spawn({0, 0, 10 + barrel->explosionRadius + 2.0f});
    std::vector<Interactable*> panes = {Pane({-1.5f, 0, 12}), Pane({1.5f, 0, 12}), Pane({0, 0, 8})};
    Interactable* distant = Pane({0, 0, 10 - barrel->explosionRadius - 2.0f});
    Frames(30, kStep);
    // Without the kill flag, 1 point of damage knocks the enemy down but leaves it alive, so the
    // blast has to find a lying target.
    knocked->TakeDamage(1.0f, false);
    ASSERT_TRUE(knocked->knockDown);
    ASSERT_FALSE(knocked->dead);

    Shell* knife = Knife({0, 0.5f, 9.5f});
    barrel->TakeHit(barrel->transform(), knife);
    EXPECT_TRUE(knife->gameObject()->IsDestroying());
    EXPECT_TRUE(barrel->gameObject()->IsDestroying());
    EXPECT_TRUE(near->dead);
    EXPECT_TRUE(knocked->dead);
    EXPECT_FALSE(far->dead);
    for (Interactable* pane : panes) EXPECT_TRUE(Broken(pane));
    EXPECT_FALSE(Broken(distant));
    EXPECT_EQ(Sounding(), 2) << "the explosion and one shatter";
    // The push shows in the pelvis velocity after physics has stepped once.
    Frames(1, kStep);
    EXPECT_GT(glm::length(near->pelvis->velocity()), 3.0f) << "thrown by the blast";
}

TEST_F(PropsTest, AGlassFloorDropsItsBeamAndWhatStandsOnIt) {
    // The two slabs leave a gap around z = 2, which the glass floor is placed and scaled to cover.
    Floor({0, 0, -4}, {6, 1, 4});
    Floor({0, 0, 8}, {6, 1, 4});
    GameObject* floorRoot = Place<Transform>("Props/Glass Floor", {0, 0, 2})->gameObject();
    floorRoot->transform()->SetLocalScale({3, 1, 4});
    // The slabs are far narrower than 100 and stay. With the wide floor left in place, nothing
    // could fall through the broken glass.
    for (BoxCollider* box : FindObjectsOfType<BoxCollider>())
        if (box->size.x > 100.0f) DestroyImmediate(box->gameObject());   // the scene's wide floor: here is a gap
    auto* glass = floorRoot->GetComponentInChildren<Interactable>();
    ASSERT_TRUE(glass && glass->isGlassFloor && glass->supportRg);
    Enemy* standing = EnemyScene::Spawn({0.3f, 0, 2});
    standing->aiScript->isStatic = true;
    // The enemy gets 1.2 s on the intact glass, as long as it later gets to fall, so the glass
    // alone makes the difference.
    Frames(60, kStep);
    ASSERT_FALSE(standing->dead) << "the glass holds it";
    EXPECT_GT(standing->PelvisPosition().y, 0.7f);

    glass->TakeHit(glass->box->transform(), Knife());
    EXPECT_FALSE(glass->supportRg->isKinematic);
    Frames(60, kStep);
    EXPECT_TRUE(standing->dead) << "it fell through";
    EXPECT_LT(glass->supportRg->transform()->position().y, -1.0f);
}

TEST_F(PropsTest, PropsLeftFarBehindOrFallenAwayVanish) {
    // The fighter at z = 20 puts the first crate 16 m behind and the second 14 m, either side of
    // the 15 m limit. The third is ahead of the fighter, so its height of -31 alone can remove it.
    PlaceFighter({0, 0, 20});
    const Handle<GameObject> behind(Place<Interactable>("Props/Crate", {0, 0, 4})->gameObject());
    const Handle<GameObject> aside(Place<Interactable>("Props/Crate", {3, 0, 6})->gameObject());
    const Handle<GameObject> fallen(Place<Interactable>("Props/Crate", {-3, -31, 30})->gameObject());
    Frames(2, kStep);
    EXPECT_FALSE(behind) << "15 m behind the player";
    EXPECT_TRUE(aside);
    EXPECT_FALSE(fallen) << "below -30";
}

} // namespace
