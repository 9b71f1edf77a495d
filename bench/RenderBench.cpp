#include <benchmark/benchmark.h>

#include "BenchGame.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderServer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Window.h"
#include "game/level/Level.h"

#include <array>
#include <cstdlib>

using namespace engine;

namespace {

// A stage-like frame: 500 lit primitives of five shapes and four materials on a ground, a sun with
// shadows, fog, and 200 particles in two systems.
void BuildFrame500() {
    Engine::Reset();
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogDensity = 0.02f;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 4, -12});
    cam->transform()->SetEulerAngles({15, 0, 0});
    cam->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    std::array<std::shared_ptr<Material>, 4> materials;
    for (size_t i = 0; i < materials.size(); ++i) {
        materials[i] = std::make_shared<Material>("m" + std::to_string(i));
        materials[i]->SetColor(Color(0.3f + 0.2f * float(i), 0.6f, 0.9f - 0.2f * float(i)));
    }
    const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                    PrimitiveType::Cylinder, PrimitiveType::Cone};
    for (int i = 0; i < 500; ++i) {
        GameObject* go = GameObject::Create("prop");
        go->transform()->SetPosition({float(i % 25) * 1.2f - 15.0f, 0.5f + float(i % 3), float(i / 25) * 1.5f});
        go->transform()->SetEulerAngles({0, float(i * 17 % 360), 0});
        go->transform()->SetLocalScale(glm::vec3(0.6f));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(GetPrimitiveMesh(shapes[i % 5]));
        r->SetSharedMaterial(materials[static_cast<size_t>(i / 5 % 4)]);
    }
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, 0, 15});
    ground->transform()->SetLocalScale({5, 1, 5});
    ground->AddComponent<MeshRenderer>()->SetMesh(GetPrimitiveMesh(PrimitiveType::Plane));
    for (int s = 0; s < 2; ++s) {
        GameObject* fx = GameObject::Create("fx");
        fx->transform()->SetPosition({s ? 3.0f : -3.0f, 2, 2});
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0.0f;
        ps->startLifetime = {1e6f, 1e6f};
        ps->startSpeed = {0.2f, 1.0f};
        ps->startSize = {0.2f, 0.5f};
        ps->shape.shapeType = ParticleSystemShapeType::Sphere;
        ps->Emit(100);
    }
    Time::deltaTime = 1.0f / 60.0f;
}

// Times whole drawn frames after one warm-up frame; returns the last frame's figures.
const FrameStats& MeasureFrames(benchmark::State& state) {
    RenderServer::Render();
    for (auto _ : state) {
        RenderServer::Render();
        RenderServer::device()->Finish();
    }
    const FrameStats& stats = RenderServer::device()->stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    return stats;
}

void RunFrames(benchmark::State& state) {
    const FrameStats& stats = MeasureFrames(state);
    state.counters["particleVertices"] = stats.dynamicVertices;
    Engine::Reset();
    RenderServer::Shutdown();
}

// A hidden 540 × 960 offscreen window and a GLES 3 renderer on it; no window (and the benchmark
// skipped) when there is no GL.
struct OffscreenRenderer {
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderDevice> device;

    OffscreenRenderer(benchmark::State& state, const RenderDeviceSettings& deviceSettings) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowSettings settings;
        settings.hidden = true;
        settings.vsync = false;
        settings.targetFrameRate = 0;
        std::string error;
        window = Window::Create(settings, &error);
        device = window ? CreateGLRenderDevice(*window, deviceSettings, &error) : nullptr;
        if (!device) state.SkipWithError(("no GLES 3 context: " + error).c_str());
    }
};

// One frame of 500 lit primitives and 200 particles drawn offscreen by the GLES 3 renderer
// (540 × 960, 4× multisampling, shadow map, fog), finished on the GPU.
void BM_RenderFrame500(benchmark::State& state) {
    OffscreenRenderer gl(state, {});
    if (!gl.device) return;
    RenderServer::Install(std::move(gl.device));
    BuildFrame500();
    RunFrames(state);
}
BENCHMARK(BM_RenderFrame500)->Unit(benchmark::kMillisecond);

