#include <benchmark/benchmark.h>
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Template.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderServer.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "game/meta/UIShop.h"

using namespace engine;

namespace {

// The game's user interface with its shop, built from the content, on a fresh engine.
UIShop* MakeShop() {
    Engine::Reset();
    Tweens::KillAll();
    RenderServer::Install(CreateHeadlessRenderDevice({540, 960}));
    Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
    ContentLoader::Install();
    GameObject* ui = Instantiate(Assets::Load<Template>("UI/UI")->root());
    return ui->GetComponentInChildren<UIShop>(true);
}

// What the shop costs a scene start: building its tabs and 26 slots on five pages, reading its
// stored strings and selecting the stored knife.
void BM_ShopPreload(benchmark::State& state) {
    Prefs::DeleteAll();
    for (auto _ : state) {
        state.PauseTiming();
        UIShop* shop = MakeShop();
        state.ResumeTiming();
        shop->PreloadAllCategories();
        benchmark::DoNotOptimize(shop->shopFullyLoaded);
    }
    Engine::Reset();
    RenderServer::Shutdown();
}
BENCHMARK(BM_ShopPreload)->Unit(benchmark::kMicrosecond);

// Writing every stored string of the shop, as each selection and counted video does (the store's
// flush included).
void BM_ShopSaveData(benchmark::State& state) {
    Prefs::DeleteAll();
    UIShop* shop = MakeShop();
    shop->PreloadAllCategories();
    for (auto _ : state) shop->SaveData();
    Engine::Reset();
    RenderServer::Shutdown();
    Prefs::DeleteAll();
}
BENCHMARK(BM_ShopSaveData)->Unit(benchmark::kMicrosecond);

} // namespace
