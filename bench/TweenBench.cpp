/*
 * Measures the tween system in three ways: steady updates of 1,500 value tweens, the same number
 * of transform moves, and short tweens created and finished within one iteration. The steady cases
 * loop without end, so the load stays constant however many iterations run. Tweens are global
 * state, so each benchmark kills them all before it starts and again before the values they write
 * to go away.
 */
#include <vector>
#include <benchmark/benchmark.h>
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

constexpr float Frame = 1.0f / 60.0f;

// One frame of 1,500 running tweens, half floats and half vectors, as the game's pool allows.
void BM_Tweens1500(benchmark::State& state) {
    Tweens::KillAll();
    Tweens::SetCapacity(1500, 300);
    // Sized once and never grown, because the lambdas keep pointers to the elements.
    std::vector<float> floats(750, 0.0f);
    std::vector<glm::vec3> vectors(750, glm::vec3(0.0f));
    for (size_t i = 0; i < floats.size(); ++i) {
        float* f = &floats[i];
        // Durations run from 0.5 s to 1.249 s, which spreads the loop ends over many frames.
        Tweens::To([f] { return *f; }, [f](float v) { *f = v; }, 1.0f, 0.5f + 0.001f * i)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (size_t i = 0; i < vectors.size(); ++i) {
        glm::vec3* v = &vectors[i];
        Tweens::To([v] { return *v; }, [v](const glm::vec3& x) { *v = x; }, glm::vec3(1, 2, 3), 0.7f + 0.001f * i)
            .SetLoops(-1, LoopType::Restart);
    }
    // One untimed update keeps first-update work out of the figures.
    Tweens::Update(UpdateType::Normal, Frame, Frame);
    for (auto _ : state) {
        Tweens::Update(UpdateType::Normal, Frame, Frame);
        benchmark::DoNotOptimize(floats.data());
        benchmark::DoNotOptimize(vectors.data());
    }
    state.SetItemsProcessed(state.iterations() * 1500);
    Tweens::KillAll();
}
BENCHMARK(BM_Tweens1500);

// One frame of 1,500 transform moves (the setter marks the transform's world placement dirty).
void BM_TransformTweens1500(benchmark::State& state) {
    Engine::Reset();
    Tweens::KillAll();
    Tweens::SetCapacity(1500, 300);
    for (int i = 0; i < 1500; ++i) {
        Transform* t = GameObject::Create("mover")->transform();
        DOLocalMove(t, {float(i), 1, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    Tweens::Update(UpdateType::Normal, Frame, Frame);
    for (auto _ : state) Tweens::Update(UpdateType::Normal, Frame, Frame);
    state.SetItemsProcessed(state.iterations() * 1500);
    // The moves refer to the transforms, so they are killed before the engine drops the objects.
    Tweens::KillAll();
    Engine::Reset();
}
BENCHMARK(BM_TransformTweens1500);

// Creating and finishing short animations: what a burst of UI effects costs.
void BM_TweenCreateAndComplete(benchmark::State& state) {
    Tweens::KillAll();
    Tweens::SetCapacity(1500, 300);
    float value = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.1f).SetEase(Ease::OutBack);
        }
        // The callback puts the value back to 0 once the inner tween has run.
        Tweens::Sequence().Append(Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 2.0f, 0.1f))
            .AppendCallback([&value] { value = 0.0f; });
        // A step of 0.2 s is longer than the 0.1 s durations, so one update carries them all to
        // their end.
        Tweens::Update(UpdateType::Normal, 0.2f, 0.2f);
    }
    // 100 single tweens plus the sequence, counted as one with its inner tween.
    state.SetItemsProcessed(state.iterations() * 101);
    Tweens::KillAll();
}
BENCHMARK(BM_TweenCreateAndComplete);

} // namespace
