/*
 * Builds small scenes in a PhysicsWorld, advances them in fixed steps and compares poses,
 * velocities, query hits and contact events with values worked out by hand. Tests on the fixture
 * share its helpers, which create colliders and bodies and hand back ids; those ids are then used
 * to push, query or destroy things. Pushes are queued and show up only in the following step, so
 * the order is set up, push, step, read. Parameterised suites run one test body over a table of
 * cases. The determinism test builds its own worlds instead, because it needs two separate runs of
 * one scene.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// Seconds per step, so 50 steps make one second. The expected speeds for Force, Acceleration and
// drag are computed from it and follow if it changes, but loops with a literal step count then
// cover a different time.
constexpr float kStep = 0.02f;

// The size is the full edge length: the floor is 1 high and centred at -0.5 to put its top at 0,
// and a unit box comes to rest with its centre at 0.5.
ColliderSettings Box(glm::vec3 size, int layer = 0) {
    ColliderSettings s;
    s.shape = ColliderShape::Box;
    s.size = size;
    s.layer = layer;
    return s;
}

ColliderSettings Sphere(float radius, int layer = 0) {
    ColliderSettings s;
    s.shape = ColliderShape::Sphere;
    s.radius = radius;
    s.layer = layer;
    return s;
}

// The glm::quat constructor takes w first, so this is the identity rotation.
PhysicsPose At(glm::vec3 p) { return {p, glm::quat(1, 0, 0, 0)}; }

class PhysicsWorldTest : public ::testing::Test {
protected:
    // GoogleTest constructs a new fixture for each test, so bodies, ids and changes to the layer
    // matrix do not carry over from one test to the next.
    PhysicsWorld world;

    // A floor whose top is at y = 0.
    ColliderId AddFloor(int layer = 0) { return world.CreateCollider(Box({40, 1, 40}, layer), BodyId::None, At({0, -0.5f, 0})); }

    // Angular drag is set to zero so that it does not damp spin. The collider gets a default pose
    // relative to the body, which puts the shape's centre on the body's origin. Its id is dropped,
    // so a test that needs the id has to create the collider itself.
    BodyId AddBody(const ColliderSettings& shape, glm::vec3 position, float mass = 1.0f, bool gravity = true) {
        BodySettings s;
        s.mass = mass;
        s.useGravity = gravity;
        s.angularDrag = 0.0f;
        const BodyId body = world.CreateBody(s, At(position));
        world.CreateCollider(shape, body, PhysicsPose{});
        return body;
    }

    void Run(float seconds) {
        // The quotient is rounded because 0.02 has no exact float form: a result just under a
        // whole number would lose a step if it were truncated. Run(1.5f) gives 75 steps.
        for (int i = 0; i < int(std::lround(seconds / kStep)); ++i) world.Step(kStep);
    }
};

TEST_F(PhysicsWorldTest, DroppedBoxComesToRestOnTheFloor) {
    AddFloor();
    const BodyId box = AddBody(Box({1, 1, 1}), {0, 3, 0});
    // Long enough to fall 2.5 units, lose the remaining motion and go to sleep, which the last
    // check requires. The rest height of 0.5 is half the box's edge.
    Run(4.0f);
    const PhysicsPose pose = world.BodyPose(box);
    EXPECT_NEAR(pose.position.y, 0.5f, 0.02f);
    EXPECT_NEAR(pose.position.x, 0.0f, 0.01f);
    EXPECT_LT(glm::length(world.Velocity(box)), 0.05f);
    EXPECT_TRUE(world.IsSleeping(box));
}

struct ForceCase {
    ForceMode mode;
    float mass;
    float expectedSpeed;   // after one step of a push of 8 along x
};

class ForceModeTest : public PhysicsWorldTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityByModeAndMass) {
    const ForceCase c = GetParam();
    // Gravity is off, so the push alone changes the velocity.
    const BodyId body = AddBody(Sphere(0.5f), {0, 10, 0}, c.mass, false);
    world.AddForce(body, {8, 0, 0}, c.mode);
    EXPECT_FLOAT_EQ(world.Velocity(body).x, 0.0f) << "acts at the step, not before";
    world.Step(kStep);
    EXPECT_NEAR(world.Velocity(body).x, c.expectedSpeed, 1e-4f);
    // No new push is queued here. A force left in the accumulator would act again and change the
    // speed.
    world.Step(kStep);
    EXPECT_NEAR(world.Velocity(body).x, c.expectedSpeed, 1e-4f) << "a push lasts one step";
}

// The push is 8 and the step 0.02. Impulse divides by mass: 8 / 4 = 2. VelocityChange ignores mass
// and stays 8. Force divides by mass and scales by the step: 8 / 4 * 0.02 = 0.04. Acceleration
// only scales by the step: 8 * 0.02 = 0.16. Using a mass other than 1 is what tells the modes
// apart.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Impulse, 1.0f, 8.0f},
                                           ForceCase{ForceMode::Impulse, 4.0f, 2.0f},
                                           ForceCase{ForceMode::VelocityChange, 1.0f, 8.0f},
                                           ForceCase{ForceMode::VelocityChange, 4.0f, 8.0f},
                                           ForceCase{ForceMode::Force, 4.0f, 8.0f / 4.0f * kStep},
                                           ForceCase{ForceMode::Acceleration, 4.0f, 8.0f * kStep}));

TEST_F(PhysicsWorldTest, ImpulseAddsToAVelocitySetInTheSameFrame) {
    const BodyId body = AddBody(Sphere(0.5f), {0, 10, 0}, 2.0f, false);
    world.AddForce(body, {0, 0, 4}, ForceMode::Impulse);
    // Setting the velocity after the impulse must not discard what is queued. The step adds 4 / 2
    // = 2 along z to the velocity of 1 along x.
    world.SetVelocity(body, {1, 0, 0});
    world.Step(kStep);
    EXPECT_NEAR(world.Velocity(body).x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.Velocity(body).z, 2.0f, 1e-4f);
}

struct ExplosionCase {
    glm::vec3 position;
    float upwardsModifier;
    glm::vec3 expectedVelocity;
};

class ExplosionTest : public PhysicsWorldTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(ExplosionTest, FallsOffLinearlyAndLiftsWithTheModifier) {
    const ExplosionCase c = GetParam();
    const BodyId body = AddBody(Sphere(0.2f), c.position, 3.0f, false);
    // Strength 10 falls to zero at radius 8, as 10 * (1 - distance / 8), with the distance taken
    // to the body's centre rather than to the sphere's surface. VelocityChange keeps the mass of 3
    // out of the result, so the velocity equals the strength times the direction.
    world.AddExplosionForce(body, 10.0f, {0, 0, 0}, 8.0f, c.upwardsModifier, ForceMode::VelocityChange);
    world.Step(kStep);
    const glm::vec3 v = world.Velocity(body);
    EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-3f);
    EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-3f);
    EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-3f);
}

// The modifier of 1 tilts the push as if it came from one unit below the centre of the explosion,
// turning the offset (4, 0, 0) into (4, 1, 0).
const float kLift = 1.0f / std::sqrt(17.0f);   // direction (4, 1, 0) normalised

// Distance 2 gives 10 * (1 - 2/8) = 7.5, distance 6 gives 2.5, and 9 is beyond the radius and
// gives nothing. In the lifted case the strength is 5, from the true distance of 4; the tilted
// length of about 4.12 would give roughly 4.85. A body exactly at the centre has no direction of
// its own and is pushed straight up at full strength.
INSTANTIATE_TEST_SUITE_P(Cases, ExplosionTest,
                         ::testing::Values(ExplosionCase{{2, 0, 0}, 0.0f, {7.5f, 0, 0}},
                                           ExplosionCase{{0, 0, -6}, 0.0f, {0, 0, -2.5f}},
                                           ExplosionCase{{9, 0, 0}, 0.0f, {0, 0, 0}},
                                           ExplosionCase{{4, 0, 0}, 1.0f, {5.0f * 4 * kLift, 5.0f * kLift, 0}},
                                           ExplosionCase{{0, 0, 0}, 0.0f, {0, 10.0f, 0}}));

// The distance is compared only when a hit is expected, so cases that miss put 0 there.
struct SphereCastCase {
    const char* name;
    glm::vec3 origin;
    float radius;
    uint32_t mask;
    bool hits;
    float distance;
};

class SphereCastTest : public PhysicsWorldTest, public ::testing::WithParamInterface<SphereCastCase> {};

TEST_P(SphereCastTest, HitsOrMissesByMaskAndRadius) {
    const SphereCastCase c = GetParam();
    const ColliderId wall = world.CreateCollider(Sphere(0.5f, 10), BodyId::None, At({0, 0, 10}));
    QueryHit hit;
    const bool found = world.SphereCast(c.origin, c.radius, {0, 0, 1}, 20.0f, c.mask, true, hit);
    ASSERT_EQ(found, c.hits) << c.name;
    // A miss leaves nothing in the hit to compare.
    if (!found) return;
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, c.distance, 0.01f) << c.name;
    // This tells the contact point from the centre of the cast sphere, which at that moment is
    // farther out by the cast radius.
    EXPECT_NEAR(glm::length(hit.point - glm::vec3(0, 0, 10)), 0.5f, 0.01f) << "the point lies on the surface hit";
}

// A head-on cast stops when the surfaces touch: 10 - 0.5 - 0.2 = 9.3. Offset by 0.8, a radius of
// 0.2 misses because the radii add up to only 0.7. A radius of 0.4 makes the sum 0.9, and the cast
// stops sqrt(0.81 - 0.64) = 0.412 short of the wall's centre, at 9.588. The last cast starts at
// -15 and its centre gets only to z = 5. The mask has one bit per layer, so 1u << 10 selects the
// wall's layer.
INSTANTIATE_TEST_SUITE_P(Cases, SphereCastTest,
                         ::testing::Values(SphereCastCase{"straight at it", {0, 0, 0}, 0.2f, 1u << 10, true, 9.3f},
                                           SphereCastCase{"masked out", {0, 0, 0}, 0.2f, ~(1u << 10), false, 0},
                                           SphereCastCase{"passes beside", {0.8f, 0, 0}, 0.2f, ~0u, false, 0},
                                           SphereCastCase{"wide enough to graze", {0.8f, 0, 0}, 0.4f, ~0u, true, 9.588f},
                                           SphereCastCase{"too short", {0, 0, -15}, 0.2f, ~0u, false, 0}));

TEST_F(PhysicsWorldTest, SphereCastSkipsWhatItStartsInButSphereCastAllReportsIt) {
    const ColliderId inside = world.CreateCollider(Box({2, 2, 2}), BodyId::None, At({0, 0, 0}));
    const ColliderId ahead = world.CreateCollider(Box({2, 2, 2}), BodyId::None, At({0, 0, 6}));
    QueryHit hit;
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.1f, {0, 0, 1}, 10.0f, ~0u, true, hit));
    EXPECT_EQ(hit.collider, ahead);
    // The near face is at z = 5 and the cast radius is 0.1.
    EXPECT_NEAR(hit.distance, 4.9f, 0.01f);
    const auto all = world.SphereCastAll({0, 0, 0}, 0.1f, {0, 0, 1}, 10.0f, ~0u, true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, inside);
    // A shape overlapped at the start has no entry point, so it is reported at distance exactly 0
    // with the normal facing against the cast. That also sorts it ahead of the other hit.
    EXPECT_EQ(all[0].distance, 0.0f);
    EXPECT_EQ(all[0].normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(all[1].collider, ahead);
}

TEST_F(PhysicsWorldTest, RaycastFindsTheNearestAndAllInOrder) {
    // The far box is created first, so results in creation order would fail the checks below.
    const ColliderId far = world.CreateCollider(Box({1, 1, 1}), BodyId::None, At({0, 0, 8}));
    const ColliderId near = world.CreateCollider(Box({1, 1, 1}), BodyId::None, At({0, 0, 4}));
    ColliderSettings trigger = Box({1, 1, 1});
    trigger.isTrigger = true;
    world.CreateCollider(trigger, BodyId::None, At({0, 0, 2}));
    QueryHit hit;
    // Triggers are excluded here. The one at z = 2 would otherwise be the nearest hit, at 1.5
    // instead of 3.5.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, false, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    const auto all = world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NEAR(all[0].distance, 1.5f, 1e-3f);
    EXPECT_EQ(all[1].collider, near);
    EXPECT_EQ(all[2].collider, far);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 3.0f, ~0u, false, hit)) << "out of reach";
}

TEST_F(PhysicsWorldTest, OverlapsFilterByMaskAndTriggers) {
    const ColliderId a = world.CreateCollider(Sphere(0.5f, 1), BodyId::None, At({1, 0, 0}));
    const ColliderId b = world.CreateCollider(Box({1, 1, 1}, 2), BodyId::None, At({0, 0, 1.2f}));
    ColliderSettings t = Sphere(0.5f, 1);
    t.isTrigger = true;
    const ColliderId trigger = world.CreateCollider(t, BodyId::None, At({-1, 0, 0}));
    world.CreateCollider(Sphere(0.5f, 1), BodyId::None, At({5, 0, 0}));   // out of reach
    // The lists are compared element by element, so results must come in creation order and not by
    // distance. The box b is reached because its near face is at 1.2 - 0.5 = 0.7.
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.0f, ~0u, true), (std::vector<ColliderId>{a, b, trigger}));
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.0f, ~0u, false), (std::vector<ColliderId>{a, b}));
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.0f, 1u << 2, true), (std::vector<ColliderId>{b}));
    // The query box is given in half extents, unlike ColliderSettings::size. With 0.75 it reaches
    // the face of b at 0.7 and the spheres at 0.5; read as full size it would extend only 0.375
    // and find nothing.
    EXPECT_EQ(world.OverlapBox({0, 0, 0}, {0.75f, 0.6f, 0.75f}, glm::quat(1, 0, 0, 0), ~0u, true),
              (std::vector<ColliderId>{a, b, trigger}));
    EXPECT_EQ(world.OverlapBox({0, 0, 0}, {0.3f, 0.3f, 0.3f}, glm::quat(1, 0, 0, 0), ~0u, true),
              (std::vector<ColliderId>{}));
}

TEST_F(PhysicsWorldTest, TriggerIsEnteredOncePerEntry) {
    ColliderSettings zone = Box({2, 2, 2});
    zone.isTrigger = true;
    const ColliderId trigger = world.CreateCollider(zone, BodyId::None, At({0, 0, 0}));
    const BodyId ball = AddBody(Sphere(0.25f), {-3, 0, 0}, 1.0f, false);
    const ColliderId ballCollider = ColliderId::None;
    (void)ballCollider;
    int enters = 0, exits = 0;
    // Must run after every step, and relies on contactEvents() holding only the events of the
    // latest step; older events left in the list would be counted twice.
    auto count = [&] {
        for (const ContactEvent& e : world.contactEvents()) {
            EXPECT_EQ(e.a, trigger);
            if (e.kind == ContactEventKind::TriggerEnter) ++enters;
            if (e.kind == ContactEventKind::TriggerExit) ++exits;
        }
    };
    // The ball overlaps the zone while its centre is between -1.25 and 1.25. It travels from -3 to
    // 3, so it starts and ends well outside and yields one enter and one exit.
    world.SetVelocity(ball, {2, 0, 0});
    for (int i = 0; i < 150; ++i) {   // across and out (3 s, 6 m)
        world.Step(kStep);
        count();
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    // The way back is a separate entry, so both totals have to rise by one more.
    world.SetVelocity(ball, {-2, 0, 0});
    for (int i = 0; i < 150; ++i) {
        world.Step(kStep);
        count();
    }
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(exits, 2);
}

TEST_F(PhysicsWorldTest, CollisionEnterReportsPointsNormalAndRelativeVelocity) {
    const ColliderId floor = AddFloor();
    const BodyId ball = AddBody(Sphere(0.5f), {0, 2, 0});
    int enters = 0;
    for (int i = 0; i < 100; ++i) {
        world.Step(kStep);
        for (const ContactEvent& e : world.contactEvents()) {
            // Any other kind of event ends the test, including an exit, so the ball must stay in
            // contact after it lands.
            ASSERT_EQ(e.kind, ContactEventKind::CollisionEnter);
            ++enters;
            EXPECT_EQ(e.a, floor) << "seen from the older collider";
            EXPECT_EQ(world.ColliderBody(e.b), ball);
            ASSERT_FALSE(e.contacts.empty());
            EXPECT_NEAR(e.contacts[0].normal.y, -1.0f, 1e-3f) << "from the ball towards the floor";
            EXPECT_NEAR(e.contacts[0].point.y, 0.0f, 0.05f);
            // The ball's own velocity points down, so a positive y means the value is the floor's
            // velocity minus the ball's, seen from e.a. The normal and impulse follow the same
            // view and point down into the floor.
            EXPECT_GT(e.relativeVelocity.y, 3.0f) << "the floor sees the ball coming down";
            EXPECT_LT(e.impulse.y, 0.0f);
        }
    }
    EXPECT_EQ(enters, 1) << "resting contact does not enter again";
}

TEST_F(PhysicsWorldTest, LayersThatDoNotCollidePassThrough) {
    world.SetLayersCollide(3, 4, false);
    AddFloor(3);
    const BodyId falling = AddBody(Sphere(0.5f, 4), {0, 2, 0});
    // The control: layer 5 still collides with layer 3, so this ball has to land on the same floor
    // the other one falls through.
    const BodyId resting = AddBody(Sphere(0.5f, 5), {3, 2, 0});
    Run(1.5f);
    EXPECT_LT(world.BodyPose(falling).position.y, -2.0f);
    EXPECT_NEAR(world.BodyPose(resting).position.y, 0.5f, 0.02f);
    world.SetLayersCollide(3, 5, false);
    // The ball may be asleep after resting, and a sleeping body would not start to fall just
    // because the matrix changed.
    world.WakeUp(resting);
    Run(1.0f);
    EXPECT_LT(world.BodyPose(resting).position.y, 0.0f) << "a matrix change applies to pairs already touching";
}

TEST_F(PhysicsWorldTest, KinematicBodyMovedByScriptPushesADynamicOne) {
    AddFloor();
    BodySettings k;
    k.isKinematic = true;
    const BodyId pusher = world.CreateBody(k, At({-2, 0.5f, 0}));
    world.CreateCollider(Box({1, 1, 1}), pusher, PhysicsPose{});
    const BodyId crate = AddBody(Box({1, 1, 1}), {0, 0.5f, 0});
    Run(0.5f);   // settle
    for (int i = 1; i <= 100; ++i) {
        // The pose is set before each step so that the step sees the movement, 0.04 per step or 2
        // units per second. The faces meet when the pusher reaches x = -1, after 25 steps, and the
        // loop ends at -2 + 4 = 2.
        world.SetBodyPose(pusher, At({-2 + 0.04f * i, 0.5f, 0}));
        world.Step(kStep);
    }
    EXPECT_NEAR(world.BodyPose(pusher).position.x, 2.0f, 1e-4f) << "kinematic bodies go exactly where they are put";
    EXPECT_GT(world.BodyPose(crate).position.x, 2.8f);
    // Two unit boxes side by side are 1.0 apart between centres, so this allows at most 0.1 of
    // overlap.
    EXPECT_GT(world.BodyPose(crate).position.x - world.BodyPose(pusher).position.x, 0.9f) << "no deep overlap";
}

TEST_F(PhysicsWorldTest, JointMadeAtRunTimeHoldsABodyToTheWorld) {
    const BodyId body = AddBody(Box({0.2f, 0.2f, 0.2f}), {0, 10, 0});
    Run(0.5f);
    const glm::vec3 held = world.BodyPose(body).position;
    JointSettings j;
    j.kind = JointKind::Fixed;
    // No connected body is set, which ties the joint to the world at the place the body has when
    // the joint is created.
    j.body = body;
    const JointId joint = world.CreateJoint(j);
    ASSERT_TRUE(world.Exists(joint));
    // Clears the speed gained in the half second of falling, so that the joint is not loaded with
    // it.
    world.SetVelocity(body, {0, 0, 0});
    Run(2.0f);
    EXPECT_LT(glm::length(world.BodyPose(body).position - held), 0.01f);
    world.DestroyJoint(joint);
    Run(0.5f);
    EXPECT_LT(world.BodyPose(body).position.y, held.y - 0.5f) << "falls again once the joint is gone";
}

TEST_F(PhysicsWorldTest, HingeToTheWorldKeepsAPendulumOnItsCircle) {
    const BodyId bob = AddBody(Sphere(0.1f), {1, 5, 0});
    JointSettings j;
    j.kind = JointKind::Hinge;
    j.body = bob;
    // The anchor is in the body's own space: (1, 5, 0) plus (-1, 0, 0).
    j.anchor = {-1, 0, 0};   // the pivot at (0, 5, 0)
    j.axis = {0, 0, 1};
    world.CreateJoint(j);
    float lowest = 5.0f;
    for (int i = 0; i < 100; ++i) {
        world.Step(kStep);
        const glm::vec3 p = world.BodyPose(bob).position;
        EXPECT_NEAR(glm::length(p - glm::vec3(0, 5, 0)), 1.0f, 0.02f);
        EXPECT_NEAR(p.z, 0.0f, 0.01f) << "stays in the hinge's plane";
        lowest = std::min(lowest, p.y);
    }
    // The bob is released level with the pivot, so the bottom of its circle is at 5 - 1 = 4.
    // Without this check a bob that never moved would pass the others.
    EXPECT_LT(lowest, 4.1f) << "it swings";
}

// Twists a hanging body hard both ways and returns the range of twist it reached.
std::pair<float, float> TwistRange(PhysicsWorld& world, float low, float high) {
    BodySettings s;
    s.useGravity = false;
    s.angularDrag = 0.0f;
    const BodyId body = world.CreateBody(s, At({0, 0, 0}));
    world.CreateCollider(Box({0.2f, 1, 0.2f}), body, PhysicsPose{});
    JointSettings j;
    // The joint's kind and axis stay at their defaults; the twist is driven and measured about x.
    j.body = body;
    j.lowTwistLimit = low;
    j.highTwistLimit = high;
    j.swing1Limit = j.swing2Limit = 5.0f;
    world.CreateJoint(j);
    float lo = 0.0f, hi = 0.0f;
    for (float sign : {1.0f, -1.0f}) {
        for (int i = 0; i < 100; ++i) {
            // The spin is set again before every step so that the joint cannot bring it to rest.
            // At 2 radians per second for 2 seconds a free body would turn about 229 degrees, far
            // past the limits used.
            world.SetAngularVelocity(body, {sign * 2.0f, 0, 0});
            world.Step(kStep);
            const glm::quat q = world.BodyPose(body).rotation;
            // For a rotation about x alone, q.x is the sine and q.w the cosine of half the angle,
            // so 50 degrees comes from sin 25 and cos 25. The 5 degree swing limits keep other
            // rotation too small to matter much.
            const float angle = glm::degrees(2.0f * std::atan2(q.x, q.w));
            lo = std::min(lo, angle);
            hi = std::max(hi, angle);
        }
    }
    return {lo, hi};
}

TEST_F(PhysicsWorldTest, CharacterJointKeepsTheTwistBetweenItsLimits) {
    // The limits are unequal on purpose for the check: swapped limits or a reversed sign would
    // give about -50 to 10. The tolerance of 4 degrees leaves room for the constant drive pressing
    // into the limit.
    const auto [lo, hi] = TwistRange(world, -10.0f, 50.0f);
    EXPECT_NEAR(lo, -10.0f, 4.0f);
    EXPECT_NEAR(hi, 50.0f, 4.0f);
}

TEST_F(PhysicsWorldTest, FrozenAxesDoNotMove) {
    const BodyId body = AddBody(Sphere(0.5f), {0, 5, 0}, 1.0f, true);
    // Gravity is on for this body, so the frozen y axis has to withstand both it and the upward
    // part of the push. The free x axis still moves 3 units in one second.
    world.SetConstraints(body, RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    world.AddForce(body, {3, 3, 0}, ForceMode::VelocityChange);
    world.AddTorque(body, {5, 5, 5}, ForceMode::VelocityChange);
    Run(1.0f);
    const PhysicsPose p = world.BodyPose(body);
    EXPECT_NEAR(p.position.y, 5.0f, 1e-5f);
    EXPECT_NEAR(p.position.x, 3.0f, 0.01f);
    // The absolute value is needed because q and -q describe the same rotation; a w of either 1 or
    // -1 means no turn.
    EXPECT_NEAR(std::abs(p.rotation.w), 1.0f, 1e-6f);
}

TEST_F(PhysicsWorldTest, DragSlowsByTheStepRule) {
    const BodyId body = AddBody(Sphere(0.5f), {0, 5, 0}, 1.0f, false);
    world.SetDrag(body, 5.0f);
    world.SetVelocity(body, {10, 0, 0});
    world.Step(kStep);
    // The velocity is divided by 1 + drag * step: 10 / 1.1 = 9.091. The tolerance is tight enough
    // to reject exponential decay, 9.048, and plain subtraction, 9.0.
    EXPECT_NEAR(world.Velocity(body).x, 10.0f / (1.0f + 5.0f * kStep), 1e-3f);
}

TEST_F(PhysicsWorldTest, ColliderOffsetsSetTheCentreOfMass) {
    BodySettings s;
    s.useGravity = false;
    const BodyId body = world.CreateBody(s, At({1, 0, 0}));
    ColliderSettings c = Sphere(0.5f);
    c.center = {0, 2, 0};
    world.CreateCollider(c, body, PhysicsPose{});
    EXPECT_NEAR(world.CenterOfMass(body).y, 2.0f, 1e-5f);
    EXPECT_NEAR(world.WorldCenterOfMass(body).y, 2.0f, 1e-5f);
    // Moving the centre of mass away from the origin must not shift the body's pose.
    EXPECT_NEAR(world.BodyPose(body).position.x, 1.0f, 1e-5f) << "the object stays where it was";
    // A second, larger collider below pulls the centre down by volume.
    ColliderSettings big = Box({2, 2, 2});
    big.center = {0, -1, 0};
    world.CreateCollider(big, body, PhysicsPose{});
    // Volumes: 4/3 pi times 0.5 cubed is about 0.524, and the box is 2 * 2 * 2 = 8. Weighting the
    // centres at 2 and -1 gives (1.047 - 8) / 8.524, about -0.816.
    const float sphere = 4.18879f * 0.125f, box = 8.0f;
    EXPECT_NEAR(world.CenterOfMass(body).y, (2.0f * sphere - box) / (sphere + box), 1e-4f);
    EXPECT_NEAR(world.BodyPose(body).position.x, 1.0f, 1e-5f);
}

TEST_F(PhysicsWorldTest, ClosestPointOnShapes) {
    ColliderSettings capsule;
    capsule.shape = ColliderShape::Capsule;
    capsule.radius = 0.5f;
    capsule.height = 3.0f;
    capsule.scale = {2, 1, 2};   // radius 1, height 3
    const ColliderId c = world.CreateCollider(capsule, BodyId::None, At({0, 0, 0}));
    // The height includes the round caps, so the straight part runs from y = -0.5 to 0.5. At y =
    // 0.2 the nearest point is directly sideways at radius 1, while from above it is the cap's tip
    // at 1.5.
    EXPECT_NEAR(glm::length(world.ClosestPoint(c, {5, 0.2f, 0}) - glm::vec3(1, 0.2f, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(world.ClosestPoint(c, {0, 9, 0}) - glm::vec3(0, 1.5f, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(world.ClosestPoint(c, {0.1f, 0.1f, 0}), glm::vec3(0.1f, 0.1f, 0)) << "inside: the point itself";
    const ColliderId box = world.CreateCollider(Box({2, 2, 2}), BodyId::None,
                                                PhysicsPose{{10, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))});
    // The query point has to be turned into the box's space, clamped to its half size of 1 and
    // turned back. Without the turn back, the clamped offset would lie along x instead of z.
    EXPECT_NEAR(glm::length(world.ClosestPoint(box, {10, 5, 3}) - glm::vec3(10, 1, 1)), 0.0f, 1e-4f);
    auto hull = std::make_shared<PhysicsMesh>();
    // The corners of a cube of edge 2, without indices: the convex shape is made from the points
    // alone. Placed at z = 20, its front face is at 21.
    hull->vertices = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    ColliderSettings convex;
    convex.shape = ColliderShape::ConvexMesh;
    convex.mesh = hull;
    const ColliderId h = world.CreateCollider(convex, BodyId::None, At({0, 0, 20}));
    EXPECT_NEAR(world.ClosestPoint(h, {0, 0, 25}).z, 21.0f, 0.02f);
}

TEST_F(PhysicsWorldTest, TriangleMeshFloorHoldsABody) {
    auto mesh = std::make_shared<PhysicsMesh>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Both triangles are wound so that their right-hand normals point up, towards the side the
    // ball and the ray come from.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    ColliderSettings s;
    s.shape = ColliderShape::TriangleMesh;
    s.mesh = mesh;
    world.CreateCollider(s, BodyId::None, PhysicsPose{});
    const BodyId ball = AddBody(Sphere(0.5f), {0, 2, 0});
    Run(2.0f);
    EXPECT_NEAR(world.BodyPose(ball).position.y, 0.5f, 0.03f);
    QueryHit hit;
    // The ray comes down about 1.41 from the y axis, clear of the ball of radius 0.5, so it
    // measures the distance to the mesh.
    EXPECT_TRUE(world.Raycast({1, 5, 1}, {0, -1, 0}, 10.0f, ~0u, false, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 0.02f);
}

TEST_F(PhysicsWorldTest, RemovingABodysColliderAndTheBodyItself) {
    AddFloor();
    BodySettings s;
    const BodyId body = world.CreateBody(s, At({0, 1, 0}));
    const ColliderId c = world.CreateCollider(Sphere(0.5f), body, PhysicsPose{});
    Run(1.0f);
    EXPECT_NEAR(world.BodyPose(body).position.y, 0.5f, 0.02f);
    world.DestroyCollider(c);
    EXPECT_FALSE(world.Exists(c));
    // The body may have gone to sleep on the floor, and would then hang there after losing its
    // collider.
    world.WakeUp(body);
    Run(0.5f);
    EXPECT_LT(world.BodyPose(body).position.y, 0.0f) << "a body without colliders falls through";
    const ColliderId other = world.CreateCollider(Sphere(0.5f), body, PhysicsPose{});
    world.DestroyBody(body);
    EXPECT_FALSE(world.Exists(body));
    EXPECT_FALSE(world.Exists(other)) << "a body takes its colliders along";
    // Steps once more so that anything still referring to the destroyed body or colliders is
    // exercised.
    world.Step(kStep);
}

// A small pile and a chain of jointed boxes, stepped for a while.
std::vector<PhysicsPose> RunScene() {
    // A local world, so that each call starts from nothing and two calls share no state.
    PhysicsWorld world;
    world.CreateCollider(Box({20, 1, 20}), BodyId::None, At({0, -0.5f, 0}));
    std::vector<BodyId> bodies;
    for (int i = 0; i < 6; ++i) {
        BodySettings s;
        s.mass = 1.0f + i;
        // Each box starts slightly above the one below, shifted and turned a little more, so the
        // pile lands unevenly and gives the solver many irregular contacts.
        const BodyId b = world.CreateBody(s, PhysicsPose{{0.1f * i, 0.6f + 1.05f * i, 0.05f * i},
                                                          glm::angleAxis(0.1f * i, glm::vec3(0, 1, 0))});
        world.CreateCollider(Box({1, 1, 1}), b, PhysicsPose{});
        bodies.push_back(b);
    }
    BodyId previous = BodyId::None;
    for (int i = 0; i < 5; ++i) {
        BodySettings s;
        const BodyId b = world.CreateBody(s, At({3, 4.0f - 0.5f * i, 0}));
        world.CreateCollider(Box({0.2f, 0.5f, 0.2f}), b, PhysicsPose{});
        JointSettings j;
        j.body = b;
        // The first link has no predecessor and hangs from the world; each later one hangs from
        // the link before it. The anchor at 0.25 is the top of a box 0.5 high, which meets the
        // bottom of the previous link because they are spaced 0.5 apart.
        j.connectedBody = previous;
        j.anchor = {0, 0.25f, 0};
        world.CreateJoint(j);
        bodies.push_back(b);
        previous = b;
    }
    // The last body added is the free end of the chain, so this sets it swinging.
    world.AddForce(bodies.back(), {5, 0, 0}, ForceMode::Impulse);
    for (int i = 0; i < 200; ++i) world.Step(kStep);
    std::vector<PhysicsPose> poses;
    for (BodyId b : bodies) poses.push_back(world.BodyPose(b));
    return poses;
}

TEST(PhysicsWorldDeterminism, TheSameSceneSteppedTwiceGivesTheSamePoses) {
    const auto first = RunScene();
    const auto second = RunScene();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Exact equality without a tolerance: any dependence on addresses, uninitialised memory or
        // unordered iteration could show up as a difference in the last bits.
        EXPECT_EQ(first[i].position, second[i].position) << "body " << i;
        EXPECT_EQ(first[i].rotation, second[i].rotation) << "body " << i;
    }
}

TEST_F(PhysicsWorldTest, StaleIdsAreIgnored) {
    const BodyId body = AddBody(Sphere(0.5f), {0, 0, 0});
    world.DestroyBody(body);
    // Created right after the other is destroyed, so it could take over the freed place. The old
    // id must still differ from the new one and must not reach the new body.
    const BodyId reused = AddBody(Sphere(0.5f), {0, 3, 0});
    world.AddForce(body, {100, 0, 0}, ForceMode::VelocityChange);
    world.SetBodyPose(body, At({50, 50, 50}));
    EXPECT_NE(body, reused);
    // Checked before any step, while gravity has not yet moved the body, so the position can be
    // compared exactly. After the step only x is checked, since y has changed.
    EXPECT_EQ(world.BodyPose(reused).position, glm::vec3(0, 3, 0));
    world.Step(kStep);
    EXPECT_NEAR(world.Velocity(reused).x, 0.0f, 1e-6f);
}

} // namespace
