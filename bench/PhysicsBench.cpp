/*
 * Times one 20 ms physics step over 20 or 60 ragdolls in two benchmarks, so that the difference
 * between them shows what the engine adds to Bullet. The engine side instantiates the template and
 * lets a component push pelvis and chest in its fixed update. The bare side walks the same JSON
 * recursively: bodies come first and are recorded by path, then the joints look up their partners
 * by that path. Both sides share the grid, the forces and the warm-up, and report a mean pelvis
 * height as a check that they still simulate the same thing.
 */
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

// Ragdolls of content/Resources/Ragdoll/Humanoid.json dropped on a floor and held half up by
// constant forces on the pelvis and the chest, as the balance of a standing enemy does, so that
// they stay awake: once through the engine (template, components, transform sync, write-back and
// contact delivery) and once as the same bodies, shapes, joints and settings in a bare Bullet world.

using namespace engine;

namespace {

// The engine's frame time and Bullet's step length both use this value, and DragDamping is worked
// out for it.
constexpr float kStep = 0.02f;
// 50 steps of 0.02 s let one simulated second pass before the timing starts.
constexpr int kWarmUpSteps = 50;
constexpr float kPelvisLift = 150.0f;   // N
constexpr float kChestLift = 100.0f;    // N
constexpr float kSpacing = 2.0f;        // m between ragdolls

// Rows of ten along x: ragdoll 23 stands at (6, 0, 4). Ragdoll 59 stands at (18, 0, 10), well
// inside the floor, which spans -20 to 40 on both axes.
glm::vec3 GridPosition(int i) { return {kSpacing * float(i % 10), 0.0f, kSpacing * float(i / 10)}; }

// ---- Through the engine ----

// Holds the ragdoll half up and counts its contacts.
class BenchBalance : public Behaviour {
public:
    // Both pointers must be set before the first fixed update, which uses them without a check.
    Rigidbody* pelvis = nullptr;
    Rigidbody* chest = nullptr;
    int contacts = 0;
    void FixedUpdate() override {
        pelvis->AddForce({0, kPelvisLift, 0});
        chest->AddForce({0, kChestLift, 0});
    }
    void OnCollisionEnter(const Collision&) override { ++contacts; }
};
STEELWIND_COMPONENT(BenchBalance);

void BM_RagdollsEngine(benchmark::State& state) {
    Engine::Reset();
    ContentLoader::Install();
    GameObject* floor = GameObject::Create("Floor");
    floor->layer = LayerMask::NameToLayer("Floor");
    floor->transform()->SetPosition({10, -0.5f, 10});
    // 1 m thick and centred at y -0.5, so the top lies at y 0.
    floor->AddComponent<BoxCollider>()->size = {60, 1, 60};
    auto humanoid = Resources::Load("Ragdoll/Humanoid");
    std::vector<Rigidbody*> pelvises;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* ragdoll = Instantiate(humanoid->root(), GridPosition(i), glm::quat(1, 0, 0, 0));
        Transform* pelvis = ragdoll->transform()->Find("Pelvis");
        auto* balance = pelvis->gameObject()->AddComponent<BenchBalance>();
        balance->pelvis = pelvis->GetComponent<Rigidbody>();
        pelvises.push_back(balance->pelvis);
        balance->chest = ragdoll->transform()->Find("Pelvis/Spine1/Spine2")->GetComponent<Rigidbody>();
    }
    for (int i = 0; i < kWarmUpSteps; ++i) Engine::Frame(kStep);
    for (auto _ : state) Engine::Frame(kStep);   // one physics step per frame
    // The 13 bodies per ragdoll are not counted from the template; a template with another number
    // needs a change here and in the bare benchmark.
    state.counters["bodies"] = double(state.range(0) * 13);
    double height = 0.0;
    for (Rigidbody* rb : pelvises) height += rb->position().y;
    state.counters["pelvisY"] = height / double(pelvises.size());   // the two worlds should agree
    Engine::Reset();
}
BENCHMARK(BM_RagdollsEngine)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

// ---- Bare Bullet ----

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

