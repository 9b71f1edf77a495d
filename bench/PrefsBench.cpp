#include "engine/store/Prefs.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using engine::Prefs;

std::filesystem::path FreshBenchDb(const char* name) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("steelwind-bench-prefs-" + std::string(name));
    std::filesystem::remove_all(dir);
    return dir / "progress.db";
}

// What SaveData writes at the end of a level: eight progress keys, then a flush.
void BM_PrefsSaveProgress(benchmark::State& state) {
    const std::filesystem::path file = FreshBenchDb("save");
    Prefs::Open(file);
    const char* keys[] = {"knife", "moneys", "secondoryMoneys", "Keys", "Stage", "nickname", "lastLevelNumber",
                          "TotalLevelsStarted"};
    int32_t round = 0;
    for (auto _ : state) {
        ++round;
        for (const char* key : keys) {
            Prefs::SetInt(key, round);
        }
        benchmark::DoNotOptimize(Prefs::Save());
    }
    Prefs::Close();
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_PrefsSaveProgress)->Unit(benchmark::kMicrosecond);

// A flush with nothing changed, as on a pause right after a save.
void BM_PrefsSaveUnchanged(benchmark::State& state) {
    const std::filesystem::path file = FreshBenchDb("unchanged");
    Prefs::Open(file);
    Prefs::SetInt("moneys", 50);
    Prefs::Save();
    for (auto _ : state) {
        Prefs::SetInt("moneys", 50);
        benchmark::DoNotOptimize(Prefs::Save());
    }
    Prefs::Close();
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_PrefsSaveUnchanged);

// Start-up: opening a store that holds a few hundred keys.
void BM_PrefsOpen(benchmark::State& state) {
    const std::filesystem::path file = FreshBenchDb("open");
    Prefs::Open(file);
    for (int i = 0; i < state.range(0); ++i) {
        Prefs::SetString("ShopData_" + std::to_string(i), std::string(64, 'x'));
    }
    Prefs::Close();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Prefs::Open(file));
        Prefs::Close();
    }
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_PrefsOpen)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace
