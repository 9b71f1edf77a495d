/*
 * Checks particle systems and trails by stepping frames and reading their particles, points and
 * the geometry built for a camera. Most systems come from Make, which leaves them silent, so a
 * test sees just the particles it asked for through Emit, bursts or a rate. Frames advances the
 * clock by a 60th of a second per frame, so Frames(60) is one second, and the expected counts and
 * speeds follow from that. Batches are inspected in a ViewPass filled by BuildView, without
 * drawing on the device.
 */
#include "engine/render/ParticleSystem.h"

#include <limits>
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderServer.h"
#include "engine/render/TrailRenderer.h"

#include "support/EngineTest.h"

#include "engine/core/GameObject.h"

#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class ParticleSystemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderServer::Install(CreateHeadlessRenderDevice());
    }
    void TearDown() override {
        RenderServer::Shutdown();
        EngineTest::TearDown();
    }
    // A system that does nothing until told.
    ParticleSystem* Make(const char* name = "fx") {
        GameObject* go = GameObject::Create(name);
        // A system added to an active object starts playing at once, so the object stays inactive
        // until playOnAwake is off.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->rateOverTime = 0.0f;
        go->SetActive(true);
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateWhilePlaying) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 30.0f;
    // A life of 10 seconds outlasts the test, so the count equals the number emitted.
    ps->startLifetime = {10, 10};
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 0) << "not playing";
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    Frames(60);
    // One second at 30 per second gives 30; the margin of one allows for rounding where the
    // fractions of a particle add up.
    EXPECT_NEAR(ps->particleCount(), 30, 1);
}

TEST_F(ParticleSystemTest, PlaysOnAwakeWhenTheObjectBecomesActive) {
    GameObject* go = GameObject::Create("auto");
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    go->SetActive(false);
    // Stopping first matters: otherwise isPlaying() could still be true from the first start and
    // would prove nothing about reactivation.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAndRepeatWhenLooping) {
    ParticleSystem* ps = Make();
    ps->duration = 1.0f;
    ps->startLifetime = {10, 10};
    // The fields are time, count, cycles and interval. The second burst fires 3 particles at 0.5 s
    // and 3 more at 0.6 s, so one pass gives 5 + 2 * 3 = 11.
    ps->bursts = {{0.0f, 5, 1, 0.0f}, {0.5f, 3, 2, 0.1f}};
    ps->looping = false;
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 5);
    Frames(60);
    EXPECT_EQ(ps->particleCount(), 11);
    EXPECT_FALSE(ps->isEmitting()) << "a single cycle ends";
    // A further second shows that a system that does not loop fires no burst again.
    Frames(60);
    EXPECT_EQ(ps->particleCount(), 11);

    ParticleSystem* looping = Make("loop");
    looping->duration = 1.0f;
    looping->startLifetime = {10, 10};
    looping->bursts = {{0.0f, 4, 1, 0.0f}};
    looping->Play();
    // 150 frames are 2.5 seconds, so three cycles have begun and 3 * 4 = 12 particles exist.
    Frames(150); // cycles starting at 0, 1 and 2 s
    EXPECT_EQ(looping->particleCount(), 12);
}

TEST_F(ParticleSystemTest, ABurstLargerThanTheSystemStopsAtItsRoom) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 50;
    ps->Play();
    ps->Emit(std::numeric_limits<int>::max());   // one pass over the room, not 2^31 tries
    EXPECT_EQ(ps->particleCount(), 50);
}