// A missing key gives the fallback; a key that is present must hold three numbers.
glm::vec3 Vec(const nlohmann::json& j, const char* key, glm::vec3 fallback) {
    if (!j.contains(key)) return fallback;
    const auto& a = j[key];
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

// Turns a drag into Bullet's damping, which scales velocity by (1 - damping)^step. The exponent
// -1/step makes that factor exactly 1 / (1 + drag * step): a drag of 0.05 gives a damping of about
// 0.0488 and a factor of 1 / 1.001 per step. The result holds for kStep only.
float DragDamping(float drag) { return drag <= 0 ? 0.0f : 1.0f - std::pow(1.0f + drag * kStep, -1.0f / kStep); }

// Bullet's ragdoll: the template read straight from its file.
class BareRagdolls {
public:
    explicit BareRagdolls(int count) {
        std::ifstream in(Assets::contentRoot() / "Resources/Ragdoll/Humanoid.json");
        const nlohmann::json root = nlohmann::json::parse(in);
        const PhysicsSettings& s = Physics::settings();
        // Filled before any object is added, because the floor and each body take their collision
        // mask from it.
        matrix_ = s.collisionMatrix;
        world_.setGravity(Bt(s.gravity));
        // Sleeping bodies then keep their bounding boxes instead of having them recomputed in
        // every step.
        world_.setForceUpdateAllAabbs(false);
        world_.getSolverInfo().m_numIterations = s.solverIterations;
        floorShape_ = std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30));
        floorShape_->setMargin(0.04f);
        floor_ = std::make_unique<btCollisionObject>();
        floor_->setCollisionShape(floorShape_.get());
        floor_->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(10, -0.5f, 10)));
        // Bullet multiplies the frictions of two touching objects, so the square root on both
        // sides gives 0.6 for the pair.
        floor_->setFriction(std::sqrt(0.6f));
        const int floorLayer = s.NameToLayer("Floor");
        world_.addCollisionObject(floor_.get(), 1 << floorLayer, int(matrix_[floorLayer]));
        for (int i = 0; i < count; ++i) {
            // Paths repeat from one ragdoll to the next; clearing the map makes the joints find
            // the bodies of their own ragdoll.
            parts_.clear();
            Add(root, glm::translate(glm::mat4(1.0f), GridPosition(i)), ".");
            // Joining waits for the whole tree, so a joint may name a body that comes later in the
            // file. The bodies still stand in their template pose here, which Join takes as the
            // rest pose.
            for (const Pending& p : pendingJoints_) Join(p);
            pendingJoints_.clear();
            // The template must have a body and a collider at both paths, since Add records only
            // such nodes.
            pelvises_.push_back(parts_["Pelvis"]);
            chests_.push_back(parts_["Pelvis/Spine1/Spine2"]);
        }
    }

    // The world holds plain pointers and is destroyed after the vectors that own the objects, so
    // everything is taken out of it first. Constraints go before the bodies they refer to.
    ~BareRagdolls() {
        for (auto& c : constraints_) world_.removeConstraint(c.get());
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        world_.removeCollisionObject(floor_.get());
    }

    void Step() {
        for (btRigidBody* b : pelvises_) {
            // A force does not wake a sleeping Bullet body, hence the activation. Bullet clears
            // forces after the step, so they are applied anew each time.
            b->activate();
            b->applyCentralForce(btVector3(0, kPelvisLift, 0));
        }
        for (btRigidBody* b : chests_) {
            b->activate();
            b->applyCentralForce(btVector3(0, kChestLift, 0));
        }
        // Zero substeps make Bullet advance by exactly one step of the given length, without
        // keeping a remainder or interpolating.
        world_.stepSimulation(kStep, 0, kStep);
    }

    double MeanPelvisHeight() const {
        double height = 0.0;
        // The body's origin is the collider's centre, as MakeBody places it.
        for (const btRigidBody* b : pelvises_) height += b->getWorldTransform().getOrigin().y();
        return height / double(pelvises_.size());
    }

