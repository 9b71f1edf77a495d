/*
 * Proves that a steady frame makes no heap allocation, by replacing the global operator new with
 * one that counts while a flag is set. The test builds a scene with meshes, particles, a trail and
 * an overlay quad, runs it until its buffers stop growing, and then counts over ten more frames.
 * The flag and the counter are globals because the operators have no other way to reach the test.
 */
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderServer.h"
#include "engine/render/TrailRenderer.h"

#include "support/EngineTest.h"

#include "engine/core/GameObject.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

// Counts heap allocations while a test asks for it. Sanitizer builds keep their own allocator.
#if !defined(__SANITIZE_ADDRESS__)
#define STEELWIND_COUNTS_ALLOCATIONS 1
// Kept out of line: inlined into callers, the compiler would pair a new-expression with free().
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (counting) ++allocations;
    // malloc(0) may return null, which would be taken for running out of memory, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both forms of delete use free, to match the malloc in operator new.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace engine {
namespace {

class FrameAllocationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderServer::Install(CreateHeadlessRenderDevice());
    }
    void TearDown() override {
        RenderServer::Shutdown();
        EngineTest::TearDown();
    }
};

TEST_F(FrameAllocationTest, ASteadyFrameDrawsWithoutTouchingTheHeap) {
#ifndef STEELWIND_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted in sanitizer builds";
#endif
    GameObject::Create("cam")->AddComponent<Camera>()->transform()->SetPosition({0, 2, -10});
    GameObject::Create("sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 20, 0});
    auto opaque = std::make_shared<Material>("opaque");
    auto glass = std::make_shared<Material>("glass");
    glass->renderMode = BlendMode::Transparent;
    // The mix covers several draw paths: odd objects are cubes and even ones spheres, and every
    // third object is glass, 20 of the 60.
    for (int i = 0; i < 60; ++i) {
        auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();
        r->transform()->SetPosition({float(i % 10) - 5, 0, float(i / 10)});
        r->SetMesh(GetPrimitiveMesh(i % 2 ? PrimitiveType::Cube : PrimitiveType::Sphere));
        r->SetSharedMaterial(i % 3 ? opaque : glass);
    }
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0.0f;
    // Such a long life keeps all 50 particles alive through the 40 frames, so their number stays
    // steady.
    ps->startLifetime = {100, 100};
    ps->Emit(50);
    auto* trail = GameObject::Create("trail")->AddComponent<TrailRenderer>();
    trail->time = 0.2f;
    auto frame = [&] {
        // The trail has to keep moving so that new points replace expired ones while the counter
        // runs.
        trail->transform()->Translate({0.5f, 0, 0});
        RenderServer::overlay().AddQuad({0, 0, 10, 10}, Color::White());
        Frames(1);
    };
    for (int i = 0; i < 30; ++i) frame(); // buffers reach their size
    counting = true;
    for (int i = 0; i < 10; ++i) frame();
    // Counting ends before the checks, whose own allocations would otherwise be included.
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    // Without this check a frame that drew nothing would pass too.
    EXPECT_GT(RenderServer::device()->stats().instances, 0);
}

} // namespace
} // namespace engine