// The same frame with the headless device: what culling, batching, sorting and particle geometry
// cost on the CPU.
void BM_RenderFrame500Headless(benchmark::State& state) {
    RenderServer::Install(CreateHeadlessRenderDevice());
    BuildFrame500();
    RunFrames(state);
}
BENCHMARK(BM_RenderFrame500Headless)->Unit(benchmark::kMicrosecond);

// One frame of a real stage drawn by the GLES 3 renderer at a quality, finished on the GPU: level
// 19 after 500 frames of autoplay, the first waypoint's enemies walking up, the HUD over the view
// (`steelwind --autoplay --level 19 --frames 500 --fixed-dt 0.0166667 --seed 1` shows it). The game
// stands still while the same frame is drawn again and again.
void BM_RenderGameFrame(benchmark::State& state, RenderQuality quality) {
    constexpr float kFrame = 1.0f / 60.0f;
    OffscreenRenderer gl(state, RenderDeviceSettings::For(quality));
    if (!gl.device) return;
    BenchGame game(19, std::move(gl.device));
    for (int i = 0; i < 500; ++i) Engine::Frame(kFrame);
    MeasureFrames(state);
    state.counters["enemies"] = Level::instance ? static_cast<double>(Level::instance->allEnemies.size()) : 0;
}
BENCHMARK_CAPTURE(BM_RenderGameFrame, high, RenderQuality::High)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderGameFrame, low, RenderQuality::Low)->Unit(benchmark::kMillisecond);

// The first stage's start view at high quality in each location (levels 1, 11, … 51, as
// `steelwind --level N --frames 400` shows them): what a location's textures and background set
// add to a frame.
void BM_RenderLocationFrame(benchmark::State& state) {
    constexpr float kFrame = 1.0f / 60.0f;
    OffscreenRenderer gl(state, RenderDeviceSettings::For(RenderQuality::High));
    if (!gl.device) return;
    BenchGame game(static_cast<int>(state.range(0)), std::move(gl.device));
    for (int i = 0; i < 400; ++i) Engine::Frame(kFrame);
    MeasureFrames(state);
}
BENCHMARK(BM_RenderLocationFrame)->DenseRange(1, 51, 10)->Unit(benchmark::kMillisecond);

// Bending a 2 000-vertex sphere over a 20-bone chain, each vertex shared by two bones: the CPU
// skinning a re-skinned character costs every frame.
void BM_SkinMesh2000(benchmark::State& state) {
    Engine::Reset();
    auto sphere = std::make_shared<Mesh>(CreatePrimitiveMesh(PrimitiveType::Sphere));
    std::vector<glm::vec3> vertices, normals;
    while (vertices.size() < 2000)
        for (size_t v = 0; v < sphere->vertices().size() && vertices.size() < 2000; ++v) {
            vertices.push_back(sphere->vertices()[v] + glm::vec3(0, 0.01f * static_cast<float>(vertices.size() / 100), 0));
            normals.push_back(sphere->normals()[v]);
        }
    sphere->SetVertices(vertices);
    sphere->SetNormals(normals);
    GameObject* body = GameObject::Create("Body");
    body->AddComponent<MeshRenderer>();
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = {"Sphere", sphere};
    Transform* parent = nullptr;
    for (int b = 0; b < 20; ++b) {
        Transform* bone = GameObject::Create("Bone")->transform();
        if (parent) bone->SetParent(parent);
        bone->SetLocalPosition({0, parent ? 0.01f : 0.0f, 0});
        skin->bones.emplace_back(bone);
        skin->bindposes.push_back(bone->worldToLocalMatrix());
        parent = bone;
    }
    for (size_t v = 0; v < vertices.size(); ++v) {
        const int b = static_cast<int>(v / 100);
        skin->boneWeights.push_back(BoneWeight{{b, std::min(b + 1, 19), 0, 0}, {0.7f, 0.3f, 0, 0}});
    }
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 1.0f;
        skin->bones[10]->SetLocalEulerAngles({0, 0, angle});
        skin->Skin();
        benchmark::DoNotOptimize(skin->skinnedMesh()->vertices().data());
    }
    Engine::Reset();
}
BENCHMARK(BM_SkinMesh2000)->Unit(benchmark::kMicrosecond);

} // namespace
