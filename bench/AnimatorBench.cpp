/*
 * Measures Animator::AdvanceAll on its own, over small rigs that share one controller. Each rig is
 * a chain of four objects with the Animator on its root. The timed loop only fires triggers now
 * and then and advances the animators, without running a whole engine frame.
 */
#include <benchmark/benchmark.h>
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"

using namespace engine;

namespace {

// A hand rig as the example controller expects it.
Animator* MakeHands(const Asset<AnimatorController>& controller) {
    GameObject* root = GameObject::Create("Hands");
    GameObject* arms = GameObject::Create("Arms");
    GameObject* rightArm = GameObject::Create("RightArm");
    GameObject* weapon = GameObject::Create("Weapon");
    arms->transform()->SetParent(root->transform(), false);
    rightArm->transform()->SetParent(arms->transform(), false);
    weapon->transform()->SetParent(rightArm->transform(), false);
    auto* animator = root->AddComponent<Animator>();
    animator->SetController(controller);
    return animator;
}

// The Animators phase for N rigs walking and throwing, cross-fades included.
void BM_AnimatorsPhase(benchmark::State& state) {
    Engine::Reset();
    const auto controller = Assets::Get<AnimatorController>("Examples/Hands");
    if (!controller) {
        state.SkipWithError("content/Animators/Examples/Hands.json is missing");
        return;
    }
    std::vector<Animator*> rigs;
    for (int i = 0; i < state.range(0); ++i) {
        rigs.push_back(MakeHands(controller));
        rigs.back()->SetInteger("Movement", 1 + i % 2);
    }
    // Engine::Frame never runs here, so the time step is set by hand.
    Time::deltaTime = 1.0f / 60.0f;
    long long frame = 0;
    for (auto _ : state) {
        // A quarter of the rigs is triggered every 20th frame, in rotation: with 10 rigs, frame 20
        // takes rigs 1, 5 and 9, frame 40 rigs 2 and 6, frame 80 rigs 0, 4 and 8. A given rig is
        // thus triggered once in 80 frames.
        if (++frame % 20 == 0)
            for (size_t i = frame / 20 % 4; i < rigs.size(); i += 4) rigs[i]->SetTrigger("throw");
        Animator::AdvanceAll();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Reset();
}
BENCHMARK(BM_AnimatorsPhase)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
