#include <memory>
#include <vector>
#include <benchmark/benchmark.h>
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "game/character/Fighter.h"
#include "game/enemies/Enemy.h"
#include "game/session/Settings.h"
#include "game/session/User.h"

// One headless game frame (1/60 s) with enemies of content/Resources/Enemies/Classic.json: half
// stand still, half walk after a fighter that keeps ahead of them, so that every frame runs their
// balance, limb motion, AI and physics. Compare with BM_RagdollsEngine/20 in PhysicsBench.cpp, the
// same ragdolls with a bare balance and nothing else.
//
// Measured on the development machine (RelWithDebInfo, AMD EPYC, one core), medians of three:
//   BM_GameFrameEnemies/20      1.00 ms a frame (0.83 physics steps a frame: about 1.2 ms a step)
//   BM_RagdollsEngine/20        1.03 ms a step, the same ragdolls lying half held up
//   BM_RagdollsBareBullet/20    0.99 ms a step, those ragdolls in bare Bullet
// The enemies' own logic is a few hundredths of that; most of the rest is the engine bringing
// Bullet up to date with the transforms, once a step and once for every ground ray.

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFighterLead = 12.0f;    // m ahead of the walkers, inside their chase radius
constexpr float kFighterSpeed = 1.25f;   // m/s, a little faster than they walk

void BM_GameFrameEnemies(benchmark::State& state) {
    Engine::Reset();
    ContentLoader::Install();
    GameObject* floor = GameObject::Create("Floor");
    floor->layer = LayerMask::NameToLayer("Floor");
    floor->transform()->SetPosition({0, -0.5f, 400});
    floor->AddComponent<BoxCollider>()->size = {100, 1, 1000};

    GameObject* fighterObject = GameObject::Create("Fighter");
    fighterObject->SetActive(false);
    auto* fighter = fighterObject->AddComponent<Fighter>();
    fighterObject->transform()->SetPosition({0, 0, kFighterLead});
    auto* session = GameObject::Create("User")->AddComponent<User>();
    session->settings.ptr = std::make_shared<Settings>(Settings::Load());
    session->player = fighter;
    session->fighter = fighter;
    session->gameIsRunning = true;

    auto enemy = Resources::Load("Enemies/Classic");
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const bool walker = i % 2 == 0;
        // Walkers in a row behind the fighter; the others far off to the side, out of reach.
        const glm::vec3 at = walker ? glm::vec3(1.5f * float(i / 2) - 7.0f, 0, 0) : glm::vec3(30, 0, 1.5f * float(i));
        Instantiate(enemy->root(), at, glm::quat(1, 0, 0, 0));
    }
    for (int i = 0; i < 60; ++i) Engine::Frame(kFrame);
    for (auto _ : state) {
        Transform* t = fighterObject->transform();
        t->SetPosition(t->position() + glm::vec3(0, 0, kFighterSpeed * kFrame));
        Engine::Frame(kFrame);
    }
    int standing = 0;
    for (Enemy* e : FindObjectsOfType<Enemy>())
        if (!e->knockDown && !e->dead) ++standing;
    state.counters["standing"] = standing;
    Engine::Reset();
}
BENCHMARK(BM_GameFrameEnemies)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
