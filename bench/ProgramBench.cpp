#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ChildRun {
    int status = -1;
    double seconds = 0;
    long peakKilobytes = 0;
};

// Runs the built game headless with the arguments; wall time and peak memory of the child.
ChildRun RunGame(std::vector<std::string> args) {
    const std::string program = STEELWIND_BINARY_DIR "/steelwind";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) return run;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

std::string FreshDataDir() {
    const auto dir = std::filesystem::temp_directory_path() / ("steelwind-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

// From the program's start to its first frame, and out again: `frames` 1 is the boot screen's
// first frame; 215 frames of 1/60 s reach the start menu of the game scene, which the boot screen
// lets in after 3.5 s.
void BM_ColdStart(benchmark::State& state) {
    const std::string data = FreshDataDir();
    const std::string frames = std::to_string(state.range(0));
    for (auto _ : state) {
        const ChildRun run = RunGame({"--headless", "--frames", frames, "--fixed-dt", "0.0166667", "--data-dir", data});
        if (run.status != 0) state.SkipWithError("the game did not exit cleanly");
        state.SetIterationTime(run.seconds);
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_ColdStart)->Arg(1)->Arg(215)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The most memory a headless run of a few autoplayed levels takes.
void BM_HeadlessPeakMemory(benchmark::State& state) {
    const std::string data = FreshDataDir();
    long peak = 0;
    for (auto _ : state) {
        const ChildRun run = RunGame({"--headless", "--autoplay", "--levels", "3", "--frames", "20000", "--fixed-dt",
                                      "0.0166667", "--seed", "1", "--data-dir", data});
        if (run.status != 0) state.SkipWithError("the game did not exit cleanly");
        peak = std::max(peak, run.peakKilobytes);
        state.SetIterationTime(run.seconds);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_HeadlessPeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