TEST_F(ParticleSystemTest, ParticlesAgeOutAndTheSystemStopsWhenAllAreGone) {
    ParticleSystem* ps = Make();
    ps->looping = false;
    // The cycle ends long before the particles do, so the system has to count as playing for as
    // long as some are alive.
    ps->duration = 0.1f;
    ps->startLifetime = {0.5f, 0.5f};
    ps->Play();
    ps->Emit(20);
    // 20 frames are 0.33 s, within the life of 0.5 s; the 15 after them bring it to 0.58 s, past
    // it.
    Frames(20);
    EXPECT_EQ(ps->particleCount(), 20);
    EXPECT_TRUE(ps->isPlaying());
    Frames(15);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, StopEitherLetsParticlesLiveOnOrClearsThem) {
    ParticleSystem* ps = Make();
    ps->startLifetime = {5, 5};
    ps->rateOverTime = 100.0f;
    ps->Play();
    Frames(10);
    const int alive = ps->particleCount();
    // About 16 are expected after 10 frames at 100 per second. The assertion makes sure there are
    // particles to compare after Stop.
    ASSERT_GT(alive, 10);
    // Without arguments Stop ends emission but leaves living particles alone, and it reaches child
    // systems too.
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    Frames(10);
    EXPECT_EQ(ps->particleCount(), alive) << "no new particles, the old ones live on";
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystems) {
    ParticleSystem* parent = Make("parent");
    ParticleSystem* child = Make("child");
    child->transform()->SetParent(parent->transform());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    // The parent alone is stopped here, so the child has to go on playing until the next call,
    // which includes children.
    parent->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(child->isPlaying()) << "withChildren false";
    parent->Stop();
    EXPECT_FALSE(child->isEmitting());
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindLocalOnesFollow) {
    for (auto space : {ParticleSystemSimulationSpace::World, ParticleSystemSimulationSpace::Local}) {
        ParticleSystem* ps = Make();
        ps->simulationSpace = space;
        ps->startSpeed = {0, 0};
        // With no radius and no speed the particle starts exactly at the emitter, so its position
        // later shows nothing but the effect of the simulation space.
        ps->shape.radius = 0.0f;
        ps->Emit(1);
        // The move comes after the emission: a world particle stays at x = 0, while a local one is
        // carried along to x = 10.
        ps->transform()->SetPosition({10, 0, 0});
        Frames(1);
        const glm::vec3 p = ps->WorldPosition(ps->particles()[0]);
        EXPECT_NEAR(p.x, space == ParticleSystemSimulationSpace::World ? 0.0f : 10.0f, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, GravityModifierPullsParticlesDown) {
    ParticleSystem* ps = Make();
    ps->gravityModifier = 2.0f;
    ps->startSpeed = {0, 0};
    ps->startLifetime = {10, 10};
    ps->Emit(1);
    Frames(60);
    // After one second the speed is 2 * 9.81 = 19.62 downwards, starting from rest.
    EXPECT_NEAR(ps->particles()[0].velocity.y, -2.0f * 9.81f, 0.05f);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticles) {
    ParticleSystem* ps = Make();
    ps->startSpeed = {1, 1};
    ps->startLifetime = {10, 10};
    ps->shape.radius = 2.0f;
    ps->shape.angle = 30.0f;
    ps->shape.boxSize = {4, 2, 6};
    // Particles start with speed 1, so velocity.z is the cosine of the angle to the axis, and 30
    // degrees sets its lower limit at about 0.866.
    const float coneCos = std::cos(glm::radians(30.0f));
    struct Check {
        ParticleSystemShapeType type;
        std::function<void(const Particle&)> expect;
    };
    const Check checks[] = {
        {ParticleSystemShapeType::Sphere, [](const Particle& p) {
             EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
             // Position and velocity point the same way when a particle flies outwards; the small
             // negative limit allows for rounding near the centre.
             EXPECT_GT(glm::dot(p.position, p.velocity), -1e-5f) << "outwards";
         }},
        {ParticleSystemShapeType::Cone, [&](const Particle& p) {
             EXPECT_NEAR(p.position.z, 0.0f, 1e-6f);
             EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
             EXPECT_GE(p.velocity.z, coneCos - 1e-4f) << "within the cone about +z";
         }},
        {ParticleSystemShapeType::Box, [](const Particle& p) {
             // The limits are half of boxSize: 4, 2 and 6 give 2, 1 and 3.
             EXPECT_LE(std::abs(p.position.x), 2.0f);
             EXPECT_LE(std::abs(p.position.y), 1.0f);
             EXPECT_LE(std::abs(p.position.z), 3.0f);
             EXPECT_EQ(p.velocity, glm::vec3(0, 0, 1));
         }},
        {ParticleSystemShapeType::Mesh, [](const Particle& p) {
             const glm::vec3 a = glm::abs(p.position);
             // On the surface of a unit cube the largest coordinate is 0.5 in size, whichever face
             // the point lies on.
             EXPECT_NEAR(std::max({a.x, a.y, a.z}), 0.5f, 1e-4f) << "on the cube's surface";
             EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
         }},
    };
    ps->shape.mesh = {"Cube", GetPrimitiveMesh(PrimitiveType::Cube)};
    for (const Check& c : checks) {
        // Particles of the previous shape would fail the next check, so they are cleared. No frame
        // runs in between, and the checks see the particles as they were emitted.
        ps->Clear();
        ps->shape.shapeType = c.type;
        ps->Emit(50);
        for (const Particle& p : ps->particles()) c.expect(p);
    }
}

TEST_F(ParticleSystemTest, EmitsFromARendererWhereThatRendererIs) {
    ParticleSystem* ps = Make();
    GameObject* knife = GameObject::Create("knife");
    // The system itself stays at the origin, so particles around x = 5 can only have taken their
    // place from this renderer.
    knife->transform()->SetPosition({5, 0, 0});
    knife->transform()->SetLocalScale({2, 2, 2});
    auto* r = knife->AddComponent<MeshRenderer>();
    r->SetMesh(GetPrimitiveMesh(PrimitiveType::Sphere));
    ps->shape.shapeType = ParticleSystemShapeType::MeshRenderer;
    ps->shape.meshRenderer = r;
    ps->simulationSpace = ParticleSystemSimulationSpace::World;
    ps->Emit(30);
    // On the faceted sphere of radius 1 (scale 2), slightly inside the true sphere between vertices.
    for (const Particle& p : ps->particles()) {
        const float d = glm::distance(p.position, glm::vec3(5, 0, 0));
        EXPECT_GT(d, 0.93f);
        EXPECT_LT(d, 1.001f);
    }
}

TEST_F(ParticleSystemTest, SizeAndColourChangeOverLifetime) {
    ParticleSystem* ps = Make();
    ps->startLifetime = {2, 2};
    ps->startSize = {0.5f, 0.5f};
    ps->startColor = Color(1, 1, 1, 1);
    ps->sizeOverLifetimeEnabled = true;
    // The curve runs over the share of life used, from 0 to 1, and scales the start size: at half
    // life 0.5 * 0.5 = 0.25. The gradient is read at the same share, which gives half red, half
    // blue and half alpha.
    ps->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
    ps->colorOverLifetimeEnabled = true;
    ps->colorOverLifetime = Gradient::Between(Color(1, 0, 0, 1), Color(0, 0, 1, 0));
    ps->Emit(1);
    Frames(60); // half its life
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(ps->CurrentSize(p), 0.25f, 0.01f);
    const Color c = ps->CurrentColor(p);
    EXPECT_NEAR(c.r, 0.5f, 0.01f);
    EXPECT_NEAR(c.b, 0.5f, 0.01f);
    EXPECT_NEAR(c.a, 0.5f, 0.01f);
}

TEST_F(ParticleSystemTest, NeverMoreThanMaxParticles) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 10;
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleSystemTest, ParticlesOfOneMaterialAreOneCameraFacingBatch) {
    GameObject* cam = GameObject::Create("cam");
    cam->transform()->SetEulerAngles({0, 40, 0});
    auto* camera = cam->AddComponent<Camera>();
    for (int i = 0; i < 4; ++i) {
        ParticleSystem* ps = Make();
        // The systems stand 10 to 13 units ahead of the turned camera, so depth order has to hold
        // across systems and not just within one.
        ps->transform()->SetPosition(cam->transform()->forward() * (10.0f + float(i)));
        ps->Emit(50);
    }
    ViewPass pass;
    RenderServer::BuildView(*camera, pass);
    ASSERT_EQ(pass.dynamicBatches.size(), 1u);
    // Four systems with 50 particles make 200 quads of 6 indices, all in one batch.
    EXPECT_EQ(pass.dynamicBatches[0].indexCount, 200u * 6u);
    EXPECT_EQ(pass.dynamicBatches[0].defaultTexture, DefaultTexture::SoftDot);
    // Every quad lies in a plane facing the camera.
    const glm::vec3 forward = cam->transform()->forward();
    for (size_t q = 0; q < pass.dynamicVertices.size(); q += 4) {
        const glm::vec3 a = pass.dynamicVertices[q].position, b = pass.dynamicVertices[q + 1].position,
                        c = pass.dynamicVertices[q + 2].position;
        // The cross product of two edges is the quad's normal. Its absolute value is compared, so
        // the winding of the corners does not matter.
        ASSERT_NEAR(std::abs(glm::dot(glm::normalize(glm::cross(b - a, c - a)), forward)), 1.0f, 1e-3f);
    }
    // Drawn far to near.
    auto depth = [&](size_t q) { return glm::dot(pass.dynamicVertices[q].position, forward); };
    // The corners of a quad that faces the camera share one depth, so the first stands for the
    // whole quad. Blending needs the far ones drawn first.
    for (size_t q = 4; q < pass.dynamicVertices.size(); q += 4) ASSERT_LE(depth(q), depth(q - 4) + 1e-3f);
}

class TrailRendererTest : public ParticleSystemTest {};

TEST_F(TrailRendererTest, LeavesPointsAsItMovesAndDropsThemAfterItsTime) {
    auto* trail = GameObject::Create("knife")->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.5f;
    for (int i = 0; i < 30; ++i) {
        trail->transform()->Translate({0.1f, 0, 0}, Space::World);
        Frames(1);
    }
    // 3 m moved in 0.5 s; points every 0.5 m, only those of the last 0.5 s remain.
    EXPECT_GE(trail->positionCount(), 5);
    EXPECT_LE(trail->positionCount(), 7);
    for (const auto& p : trail->points()) EXPECT_GT(Time::time - p.birth, -1e-9);
    trail->emitting = false;
    // 31 frames are just over the trail's 0.5 seconds, so even the newest point has expired.
    Frames(31);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    // One frame of emitting leaves a point although the object has not moved since.
    Frames(1);
    EXPECT_EQ(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailRendererTest, BuildsARibbonNarrowingAndFadingToTheTail) {
    auto* camera = GameObject::Create("cam")->AddComponent<Camera>();
    auto* trail = GameObject::Create("knife")->AddComponent<TrailRenderer>();
    trail->transform()->SetPosition({-2, 0, 10});
    trail->time = 1.0f;
    trail->startWidth = 0.4f;
    trail->endWidth = 0.0f;
    trail->colorGradient = Gradient::Between(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
    for (int i = 0; i < 20; ++i) {
        // 20 steps of 0.2 take the trail from x = -2 to x = 2 in a third of a second, well within
        // its time of 1, so no point has expired when the ribbon is built.
        trail->transform()->Translate({0.2f, 0, 0}, Space::World);
        Frames(1);
    }
    ViewPass pass;
    RenderServer::BuildView(*camera, pass);
    ASSERT_EQ(pass.dynamicBatches.size(), 1u);
    const auto& v = pass.dynamicVertices;
    ASSERT_GE(v.size(), 4u);
    // The ribbon has two vertices across at each step and begins at the tail, so the first pair
    // gives the tail's width and the last pair the head's.
    const float tailWidth = glm::distance(v[0].position, v[1].position);
    const float headWidth = glm::distance(v[v.size() - 2].position, v[v.size() - 1].position);
    EXPECT_NEAR(headWidth, 0.4f, 1e-3f);
    EXPECT_LT(tailWidth, headWidth);
    // Alpha is the top byte of a vertex colour, unlike image pixels, where it is the lowest.
    EXPECT_LT(v[0].color >> 24, v.back().color >> 24) << "the tail is more transparent";
}

} // namespace
} // namespace engine
