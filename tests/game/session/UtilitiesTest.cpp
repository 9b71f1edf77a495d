/*
 * Checks helper functions for shuffling, curves, timestamps, rotation smoothing, suffixes,
 * rounding, NaN, gradients and colliders, mostly by feeding in plain values and comparing the
 * results. The shuffle and smoothing tests also depend on global state: they set the random seed
 * or the frame time themselves before calling the helper.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <gtest/gtest.h>
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/session/Utilities.h"
#include "support/EngineTest.h"

namespace {

void ExpectVec(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(UtilitiesTest, ShuffleKeepsTheElements) {
    std::vector<int> one{7};
    // A list of one has nothing to swap and must come back as it was.
    Utilities::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> many(50);
    std::iota(many.begin(), many.end(), 0);
    Utilities::Shuffle(many);
    // The order is random, so a sorted copy is compared with 0 to 49; a lost or doubled value
    // would show.
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);
}

// A run started with a seed must deal its stages and enemies the same way every time.
TEST(UtilitiesTest, ShuffleFollowsTheProcessSeed) {
    auto dealt = [] {
        std::vector<int> list(20);
        std::iota(list.begin(), list.end(), 0);
        Utilities::Shuffle(list);
        return list;
    };
    engine::Random::InitState(42);
    const auto first = dealt();
    // Without seeding again, the second deal would go on from where the first left the generator.
    engine::Random::InitState(42);
    EXPECT_EQ(dealt(), first);
}

TEST(UtilitiesTest, QuadraticCurvePoints) {
    const glm::vec3 p0(0, 0, 0), c0(2, 4, 0), p1(4, 0, 8);
    ExpectVec(Utilities::GetQuadraticCoordinates(p0, c0, p1, 0.0f), p0);
    ExpectVec(Utilities::GetQuadraticCoordinates(p0, c0, p1, 1.0f), p1);
    // At 0.5 the weights (1-t)^2, 2t(1-t) and t^2 are 0.25, 0.5 and 0.25, which gives (2, 2, 2)
    // for these points.
    ExpectVec(Utilities::GetQuadraticCoordinates(p0, c0, p1, 0.5f), 0.25f * p0 + 0.5f * c0 + 0.25f * p1);
}

TEST(UtilitiesTest, CatmullRomRunsFromTheSecondToTheThirdPoint) {
    const glm::vec3 p0(-1, 0, 0), p1(0, 1, 0), p2(2, 1, 1), p3(3, -2, 0);
    // The outer points p0 and p3 only shape the bend; the curve does not pass through them between
    // 0 and 1.
    ExpectVec(Utilities::GetCatmullRomPosition(0.0f, p0, p1, p2, p3), p1);
    ExpectVec(Utilities::GetCatmullRomPosition(1.0f, p0, p1, p2, p3), p2);
    // On a straight, evenly spaced line it is the straight interpolation.
    ExpectVec(Utilities::GetCatmullRomPosition(0.5f, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}), {1.5f, 0, 0});
}

TEST(UtilitiesTest, SecondsPassedFromTimestamps) {
    const double now = Utilities::GetTimestamp();
    EXPECT_NEAR(Utilities::SecondsPassedFromTimestamp(Utilities::FormatTimestamp(now - 30.0)), 30.0f, 5.0f);
    // A decimal comma must be read as well as a point. Cutting now to whole seconds and adding the
    // half gives an age between 9.5 and 10.5 seconds.
    const std::string comma = std::to_string(static_cast<long long>(now) - 10) + ",5";
    EXPECT_NEAR(Utilities::SecondsPassedFromTimestamp(comma), 10.0f, 5.0f);
    // -1 marks text that cannot be read as a number; a time that has passed is not negative, so
    // the two stay apart.
    EXPECT_EQ(Utilities::SecondsPassedFromTimestamp("yesterday"), -1.0f);
    EXPECT_EQ(Utilities::SecondsPassedFromTimestamp(""), -1.0f);
}

TEST(UtilitiesTest, SmoothDampTowardsTheNegatedRotationDoesNotTurn) {
    engine::Time::deltaTime = 1.0f / 60.0f;
    const glm::quat rot = engine::Mathf::Euler({10, 40, 0});
    glm::quat deriv(0, 0, 0, 0);
    // A quaternion and its negation are the same rotation, so there is no distance to cover.
    // Damping the raw components without matching signs would send the result off through zero.
    const glm::quat out = Utilities::QuaternionSmoothDamp(rot, -rot, deriv, 0.1f);
    EXPECT_NEAR(engine::Mathf::Angle(out, rot), 0.0f, 1e-3f);
    engine::Time::Reset();
}

TEST(UtilitiesTest, SmoothDampApproachesItsTargetAndStandsStillWithoutTime) {
    const glm::quat from = engine::Mathf::Euler({0, 0, 0});
    const glm::quat to = engine::Mathf::Euler({0, 90, 0});
    // Holds the smoothing speed from one call to the next, so it starts at zero and lives outside
    // the loop.
    glm::quat deriv(0, 0, 0, 0);
    // With no time passed the input must come back exactly, and a division by the zero step would
    // spoil it.
    engine::Time::deltaTime = 0.0f;
    EXPECT_EQ(Utilities::QuaternionSmoothDamp(from, to, deriv, 0.1f), from);
    engine::Time::deltaTime = 1.0f / 60.0f;
    glm::quat q = from;
    // 120 steps of 1/60 make 2 seconds, twenty times the smoothing time, so less than 0.5 of the
    // 90 degrees remains.
    for (int i = 0; i < 120; ++i) q = Utilities::QuaternionSmoothDamp(q, to, deriv, 0.1f);
    EXPECT_NEAR(engine::Mathf::Angle(q, to), 0.0f, 0.5f);
    // Damping four components separately does not keep their length, so the result has to be
    // normalised.
    EXPECT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-5f);
    // The frame time is global, so the value set here must not reach later tests.
    engine::Time::Reset();
}

TEST(UtilitiesTest, OrdinalSuffixes) {
    const std::pair<int, const char*> cases[] = {{1, "ST"}, {2, "ND"}, {3, "RD"}, {4, "TH"}, {11, "TH"},
                                                 {21, "TH"}, {22, "TH"}, {23, "TH"}, {0, "TH"}};
    for (const auto& [n, suffix] : cases) EXPECT_EQ(Utilities::ReturnIntegerSuffix(n), suffix) << n;
}

TEST(UtilitiesTest, RoundingTakesHalvesToEven) {
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Infinities and 3e9 stop at
    // the limits of int and NaN gives 0, because a plain cast of those is undefined.
    const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {37.5f, 38},
                                           {12.5f, 12}, {2.4f, 2}, {-1.5f, -2},
                                           {INFINITY, INT_MAX}, {-INFINITY, INT_MIN}, {NAN, 0}, {3e9f, INT_MAX}};
    for (const auto& [v, r] : cases) EXPECT_EQ(Utilities::RoundToInt(v), r) << v;
}

TEST(UtilitiesTest, NaNChecks) {
    EXPECT_FALSE(Utilities::isVectorHasNaN(glm::vec3(1, 2, 3)));
    EXPECT_TRUE(Utilities::isVectorHasNaN(glm::vec3(1, NAN, 3)));
    EXPECT_TRUE(Utilities::isVectorHasNaN(glm::vec2(NAN, 0)));
}

TEST(UtilitiesTest, GradientMixUsesTheKeyTimesOfBoth) {
    engine::Gradient a({{engine::Color::Red(), 0.0f}, {engine::Color::Blue(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    engine::Gradient b = a;
    for (auto& k : b.alphaKeys) k.alpha = 0.0f;
    // This adds alpha 0 at time 0.5, so b has a key time that a lacks.
    b.alphaKeys.push_back({0.0f, 0.5f});
    const engine::Gradient half = Utilities::LerpGradient(a, b, 0.5f, false, false);
    // The mix holds each distinct time once: 0, 0.5 and 1. Alpha is 1 in a and 0 in b at all
    // three, so halfway is 0.5.
    ASSERT_EQ(half.alphaKeys.size(), 3u);
    for (const auto& k : half.alphaKeys) EXPECT_NEAR(k.alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(half.Evaluate(0.0f).r, 1.0f, 1e-5f);
    const engine::Gradient colourOnly = Utilities::LerpGradient(a, b, 1.0f, true, false);
    // With the first flag set alpha stays that of a, so its two keys remain even at a full mix
    // towards b.
    EXPECT_EQ(colourOnly.alphaKeys.size(), 2u);
}

} // namespace

namespace {

// Colliders live on game objects and need the engine that EngineTest sets up.
class ColliderUtilitiesTest : public EngineTest {};

TEST_F(ColliderUtilitiesTest, PointsInsideAndOutsideACollider) {
    engine::GameObject* box = engine::GameObject::Create("Box");
    box->transform()->SetPosition({0, 1, 0});
    auto* collider = box->AddComponent<engine::BoxCollider>();
    // Around (0, 1, 0) the box spans -1 to 1 in x and z and 0 to 2 in y, so y = 1.5 is inside and
    // y = 3 is above it.
    collider->size = {2, 2, 2};
    EXPECT_TRUE(Utilities::IsInsideCollider(*collider, {0.5f, 1.5f, -0.5f}));
    EXPECT_FALSE(Utilities::IsInsideCollider(*collider, {0, 3, 0}));
}

} // namespace