private:
    struct Pending {
        btRigidBody* body;
        std::string connected;
        glm::vec3 comOffset;   // centre of mass in the own object's frame
        nlohmann::json joint;
    };

    // `here` is the node's path as references name it: "." for the root, "Pelvis/Spine1" below.
    void Add(const nlohmann::json& node, const glm::mat4& parent, const std::string& here) {
        const auto& t = node["transform"];
        const glm::mat4 world = parent * glm::translate(glm::mat4(1.0f), Vec(t, "position", glm::vec3(0))) *
                                glm::mat4_cast(Mathf::Euler(Vec(t, "rotation", glm::vec3(0))));
        const int layer = node.value("layer", 0);
        const nlohmann::json* body = nullptr;
        const nlohmann::json* shape = nullptr;
        const nlohmann::json* joint = nullptr;
        // Of several colliders on one node the last one counts.
        for (const auto& c : node["components"]) {
            const std::string type = c["type"];
            if (type == "Rigidbody") body = &c;
            else if (type == "CharacterJoint") joint = &c;
            else if (type.find("Collider") != std::string::npos) shape = &c;
        }
        // A node lacking either makes no body, but its transform still carries down to its
        // children.
        if (body && shape) {
            btRigidBody* rb = MakeBody(*body, *shape, world, layer);
            parts_[here] = rb;
            if (joint) pendingJoints_.push_back({rb, (*joint)["connectedBody"], Vec(*shape, "center", glm::vec3(0)), *joint});
        }
        if (node.contains("children"))
            for (const auto& child : node["children"]) {
                const std::string name = child["name"].get<std::string>();
                Add(child, world, here == "." ? name : here + "/" + name);
            }
    }

    btRigidBody* MakeBody(const nlohmann::json& body, const nlohmann::json& collider, const glm::mat4& world, int layer) {
        const std::string type = collider["type"];
        std::unique_ptr<btCollisionShape> shape;
        if (type == "BoxCollider") {
            auto box = std::make_unique<btBoxShape>(Bt(Vec(collider, "size", glm::vec3(1)) * 0.5f));
            const glm::vec3 half = Vec(collider, "size", glm::vec3(1)) * 0.5f;
            // Keeps the margin below the half extents of thin boxes: a smallest half extent of
            // 0.08 gives 0.02 instead of 0.04.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            shape = std::move(box);
        } else if (type == "SphereCollider") {
            shape = std::make_unique<btSphereShape>(collider.value("radius", 0.5f));
        } else {
            const float r = collider.value("radius", 0.5f);
            // The template's height includes the caps, while Bullet wants the distance between
            // their centres: height 2 and radius 0.5 give 1. A height under two radii becomes 0,
            // in effect a sphere.
            shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, collider.value("height", 2.0f) - 2.0f * r));
        }
        const float mass = body.value("mass", 1.0f);
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        const glm::vec3 center = Vec(collider, "center", glm::vec3(0));
        btTransform start;
        start.setFromOpenGLMatrix(&world[0][0]);
        // A Bullet body turns about its origin and its shape is centred there, so the origin moves
        // to the collider's centre. Join takes the same offset off the anchor.
        start.setOrigin(start * Bt(center));
        auto rb = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape.get(), inertia));
        rb->setWorldTransform(start);
        rb->setDamping(DragDamping(body.value("drag", 0.0f)), DragDamping(body.value("angularDrag", 0.05f)));
        rb->setSleepingThresholds(Physics::settings().sleepLinearVelocity, Physics::settings().sleepAngularVelocity);
        rb->setFriction(std::sqrt(0.6f));
        if (body.value("constraints", 0) == 112) rb->setAngularFactor(0.0f);
        // Two objects collide only if each one's mask contains the other's layer bit.
        world_.addRigidBody(rb.get(), 1 << layer, int(matrix_[layer]));
        // The body keeps a plain pointer to its shape, so the shape is stored for as long as the
        // world lives. Growing the vectors moves the owners, not the objects.
        shapes_.push_back(std::move(shape));
        bodies_.push_back(std::move(rb));
        return bodies_.back().get();
    }

    // The joint as the engine builds it: the cone on the connected body, the twist range centred.
    void Join(const Pending& p) {
        btRigidBody* connected = parts_.at(p.connected);
        const auto& j = p.joint;
        const glm::vec3 x = glm::normalize(Vec(j, "axis", {1, 0, 0}));
        glm::vec3 y = Vec(j, "swingAxis", {0, 1, 0});
        // Removes the part of the swing axis along x, so that the basis is orthogonal; the two
        // axes must not be parallel.
        y = glm::normalize(y - x * glm::dot(x, y));
        const glm::quat basis = glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
        const float low = j.value("lowTwistLimit", -20.0f), high = j.value("highTwistLimit", 70.0f);
        // Bullet's twist limit is symmetric, so the own frame is turned back by the middle of the
        // range. Limits of -20 and 70 give a middle of 25 and a span of 45 to each side.
        const float mid = 0.5f * (low + high);
        const float deg = 0.01745329252f;
        const glm::quat own = basis * glm::angleAxis(-mid * deg, glm::vec3(1, 0, 0));
        btTransform frameOwn(Bt(own), Bt(Vec(j, "anchor", glm::vec3(0)) - p.comOffset));
        const btTransform world = p.body->getWorldTransform() * btTransform(Bt(basis), frameOwn.getOrigin());
        // Uses the basis without the twist offset, so the start pose lies off the centre of the
        // range by that middle angle.
        const btTransform frameConnected = connected->getWorldTransform().inverse() * world;
        auto cone = std::make_unique<btConeTwistConstraint>(*connected, *p.body, frameConnected, frameOwn);
        cone->setLimit(std::max(1.0f, j.value("swing2Limit", 40.0f)) * deg, std::max(1.0f, j.value("swing1Limit", 40.0f)) * deg,
                       std::max(1.0f, 0.5f * (high - low)) * deg);
        // The true turns off collisions between the two joined bodies, whose shapes may overlap at
        // the joint.
        world_.addConstraint(cone.get(), true);
        constraints_.push_back(std::move(cone));
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    // Declared after the four parts it points to, so that it is destroyed before them.
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::array<uint32_t, 32> matrix_{};
    std::unique_ptr<btBoxShape> floorShape_;
    std::unique_ptr<btCollisionObject> floor_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
    // Bodies of the ragdoll being built, by path; bodies_ owns them.
    std::map<std::string, btRigidBody*> parts_;
    std::vector<Pending> pendingJoints_;
    std::vector<btRigidBody*> pelvises_, chests_;
};

void BM_RagdollsBareBullet(benchmark::State& state) {
    BareRagdolls ragdolls(int(state.range(0)));
    for (int i = 0; i < kWarmUpSteps; ++i) ragdolls.Step();
    for (auto _ : state) ragdolls.Step();
    state.counters["bodies"] = double(state.range(0) * 13);
    state.counters["pelvisY"] = ragdolls.MeanPelvisHeight();
}
BENCHMARK(BM_RagdollsBareBullet)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace
