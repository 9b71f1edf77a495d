/*
 * Follows the conditions that booster shells put on enemies, from the strike to death, recovery or
 * removal. The tests strike an enemy, step the world by a fixed 0.02 s and check its state at
 * moments just before and just after a change is due. Most go through Strike, which hands the
 * shell straight to the enemy; the disintegration and glass tests call the shell's own Hit. Kills
 * are read from the Level that the fixture creates.
 */
#include <string>
#include <vector>
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/AI.h"
#include "game/enemies/Condition.h"
#include "game/enemies/EnemyScene.h"
#include "game/enemies/RagdollMovement.h"
#include "game/level/Level.h"
#include "game/objects/Interactable.h"
#include "game/weapons/BoosterShell.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

// Enemies of the game's templates on a default stage of the game's content, struck by the game's
// booster shells.
class ConditionTest : public EnemyScene {
protected:
    void SetUp() override {
        EnemyScene::SetUp();
        GameObject::Create("Stage")->AddComponent<Level>();
    }

    // A shell of the game's content, waiting where it was made.
    static BoosterShell* MakeShell(const std::string& name) {
        // Gives null when the content is not found, so a caller has to check the result before
        // using it.
        auto shell = Resources::Load("Boosters/Shells/" + name);
        return shell ? Instantiate(shell->root(), glm::vec3(0, 1, -3), glm::quat(1, 0, 0, 0))->GetComponent<BoosterShell>()
                     : nullptr;
    }

    static void Strike(Enemy* enemy, const std::string& shellName) {
        BoosterShell* shell = MakeShell(shellName);
        ASSERT_NE(shell, nullptr) << shellName;
        enemy->TakeHitBuster(enemy->pelvis->transform(), shell->gameObject(), shell);
    }

    static std::vector<Rigidbody*> IcePieces() {
        std::vector<Rigidbody*> pieces;
        for (Rigidbody* body : FindObjectsOfType<Rigidbody>())
            if (body->gameObject()->name.rfind("Shard", 0) == 0) pieces.push_back(body);
        return pieces;
    }
};

TEST_F(ConditionTest, AFreezeSlowsTheBodyToAStopThenShattersItOnceEvenWhenStruckTwice) {
    Enemy* enemy = Spawn({0, 0, 0});
    // The enemy is destroyed during the test, after which the raw pointer must not be used; the
    // handle turns false instead.
    const Handle<Enemy> handle(enemy);
    Strike(enemy, "Freeze Bolt");
    EXPECT_EQ(enemy->condition->typeCondition, TypeCondition::Freeze);
    EXPECT_TRUE(enemy->Cutscene);
    Seconds(0.4, kStep);
    const float slowed = enemy->ragdollMovement->simulationSpeed;
    EXPECT_LT(slowed, 0.6f);
    Strike(enemy, "Freeze Bolt");   // a second bolt does not start the freeze again
    Seconds(0.1, kStep);
    EXPECT_LT(enemy->ragdollMovement->simulationSpeed, slowed);
    // This makes 0.8 s since the first bolt. Had the second bolt restarted the freeze at 0.4 s,
    // the body would be only halfway through it.
    Seconds(0.3, kStep);
    EXPECT_TRUE(enemy->dead);
    EXPECT_FALSE(enemy->gameObject()->activeSelf()) << "the body is gone, its ice pieces fly";
    EXPECT_EQ(enemy->condition->typeCondition, TypeCondition::None);
    // One kill, although two bolts struck the same enemy.
    EXPECT_EQ(Level::instance->countKillEnemy(), 1);
    EXPECT_GE(IcePieces().size(), 10u);
    Seconds(3.0, kStep);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(IcePieces().empty()) << "the pieces melt away";
}

TEST_F(ConditionTest, OnTheMoonTheIcePiecesFloatWithoutGravity) {
    for (const LocationType location : {LocationType::Classic, LocationType::Moon}) {
        // The location is set before the explosion, because the pieces get their gravity setting
        // as they are made.
        Level::instance->locationType = location;
        Enemy* enemy = Spawn({0, 0, 0});
        enemy->condition->FrozenExplosion(enemy->PelvisPosition(), glm::quat(1, 0, 0, 0));
        const std::vector<Rigidbody*> pieces = IcePieces();
        ASSERT_FALSE(pieces.empty());
        for (Rigidbody* piece : pieces) {
            EXPECT_EQ(piece->useGravity, location != LocationType::Moon);
            // The pieces go at once, so that the search in the next round finds only that round's
            // pieces.
            DestroyImmediate(piece->gameObject());
        }
        DestroyImmediate(enemy->gameObject());
    }
}

