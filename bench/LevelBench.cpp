#include <benchmark/benchmark.h>
#include "engine/core/Engine.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"
#include "game/level/StageManager.h"

using namespace engine;

namespace {

// The content check of the first level of a run: the catalogue and every stage it names loaded
// from disk, and their material tables read for six leagues.
void BM_CheckLocationLooks(benchmark::State& state) {
    Engine::Reset();
    Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
    ContentLoader::Install();
    for (auto _ : state) {
        auto catalogue = Resources::Load("Catalogue/StageManager");
        catalogue->GetComponent<StageManager>()->CheckLocationLooks(6);
        catalogue.reset();
        Resources::UnloadUnusedAssets();
    }
    Engine::Reset();
}
BENCHMARK(BM_CheckLocationLooks)->Unit(benchmark::kMillisecond);

} // namespace
