/*
 * Times whole engine frames over many objects that each do one trivial update, which leaves mostly
 * the engine's own cost per object.
 */
#include <benchmark/benchmark.h>
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// A small per-frame script: spins its object.
class Spinner : public Behaviour {
public:
    float speed = 90.0f;
    void Update() override { transform()->Rotate({0, speed * Time::deltaTime, 0}); }
};

// One frame of 2,000 objects, each with one updating component.
void BM_Frame2000Objects(benchmark::State& state) {
    Engine::Reset();
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = GameObject::Create("spinner");
        // Lays the objects out in a grid of 50 by 40, one unit apart: number 1999 lands at x 49, z
        // 39.
        go->transform()->SetPosition({float(i % 50), 0, float(i / 50)});
        go->AddComponent<Spinner>();
    }
    // One untimed frame first, so that work done only on a new object's first frame stays out of
    // the figures.
    Engine::Frame(1.0f / 60.0f);
    for (auto _ : state) Engine::Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 2000);
    Engine::Reset();
}
BENCHMARK(BM_Frame2000Objects)->Unit(benchmark::kMicrosecond);

} // namespace
