/*
 * Checks the rotation math and the transform hierarchy against numbers worked out by hand. The
 * hierarchy tests build small trees of GameObjects, write a position, rotation, scale or parent
 * through one transform and read the effect back, often through another one. Vectors are compared
 * component by component with a tolerance, since the values have passed through float
 * trigonometry.
 */
#include <glm/gtc/epsilon.hpp>
#include "engine/core/Mathf.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// The tolerance is absolute, so the tests pass a looser one where the values are degrees.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

using TransformTest = EngineTest;

TEST_F(TransformTest, EulerAnglesFollowTheEngineConvention) {
    // Positive pitch looks down; yaw turns +Z towards +X; roll turns +X towards +Y.
    ExpectNear(Mathf::Euler({10, 0, 0}) * glm::vec3(0, 0, 1), {0, -std::sin(10 * Mathf::Deg2Rad), std::cos(10 * Mathf::Deg2Rad)});
    ExpectNear(Mathf::Euler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(Mathf::Euler({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    // Applied about Z, then X, then Y.
    const glm::quat q = Mathf::Euler({30, 40, 50});
    // Quaternion products act from right to left, so the Z turn written last is applied first.
    const glm::quat manual = Mathf::AngleAxis(40, {0, 1, 0}) * Mathf::AngleAxis(30, {1, 0, 0}) * Mathf::AngleAxis(50, {0, 0, 1});
    // A quaternion and its negative are the same rotation, so the dot product may come out as -1
    // as well as 1.
    EXPECT_NEAR(std::fabs(glm::dot(q, manual)), 1.0f, 1e-5f);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    // The angles are compared as plain numbers, so the cases stay within 0 to 360: 350 must come
    // back as 350, not -10. Pitch keeps away from 90 and 270, where yaw and roll can't be told
    // apart.
    const glm::vec3 cases[] = {{10, 20, 30}, {350, 5, 270}, {80, 190, 10}, {0, 0, 0}, {300, 359, 1}};
    for (const glm::vec3& e : cases) ExpectNear(Mathf::EulerAngles(Mathf::Euler(e)), e, 1e-2f);
}

TEST_F(TransformTest, ChildPlacementComposesAndSetParentKeepsWorldOrLocal) {
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c");
    child->transform()->SetPosition({0, 1, 0});
    child->transform()->SetParent(parent->transform(), true);
    ExpectNear(child->transform()->position(), {0, 1, 0});
    // The child is (-10, 1, 0) from the parent. Undoing the yaw of 90 gives (0, 1, -10), and
    // undoing the scale of 2 halves that.
    ExpectNear(child->transform()->localPosition(), {0, 0.5f, -5});
    ExpectNear(child->transform()->lossyScale(), {1, 1, 1});

    GameObject* other = GameObject::Create("o");
    other->transform()->SetLocalPosition({0, 0, 1});
    other->transform()->SetParent(parent->transform(), false);
    ExpectNear(other->transform()->position(), {12, 0, 0});   // (0,0,1) scaled by 2, turned to +X
    ExpectNear(other->transform()->forward(), {1, 0, 0});

    parent->transform()->SetPosition({0, 0, 0});
    ExpectNear(other->transform()->position(), {2, 0, 0});   // world follows the parent
}

TEST_F(TransformTest, PointsAndDirectionsRoundTrip) {
    GameObject* go = GameObject::Create("g");
    go->transform()->SetPosition({1, 2, 3});
    go->transform()->SetEulerAngles({20, 70, 10});
    go->transform()->SetLocalScale({1, 3, 0.5f});
    const glm::vec3 p{0.3f, -2, 5};
    ExpectNear(go->transform()->InverseTransformPoint(go->transform()->TransformPoint(p)), p);
    ExpectNear(go->transform()->InverseTransformDirection(go->transform()->TransformDirection(p)), p);
    // The z scale is 0.5, so a length of 1 shows that directions ignore scale.
    EXPECT_NEAR(glm::length(go->transform()->TransformDirection({0, 0, 1})), 1.0f, 1e-5f);
}

TEST_F(TransformTest, LookAtAndLookRotation) {
    GameObject* go = GameObject::Create("g");
    go->transform()->LookAt({5, 0, 0});
    ExpectNear(go->transform()->forward(), {1, 0, 0});
    ExpectNear(go->transform()->up(), {0, 1, 0});
    const glm::quat q = Mathf::LookRotation({0, -1, 1});
    ExpectNear(Mathf::EulerAngles(q), {45, 0, 0}, 1e-3f);
    ExpectNear(Mathf::LookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0});   // straight up still works
}

TEST_F(TransformTest, WorldVersionChangesWhenAnAncestorMoves) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    b->transform()->SetParent(a->transform());
    // Read after SetParent, so that only the ancestor's move can account for a change.
    const uint64_t before = b->transform()->worldVersion();
    a->transform()->SetPosition({0, 1, 0});
    EXPECT_NE(b->transform()->worldVersion(), before);
}

TEST_F(TransformTest, SiblingOrderAndFind) {
    GameObject* root = GameObject::Create("root");
    for (const char* n : {"a", "b", "c"}) GameObject::Create(n)->transform()->SetParent(root->transform());
    Transform* c = root->transform()->Find("c");
    ASSERT_NE(c, nullptr);
    c->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), c);
    EXPECT_EQ(c->GetSiblingIndex(), 0u);
    GameObject::Create("deep")->transform()->SetParent(root->transform()->Find("a"));
    EXPECT_NE(root->transform()->Find("a/deep"), nullptr);
    EXPECT_EQ(root->transform()->Find("b/deep"), nullptr);
}

TEST_F(TransformTest, SmoothDampReachesTargetWithoutOvershoot) {
    float v = 0, x = 0;
    float maxX = 0;
    for (int i = 0; i < 300; ++i) {
        // v carries the speed from call to call. 300 steps of 1/60 s make 5 s, far longer than the
        // smoothing time of 0.3.
        x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
        maxX = std::max(maxX, x);
    }
    EXPECT_NEAR(x, 10, 1e-3);
    // The peak is checked because the last x alone would hide an overshoot that had settled back.
    EXPECT_LE(maxX, 10.0f);
}

} // namespace
