/*
 * Plays stretches of game time with whole enemies and judges them mostly by what shows from
 * outside: pelvis height, ground position and the fate of the fighter. A test spawns an enemy, in
 * most cases places a fighter, runs frames, and where posture matters first lets the body settle
 * and takes its standing height as the reference. The count of revive offers tells that the
 * fighter was killed, and it also ends the long loops early.
 */
#include <algorithm>
#include <glm/geometric.hpp>
#include "engine/core/Time.h"
#include "game/enemies/AI.h"
#include "game/enemies/RagdollMovement.h"
#include "game/enemies/EnemyScene.h"

using namespace engine;

namespace {

// Shorter than a 0.02 s physics step: six frames last 0.1 s and hold five steps, so some frames
// pass without physics.
constexpr float kFrame = 1.0f / 60.0f;

// Whole enemies from the game's templates on a floor, advanced frame by frame as the game runs.
class EnemySceneTest : public EnemyScene {
protected:
    // Pelvis heights over a stretch of frames.
    struct Heights {
        // The bounds start inverted so that the first height added replaces both. With nothing
        // added, the comparisons in the tests would pass by themselves.
        float lowest = 1e9f, highest = -1e9f;
        void Add(float h) {
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
        }
    };

    static glm::vec2 Ground(const glm::vec3& p) { return {p.x, p.z}; }
};

TEST_F(EnemySceneTest, AnEnemyLeftAloneStandsStillForAMinute) {
    for (const bool running : {true, false}) {
        // The framework has already called SetUp for this test, so each round first takes that
        // scene down. The last round leaves a fresh one for the framework's own TearDown.
        TearDown();
        SetUp();
        session->gameIsRunning = running;
        for (const char* name : {"Enemies/Classic", "Enemies/Big"}) {
            Enemy* enemy = Spawn({0, 0, 0}, 180.0f, name);
            ASSERT_NE(enemy, nullptr) << name;
            Frames(60, kFrame);
            const float standing = PelvisHeight(enemy);
            const glm::vec2 start = Ground(enemy->PelvisPosition());
            Heights heights;
            for (int frame = 0; frame < 60 * 60; ++frame) {
                Frames(1, kFrame);
                heights.Add(PelvisHeight(enemy));
            }
            EXPECT_GT(heights.lowest, standing - 0.03f) << name << (running ? " in a run" : " before the run");
            EXPECT_LT(heights.highest, standing + 0.03f) << name;
            EXPECT_LT(glm::distance(Ground(enemy->PelvisPosition()), start), 0.05f) << name << " drifted";
            EXPECT_FALSE(enemy->knockDown) << name;
            EXPECT_FALSE(enemy->dead) << name;
            DestroyImmediate(enemy->gameObject());
        }
    }
}

TEST_F(EnemySceneTest, AnEnemyWalksToANearFighterAndKillsIt) {
    Enemy* enemy = Spawn({0, 0, 0}, 180.0f);
    PlaceFighter({2, 0, 12});
    ASSERT_LT(enemy->DistanceToPlayer(), enemy->aiScript->distanceFindPlayer);
    Frames(30, kFrame);
    const float standing = PelvisHeight(enemy);
    Heights heights;
    int strides = 0;
    // The flag flips when one leg finishes its swing, so counting the flips counts strides.
    bool rightStep = enemy->ragdollMovement->rightStep;
    float reachedAt = -1.0f;
    for (int frame = 0; frame < 60 * 20 && screens->reviveOffers == 0; ++frame) {
        Frames(1, kFrame);
        // Sampling stops once the attack has begun, so the bounds below judge the walk alone.
        if (reachedAt < 0.0f) heights.Add(PelvisHeight(enemy));
        if (enemy->ragdollMovement->rightStep != rightStep) {
            rightStep = !rightStep;
            ++strides;
        }
        // Counted from the level load, so the half second of settling is included in the 6 to 14 s
        // allowed below.
        if (reachedAt < 0.0f && enemy->isAttacking) reachedAt = static_cast<float>(Time::timeSinceLevelLoad);
    }
    ASSERT_GT(reachedAt, 0.0f) << "it never came within reach";
    EXPECT_EQ(screens->reviveOffers, 1) << "the fighter was killed";
    EXPECT_EQ(enemy->currentTarget.get(), fighter->gameObject());
    EXPECT_GE(strides, 9) << "the legs took turns all the way";
    EXPECT_GT(heights.lowest, standing - 0.2f) << "it walked upright";
    EXPECT_LT(heights.highest, standing + 0.1f);
    // About 10 m at a walking pace.
    EXPECT_GT(reachedAt, 6.0f);
    EXPECT_LT(reachedAt, 14.0f);
    EXPECT_LT(glm::distance(Ground(enemy->PelvisPosition()), Ground(fighter->transform()->position())), 2.0f);
    EXPECT_FALSE(enemy->knockDown);
}

TEST_F(EnemySceneTest, AFighterBeyondTheChaseRadiusIsLeftAlone) {
    Enemy* enemy = Spawn({0, 0, 0}, 180.0f);
    PlaceFighter({0, 0, 16});
    Frames(600, kFrame);
    EXPECT_FALSE(enemy->currentTarget);
    EXPECT_FALSE(enemy->ragdollMovement->MovementState());
    EXPECT_LT(glm::length(Ground(enemy->PelvisPosition())), 0.05f);
}

TEST_F(EnemySceneTest, AStaticEnemyTurnsNowhereAndAttacksOnlyWithinReach) {
    Enemy* enemy = Spawn({0, 0, 0}, 180.0f);
    enemy->aiScript->isStatic = true;
    PlaceFighter({0, 0, 5});
    Frames(300, kFrame);
    EXPECT_LT(glm::length(Ground(enemy->PelvisPosition())), 0.05f);
    EXPECT_EQ(screens->reviveOffers, 0);
    PlaceFighter({0, 0, 1.2f});
    // One second is enough, because an attack kills 0.75 s after it begins.
    Frames(60, kFrame);
    EXPECT_EQ(screens->reviveOffers, 1);
}

TEST_F(EnemySceneTest, AnEnemyToppledMidWalkGetsUpAndWalksOn) {
    Enemy* enemy = Spawn({0, 0, 0}, 180.0f);
    PlaceFighter({0, 0, 14});
    Frames(120, kFrame);
    // The fighter stands at +z, so this blow throws the enemy back, away from its goal.
    Hit(enemy, Part(enemy, "Spine1/Spine2"), {0, 0, -1});
    Frames(60, kFrame);
    EXPECT_LT(PelvisHeight(enemy), 0.5f) << "down";
    const float fallenAt = enemy->PelvisPosition().z;
    for (int frame = 0; frame < 60 * 20 && screens->reviveOffers == 0; ++frame) Frames(1, kFrame);
    EXPECT_EQ(screens->reviveOffers, 1) << "up again and on to the fighter";
    EXPECT_GT(enemy->PelvisPosition().z, fallenAt + 8.0f);
}

} // namespace
