/*
 * Checks the physics components through whole engine frames. A test builds GameObjects with
 * colliders, bodies and joints, runs a number of frames and then reads transforms, recorded
 * callbacks or ray queries. ContactProbe records what the physics reports, and FixedScript lets a
 * test act in every fixed step. Resting heights and distances follow from the sizes and positions
 * given, and the tolerances leave room for the small errors of a simulation.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <string>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// At the normal time scale 50 frames make one second, which is how the frame counts below
// translate into time.
constexpr float kFrame = 0.02f;   // one physics step per frame

// Records the contact callbacks it gets and can act on them.
class ContactProbe : public Behaviour {
public:
    std::string id;
    // Several probes can share one log, which shows the order of calls across objects. The probe
    // doesn't own it, and null turns logging off.
    std::vector<std::string>* log = nullptr;
    std::function<void(const Collision&)> onCollision;
    std::function<void(Collider&)> onTrigger;
    int collisions = 0, enters = 0, exits = 0;
    // Copies, so that a test can read a contact after the callback has returned.
    std::vector<Collision> seen;

    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        seen.push_back(c);
        if (log) log->push_back(id + " hit " + c.gameObject->name);
        // Comes last because it may destroy this very object, as one test does with
        // DestroyImmediate. Nothing after it may touch the members.
        if (onCollision) onCollision(c);
    }
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        if (log) log->push_back(id + " enter " + other.gameObject()->name);
        if (onTrigger) onTrigger(other);
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        if (log) log->push_back(id + " exit " + other.gameObject()->name);
    }
};
STEELWIND_COMPONENT(ContactProbe);

// Runs a function every FixedUpdate.
class FixedScript : public Behaviour {
public:
    std::function<void()> step;
    void FixedUpdate() override {
        if (step) step();
    }
};
STEELWIND_COMPONENT(FixedScript);

class PhysicsComponentsTest : public EngineTest {
protected:
    static GameObject* Floor(int layer = 0) {
        GameObject* go = GameObject::Create("Floor");
        go->layer = layer;
        // The box is 1 high and centred at -0.5, so its top lies at y = 0 and a ball at rest has
        // its centre at the height of its radius.
        go->transform()->SetPosition({0, -0.5f, 0});
        go->AddComponent<BoxCollider>()->size = {40, 1, 40};
        return go;
    }

    static GameObject* Ball(const std::string& name, glm::vec3 position, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        // The parent is set before the position, so that position is a place in the world and not
        // relative to the parent.
        if (parent) go->transform()->SetParent(parent);
        go->transform()->SetPosition(position);
        go->AddComponent<SphereCollider>()->radius = 0.5f;
        go->AddComponent<Rigidbody>();
        return go;
    }
};

TEST_F(PhysicsComponentsTest, ABodyFallsAndItsTransformFollows) {
    Floor();
    GameObject* ball = Ball("Ball", {0, 3, 0});
    Frames(10, kFrame);
    const float falling = ball->transform()->position().y;
    // Ten frames are 0.2 s. With gravity near 9.8 a body falls about 0.2 in that time, to roughly
    // 2.8.
    EXPECT_LT(falling, 2.9f);
    EXPECT_GT(falling, 2.0f);
    Frames(150, kFrame);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
    // After some 3 s at rest the body should have been put to sleep, not kept busy by tiny
    // movements.
    EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(PhysicsComponentsTest, NoStepsRunWhileTimeIsStopped) {
    GameObject* ball = Ball("Ball", {0, 3, 0});
    Time::timeScale = 0.0f;
    Frames(20, kFrame);
    // Compared exactly: even a single step would have moved the ball.
    EXPECT_EQ(ball->transform()->position().y, 3.0f);
    // Each 0.02 s frame now brings only 0.01 s of game time, which is one step of the shorter
    // length set below.
    Time::timeScale = 0.5f;
    Time::fixedDeltaTime = 0.01f;
    int steps = 0;
    ball->AddComponent<FixedScript>()->step = [&] { ++steps; };
    Frames(10, kFrame);   // 0.1 s of game time in 0.01 s steps
    EXPECT_EQ(steps, 10);
    EXPECT_LT(ball->transform()->position().y, 3.0f);
}

TEST_F(PhysicsComponentsTest, ChildCollidersJoinTheBodyAboveThem) {
    Floor();
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition({0, 3, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    GameObject* foot = GameObject::Create("Foot");
    foot->transform()->SetParent(body->transform());
    // The box is 0.5 high and centred 1 below the body, so its underside is 1.25 below the body's
    // origin. That is the height at which the body comes to rest.
    foot->transform()->SetLocalPosition({0, -1, 0});
    auto* collider = foot->AddComponent<BoxCollider>();
    collider->size = {1, 0.5f, 1};
    Frames(150, kFrame);
    EXPECT_EQ(collider->attachedRigidbody(), rb);
    EXPECT_NEAR(body->transform()->position().y, 1.25f, 0.02f) << "the foot rests on the floor, the body above it";
    // The body has no collider of its own, so its centre of mass is that of the foot: 1.25 - 1 =
    // 0.25.
    EXPECT_NEAR(rb->worldCenterOfMass().y, 0.25f, 0.02f);
}

TEST_F(PhysicsComponentsTest, CollidersFollowScaleAndCanBeSwitchedOff) {
    GameObject* floor = Floor();
    GameObject* ball = Ball("Ball", {0, 3, 0});
    ball->transform()->SetLocalScale({2, 2, 2});   // radius 1
    Frames(150, kFrame);
    EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.02f);
    ball->transform()->SetLocalScale({1, 1, 1});   // shrinks at run time
    // A sleeping body is left out of the simulation, so it is woken to notice that its shape
    // shrank. Its centre is at 1 and its radius now 0.5, which leaves it 0.5 to fall.
    ball->GetComponent<Rigidbody>()->WakeUp();
    Frames(100, kFrame);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
    floor->GetComponent<BoxCollider>()->SetEnabled(false);
    ball->GetComponent<Rigidbody>()->WakeUp();
    Frames(10, kFrame);
    EXPECT_LT(ball->transform()->position().y, 0.4f) << "a disabled collider holds nothing";
    // The ball has sunk into the space of the floor by now. It is lifted out before the collider
    // comes back, so that the two don't start out overlapping.
    ball->transform()->SetPosition({0, 3, 0});
    floor->GetComponent<BoxCollider>()->SetEnabled(true);
    Frames(150, kFrame);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsComponentsTest, TransformWritesMoveABody) {
    GameObject* ball = Ball("Ball", {0, 10, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    // Without gravity the ball stays at a height of 10, which the exact comparison and the ray
    // distance below rely on.
    rb->useGravity = false;
    Frames(1, kFrame);
    ball->transform()->SetPosition({5, 10, 0});
    // Read with no frame in between: the body must report the new place at once.
    EXPECT_EQ(rb->position(), glm::vec3(5, 10, 0));
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({5, 0, 0}, {0, 1, 0}, hit)) << "queries see the moved transform before any step";
    EXPECT_EQ(hit.collider, ball->GetComponent<SphereCollider>());
    EXPECT_EQ(hit.rigidbody(), rb);
    // The ray starts at y = 0 and meets the underside of the sphere at 10 - 0.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

    // Between queries only what moved is mirrored, also a static collider under a moved parent.
    GameObject* holder = GameObject::Create("Holder");
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetParent(holder->transform(), false);
    wall->AddComponent<BoxCollider>()->size = {1, 1, 1};
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 10.0f));
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 10.0f)) << "nothing moved, the same answer";
    // Only the parent is written; the wall's own local position stays as it was. The wall now
    // spans x from 2.5 to 3.5, so the ray along x = 0 must miss it and the one along x = 3 must
    // hit.
    holder->transform()->SetPosition({3, 0, 0});
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 10.0f));
    EXPECT_TRUE(Physics::Raycast({3, 0, -5}, {0, 0, 1}, hit, 10.0f));
    EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
}

TEST_F(PhysicsComponentsTest, KinematicBodyMovedByItsTransformPushesADynamicOne) {
    Floor();
    GameObject* pusher = GameObject::Create("Pusher");
    pusher->transform()->SetPosition({-2, 0.5f, 0});
    pusher->AddComponent<BoxCollider>();
    pusher->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 0.5f, 0});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    // 0.04 per step over 100 steps carries the pusher from -2 to 2.
    pusher->AddComponent<FixedScript>()->step = [pusher] { pusher->transform()->Translate({0.04f, 0, 0}, Space::World); };
    Frames(100, kFrame);
    EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-3f);
    // Boxes one unit wide touch when their centres are 1 apart, so a crate pushed all the way ends
    // near 3.
    EXPECT_GT(crate->transform()->position().x, 2.8f);
}

// The collider sits on a child and the Rigidbody on its parent. Both objects get the callback,
// once each: contact that goes on after the landing doesn't count as a new one.
TEST_F(PhysicsComponentsTest, CollisionsReachTheColliderAndTheBodyObjects) {
    Floor();
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition({0, 2, 0});
    body->AddComponent<Rigidbody>();
    auto* bodyProbe = body->AddComponent<ContactProbe>();
    GameObject* shell = GameObject::Create("Shell");
    shell->transform()->SetParent(body->transform(), false);
    shell->AddComponent<SphereCollider>();
    auto* shellProbe = shell->AddComponent<ContactProbe>();
    Frames(100, kFrame);
    EXPECT_EQ(bodyProbe->collisions, 1);
    EXPECT_EQ(shellProbe->collisions, 1);
    ASSERT_EQ(shellProbe->seen.size(), 1u);
    const Collision& c = shellProbe->seen[0];
    EXPECT_EQ(c.gameObject->name, "Floor");
    // The collision describes the other side, and the floor has no body.
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
    EXPECT_EQ(c.GetContact(0).thisCollider, shell->GetComponent<SphereCollider>());
    // The velocity is that of the other object seen from this one, so a falling ball reads a
    // positive y. A drop of 1.5 reaches about 5.
    EXPECT_GT(c.relativeVelocity.y, 3.0f) << "the floor comes up at the falling ball";
}

TEST_F(PhysicsComponentsTest, TriggersReportEntryAndExitToBothSides) {
    GameObject* zone = GameObject::Create("Zone");
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    auto* zoneProbe = zone->AddComponent<ContactProbe>();
    GameObject* ball = Ball("Ball", {-3, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->useGravity = false;
    auto* ballProbe = ball->AddComponent<ContactProbe>();
    // The ball touches the box when its centre is at -1 - 0.5 = -1.5 and leaves it at 1.5. At 3
    // units per second from -3 that is after about 0.5 s and 1.5 s, well within the 3 s run.
    rb->SetVelocity({3, 0, 0});
    Frames(150, kFrame);
    EXPECT_EQ(zoneProbe->enters, 1);
    EXPECT_EQ(zoneProbe->exits, 1);
    EXPECT_EQ(ballProbe->enters, 1);
    EXPECT_EQ(ballProbe->exits, 1);
    // A trigger reports entry and exit only; it must not count as a collision or stop the ball.
    EXPECT_EQ(zoneProbe->collisions + ballProbe->collisions, 0);
}

TEST_F(PhysicsComponentsTest, AnObjectDestroyedDuringDeliveryGetsNoFurtherCalls) {
    Floor();
    std::vector<std::string> log;
    GameObject* a = Ball("A", {0, 1, 0});
    GameObject* b = Ball("B", {3, 1, 0});
    auto* first = a->AddComponent<ContactProbe>();
    auto* second = a->AddComponent<ContactProbe>();
    first->id = "a1";
    second->id = "a2";
    first->log = second->log = &log;
    // Destroy is tried on one ball and DestroyImmediate on the other. Each ball carries a second
    // probe, added after the one that destroys it, and that second probe must stay silent in both
    // cases.
    first->onCollision = [a](const Collision&) { Destroy(a); };
    auto* floorProbe = GameObject::Create("Watcher")->AddComponent<ContactProbe>();
    (void)floorProbe;
    auto* bProbe = b->AddComponent<ContactProbe>();
    bProbe->id = "b";
    bProbe->log = &log;
    bProbe->onCollision = [b](const Collision&) { DestroyImmediate(b); };
    auto* bSecond = b->AddComponent<ContactProbe>();
    bSecond->id = "b2";
    bSecond->log = &log;
    Frames(60, kFrame);
    // The whole list is compared, so the order of the two balls counts as well as the missing "a2"
    // and "b2" entries.
    EXPECT_EQ(log, (std::vector<std::string>{"a1 hit Floor", "b hit Floor"}));
}

TEST_F(PhysicsComponentsTest, DeliveryOrderIsTheSameOnEveryRun) {
    auto run = [] {
        // Every run starts from an empty engine, so that nothing from the run before can affect
        // the order.
        Engine::Reset();
        Floor();
        std::vector<std::string> log;
        std::vector<ContactProbe*> probes;
        for (int i = 0; i < 5; ++i) {
            // Balls of radius 0.5 placed 1.2 apart don't touch each other, so each one meets only
            // the floor, which gives five entries. Their starting heights differ by at most 0.01,
            // so they land almost together, which is where an unstable order would show.
            auto* p = Ball("Ball" + std::to_string(i), {1.2f * i, 1.0f + 0.01f * (i % 2), 0})->AddComponent<ContactProbe>();
            p->id = "p" + std::to_string(i);
            p->log = &log;
        }
        Frames(80, kFrame);
        return log;
    };
    const auto first = run();
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(run(), first);
}

TEST_F(PhysicsComponentsTest, AJointAddedAtRunTimeHoldsABodyToTheWorld) {
    GameObject* ball = Ball("Ball", {0, 10, 0});
    Frames(25, kFrame);
    const glm::vec3 held = ball->transform()->position();
    // No connected body is given, so the joint ties the ball to the world at the place it has
    // reached.
    ball->AddComponent<FixedJoint>();
    // Takes away the speed of half a second's fall, which would otherwise tug at the new joint.
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Frames(100, kFrame);
    EXPECT_LT(glm::length(ball->transform()->position() - held), 0.01f);
    DestroyImmediate(ball->GetComponent<FixedJoint>());
    Frames(25, kFrame);
    // Without the joint, half a second of falling covers more than 1 unit.
    EXPECT_LT(ball->transform()->position().y, held.y - 0.5f);
}

TEST_F(PhysicsComponentsTest, ABodyRemovedAtRunTimeLeavesItsColliderToTheBodyAbove) {
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({0, 5, 0});
    target->AddComponent<BoxCollider>();
    auto* targetBody = target->AddComponent<Rigidbody>();
    targetBody->useGravity = false;
    GameObject* knife = Ball("Knife", {2, 5, 0});
    auto* knifeCollider = knife->GetComponent<SphereCollider>();
    knifeCollider->radius = 0.1f;
    knife->GetComponent<Rigidbody>()->useGravity = false;
    Frames(2, kFrame);
    // The parent is set first, keeping the world position. When the knife's own body then goes,
    // its collider finds the target's body above it and joins that one.
    knife->transform()->SetParent(target->transform(), true);
    DestroyImmediate(knife->GetComponent<Rigidbody>());
    Frames(1, kFrame);
    EXPECT_EQ(knifeCollider->attachedRigidbody(), targetBody);
    targetBody->SetVelocity({0, 0, 1});
    Frames(50, kFrame);
    // 50 frames at 1 unit per second are 1 unit. The knife has no body of its own left, so only
    // the target can have carried it.
    EXPECT_NEAR(knife->transform()->position().z, 1.0f, 0.02f) << "the stuck knife rides along";
    EXPECT_NEAR(knife->transform()->position().x, 2.0f, 0.02f);
    RaycastHit hit;
    // Comes in along x = 2, clear of the target's box, so only the knife can be hit. The hit must
    // name the knife's collider although the body belongs to the target.
    ASSERT_TRUE(Physics::Raycast({2, 5, 5}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider, knifeCollider);
}

TEST_F(PhysicsComponentsTest, ANestedBoneTurnedByScriptEachStepStaysOnItsJoint) {
    // A hip held in the air, a thigh the script swings as a procedural walk does, and a shin that
    // hangs from the thigh by its joint.
    GameObject* hip = GameObject::Create("Hip");
    hip->transform()->SetPosition({0, 3, 0});
    hip->AddComponent<BoxCollider>()->size = {0.3f, 0.2f, 0.2f};
    // Kinematic, so neither gravity nor the joints move it and the top of the leg has a fixed
    // place.
    hip->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* thigh = GameObject::Create("Thigh");
    thigh->transform()->SetParent(hip->transform(), false);
    thigh->transform()->SetLocalPosition({0.1f, -0.1f, 0});
    auto* thighShape = thigh->AddComponent<CapsuleCollider>();
    // Half of the 0.44 length, so the capsule reaches from the joint at the thigh's origin down to
    // the knee at -0.44. The shin is built in the same way.
    thighShape->center = {0, -0.22f, 0};
    thighShape->radius = 0.07f;
    thighShape->height = 0.44f;
    auto* thighBody = thigh->AddComponent<Rigidbody>();
    // The simulation may not turn the thigh, only the script does. Its position stays free, so the
    // joint has to hold it to the hip.
    thighBody->constraints = RigidbodyConstraints::FreezeRotation;
    thigh->AddComponent<CharacterJoint>()->connectedBody = hip->GetComponent<Rigidbody>();
    GameObject* shin = GameObject::Create("Shin");
    shin->transform()->SetParent(thigh->transform(), false);
    shin->transform()->SetLocalPosition({0, -0.44f, 0});
    auto* shinShape = shin->AddComponent<CapsuleCollider>();
    shinShape->center = {0, -0.22f, 0};
    shinShape->radius = 0.06f;
    shinShape->height = 0.44f;
    shin->AddComponent<Rigidbody>();
    shin->AddComponent<CharacterJoint>()->connectedBody = thighBody;

    float angle = 0.0f, step = 1.6f;
    thigh->AddComponent<FixedScript>()->step = [&] {
        angle += step;
        // The direction flips once the limit has been passed: 19 steps of 1.6 reach 30.4, and the
        // next one goes back to 28.8.
        if (angle > 30.0f || angle < -35.0f) step = -step;
        thigh->transform()->SetLocalEulerAngles({angle, 0, 0});
    };
    float shinTravel = 0.0f;
    glm::vec3 lastShin = shin->transform()->position();
    for (int i = 0; i < 200; ++i) {
        Frames(1, kFrame);
        // The shin is a child of the thigh and also a body of its own, so the hierarchy and its
        // joint both act on it when the thigh turns. It must end up at the thigh's lower end
        // either way, and is checked after every frame because an error could even out by the end.
        const glm::vec3 knee = thigh->transform()->TransformPoint({0, -0.44f, 0});
        EXPECT_LT(glm::length(shin->transform()->position() - knee), 0.03f) << "step " << i;
        // The hip is at y = 3 and the thigh hangs at (0.1, -0.1, 0) from it, which gives (0.1,
        // 2.9, 0).
        EXPECT_NEAR(glm::length(thigh->transform()->position() - glm::vec3(0.1f, 2.9f, 0)), 0.0f, 0.03f) << "step " << i;
        // The path is summed step by step, because a swing comes back to where it began and the
        // distance between start and end would say little.
        shinTravel += glm::length(shin->transform()->position() - lastShin);
        lastShin = shin->transform()->position();
    }
    // Euler angles read back between 0 and 360 while the script counts below zero, so -20 comes
    // back as 340. DeltaAngle turns that into -20 again.
    EXPECT_NEAR(Mathf::DeltaAngle(0, thigh->transform()->localEulerAngles().x), angle, 0.01f)
        << "the physics keeps the angle the script wrote";
    EXPECT_GT(shinTravel, 1.0f) << "the shin swings with the thigh";
}

TEST_F(PhysicsComponentsTest, MeshCollidersReadTheRenderersMeshFiles) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("physics-meshes-" + std::to_string(::getpid()));
    fs::create_directories(root / "meshes");
    // A flat square of 10 by 10 at y = 0, made of two triangles. Both are wound so that the cross
    // product of their edges points up, towards the ball.
    std::ofstream(root / "meshes" / "Ramp.json")
        << R"({"vertices": [[-5, 0, -5], [5, 0, -5], [5, 0, 5], [-5, 0, 5]], "triangles": [0, 2, 1, 0, 3, 2]})";
    // Has one vertex, but its triangle also asks for numbers 1 and 2.
    std::ofstream(root / "meshes" / "Broken.json") << R"({"vertices": [[0, 0, 0]], "triangles": [0, 1, 2]})";
    Assets::SetContentRoot(root);
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshCollider>()->sharedMesh = Assets::Get<PhysicsMesh>("Ramp");
    // Lands at x = 1, z = 1, right on the diagonal that the two triangles share, so a gap between
    // them would show.
    GameObject* ball = Ball("Ball", {1, 2, 1});
    Frames(100, kFrame);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
    EXPECT_THROW(Assets::Load<PhysicsMesh>("Broken"), ContentError);
    // A file that isn't there gives null, while one that is there but broken throws. Callers have
    // to handle the two differently.
    EXPECT_EQ(Assets::Load<PhysicsMesh>("Missing"), nullptr);
    // The shared content root is put back before the scratch directory is deleted.
    Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
    fs::remove_all(root);
}

TEST_F(PhysicsComponentsTest, LayerNamesComeFromTheProjectSettings) {
    EXPECT_EQ(LayerMask::NameToLayer("EnemyHead"), 19);
    EXPECT_EQ(LayerMask::NameToLayer("MainEnemy"), 26);
    EXPECT_EQ(LayerMask::LayerToName(18), "EnemyBody");
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    // The unknown name adds no bit. Its layer is -1, which must not be used as a shift count.
    EXPECT_EQ(LayerMask::GetMask({"Destructible", "Glass", "EnemyHead", "NoSuchLayer"}),
              (1 << LayerMask::NameToLayer("Destructible")) | (1 << LayerMask::NameToLayer("Glass")) | (1 << 19));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(26, 18)) << "the walking root does not meet its own ragdoll";
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(18, LayerMask::NameToLayer("Floor")));
}

TEST_F(PhysicsComponentsTest, TheRagdollTemplateFallsInOnePiece) {
    // This fixture doesn't install the loader in its SetUp, so the test does it before loading a
    // template.
    ContentLoader::Install();
    // The floor gets its own layer because the ragdoll's parts collide by layer; the test above
    // checks that layer 18 doesn't ignore this one.
    Floor(LayerMask::NameToLayer("Floor"));
    auto humanoid = Resources::Load("Ragdoll/Humanoid");
    ASSERT_TRUE(humanoid);
    GameObject* ragdoll = Instantiate(humanoid->root(), glm::vec3(0, 0, 0), Mathf::Euler({0, 30, 0}));
    std::vector<Rigidbody*> bodies;
    ragdoll->GetComponentsInChildren(bodies);
    std::vector<CharacterJoint*> joints;
    ragdoll->GetComponentsInChildren(joints);
    ASSERT_EQ(bodies.size(), 13u);   // the walking root and twelve parts
    // Twelve parts joined into one tree need eleven joints. The body on the walking root isn't
    // tied to them by a joint.
    ASSERT_EQ(joints.size(), 11u);
    EXPECT_EQ(ragdoll->layer, 26);
    EXPECT_EQ(ragdoll->transform()->Find("Pelvis/Spine1/Spine2/Head")->gameObject()->layer, 19);
    EXPECT_EQ(ragdoll->transform()->Find("Pelvis/LeftUpLeg/LeftLeg")->gameObject()->layer, 20);
    std::vector<glm::vec3> authored;   // each joint's place on its connected body
    // Read before the first step, while the parts still stand as the template placed them. A local
    // position is the place on the connected body only where that body sits on the joint's parent
    // transform, so a template that breaks this rule would fail the check below.
    for (CharacterJoint* j : joints) authored.push_back(j->transform()->localPosition());
    auto* pelvis = ragdoll->transform()->Find("Pelvis")->GetComponent<Rigidbody>();
    pelvis->AddForce({0, 0, 40}, ForceMode::Impulse);   // knock it over
    Frames(200, kFrame);
    for (size_t i = 0; i < joints.size(); ++i) {
        Transform* child = joints[i]->transform();
        Transform* parent = joints[i]->connectedBody->transform();
        // Measured in the space of the connected body, so it doesn't matter where the ragdoll lies
        // or how it is turned. Only a joint that has pulled apart adds distance.
        EXPECT_LT(glm::length(parent->InverseTransformPoint(child->position()) - authored[i]), 0.05f)
            << child->gameObject()->name << " came apart";
        // Allows a joint's origin to dip slightly below the floor's top at y = 0, as parts can
        // press in a little.
        EXPECT_GT(child->position().y, -0.05f) << child->gameObject()->name << " went through the floor";
    }
    EXPECT_LT(pelvis->transform()->position().y, 0.5f) << "it fell";
}

} // namespace