TEST_F(ConditionTest, AShockFlashesTheSkeletonThenKillsAndOnlyTheLivingUnshockedCanBeShocked) {
    Enemy* enemy = Spawn({0, 0, 0});
    Strike(enemy, "Lightning Bolt");
    ASSERT_EQ(enemy->condition->typeCondition, TypeCondition::Shocked);
    EXPECT_TRUE(enemy->aiScript->isStatic);
    EXPECT_FALSE(enemy->face->gameObject()->activeSelf());
    // The skeleton blinks every 0.1 s.
    int shown = 0, hidden = 0;
    // 30 frames of 0.02 s cover 0.6 s, or about six blinks of five frames. An even split would be
    // 15 and 15; asking for more than 5 of each leaves room for where the blinking starts.
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1, kStep);
        (enemy->skelet->activeSelf() ? shown : hidden)++;
    }
    EXPECT_GT(shown, 5);
    EXPECT_GT(hidden, 5);
    // A second shock changes nothing: it still dies at 0.8 s.
    Strike(enemy, "Lightning Bolt");
    // Now 0.75 s after the first shock, and 0.85 s after the next wait, which brackets the death
    // at 0.8 s. A shock restarted at 0.6 s would kill only at 1.4 s.
    Seconds(0.15, kStep);
    EXPECT_FALSE(enemy->dead);
    Seconds(0.1, kStep);
    EXPECT_TRUE(enemy->dead);
    EXPECT_FALSE(enemy->skelet->activeSelf());
    EXPECT_TRUE(enemy->face->gameObject()->activeSelf());
    EXPECT_EQ(enemy->condition->typeCondition, TypeCondition::Shocked) << "the corpse keeps the shock's look";
    EXPECT_EQ(enemy->BodyMaterial()->GetFloat("_Grayscale"), 3.0f);

    Enemy* corpse = Spawn({3, 0, 0});
    corpse->TakeDamage(0.0f, true);
    // The shock has to be refused as a whole: neither the condition nor the Cutscene flag may
    // change.
    Strike(corpse, "Lightning Bolt");
    EXPECT_EQ(corpse->condition->typeCondition, TypeCondition::None);
    EXPECT_FALSE(corpse->Cutscene);
}

TEST_F(ConditionTest, DynamiteKillsAFourPointEnemyAndOnlyKnocksDownATougherOne) {
    Enemy* classic = Spawn({0, 0, 0});
    Enemy* big = Spawn({4, 0, 0}, 0.0f, "Enemies/Big");
    // The comparison rests on this value from the content; with fewer points the big enemy could
    // die in the blast too.
    ASSERT_EQ(big->HP, 8.0f);
    Seconds(0.5, kStep);
    Strike(classic, "Dynamite");
    Strike(big, "Dynamite");
    EXPECT_TRUE(classic->dead);
    EXPECT_FALSE(big->dead);
    EXPECT_TRUE(big->knockDown);
    Frames(1, kStep);
    // The blast leaves no lasting condition, so a survivor is free to take another one.
    EXPECT_EQ(big->condition->typeCondition, TypeCondition::None);
    Seconds(8.0, kStep);
    EXPECT_FALSE(big->knockDown) << "the big one gets up again";
    EXPECT_FALSE(big->dead);
}

TEST_F(ConditionTest, DynamiteStartsSlowMotionOnlyAtNormalSpeed) {
    for (const bool alreadySlow : {false, true}) {
        // Brings the speed back to normal, as the dynamite of the round before may have left slow
        // motion running.
        session->ChangeTimeScale(1.0f, 0.0f, false, 0.0f);
        // Set directly and not through the session, so its tween stays inactive and can only be
        // started by the dynamite.
        if (alreadySlow) Time::timeScale = 0.4f;
        Enemy* enemy = Spawn({0, 0, 0});
        Strike(enemy, "Dynamite");
        EXPECT_EQ(session->SlowmotionTween.IsActive(), !alreadySlow) << "already slow " << alreadySlow;
        DestroyImmediate(enemy->gameObject());
    }
}

TEST_F(ConditionTest, TheDisintegrationMovesTheBodyToLayer24AtOnceAndBurnsItAway) {
    Enemy* enemy = Spawn({0, 0, 0});
    const Handle<Enemy> handle(enemy);
    BoosterShell* shell = MakeShell("Soul Orb");
    shell->Hit(enemy->pelvis->gameObject());
    // No frame has run since the hit, so the layer change has to happen within Hit for each body
    // part.
    for (const auto& part : enemy->rgSegments) EXPECT_EQ(part->gameObject()->layer, 24);
    EXPECT_EQ(enemy->condition->typeCondition, TypeCondition::Thanos);
    Material* body = enemy->BodyMaterial();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->shader, ShaderKind::Dissolve);
    Seconds(0.7, kStep);
    // At 0.7 s the amount is between 0.2 and 1: the burning has visibly begun but is not finished,
    // and the enemy does not count as dead yet.
    EXPECT_GT(body->GetFloat("_Amount"), 0.2f);
    EXPECT_LT(body->GetFloat("_Amount"), 1.0f) << "it starts slowly";
    EXPECT_FALSE(enemy->dead);
    Seconds(0.8, kStep);
    // With the waits above, this comes to about 1.54 s after the hit; the two extra frames give
    // the removal time to take effect.
    Frames(2, kStep);
    EXPECT_FALSE(handle) << "burnt away";
    EXPECT_EQ(Level::instance->countKillEnemy(), 1);
}

TEST_F(ConditionTest, ADynamiteBlastBreaksTheGlassPanesWithinTwoMetres) {
    auto pane = Resources::Load("Props/Glass Pane");
    ASSERT_TRUE(pane);
    std::vector<Interactable*> near, far;
    for (const float x : {-1.0f, 1.0f}) near.push_back(Instantiate(pane->root(), glm::vec3(x, 0, 3), glm::quat(1, 0, 0, 0))->GetComponent<Interactable>());
    far.push_back(Instantiate(pane->root(), glm::vec3(6, 0, 3), glm::quat(1, 0, 0, 0))->GetComponent<Interactable>());
    Frames(1, kStep);
    BoosterShell* dynamite = MakeShell("Dynamite");
    // Level with the panes in z, the shell is 1 unit to the side of the near ones and 6 from the
    // far one, on either side of the two metre limit.
    dynamite->transform()->SetPosition({0, 1, 3});
    GameObject* wall = GameObject::Create("Wall");
    wall->layer = 10;
    // A wall takes the hit, so the glass has to break from the blast itself and without an enemy
    // being struck.
    dynamite->Hit(wall);
    for (Interactable* glass : near) EXPECT_TRUE(glass->broken());
    for (Interactable* glass : far) EXPECT_FALSE(glass->broken());
}

} // namespace
