/*
 * Turns the command line into one run of a Program and its outcome into an exit status. Parse
 * errors, bad arguments and bad content give 2, other standard exceptions 1, and a finished run
 * the program's own status. The help and version options print and return 0 before a Program
 * exists.
 */
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include "app/CommandLine.h"
#include "app/Program.h"
#include "engine/data/ContentError.h"

namespace {
volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) { interrupted = 1; }
} // namespace

int main(int argc, char** argv) {
    CommandLine options;
    if (auto error = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), options)) {
        std::fprintf(stderr, "steelwind: %s\n%s", error->c_str(), CommandLine::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("steelwind %s\n", STEELWIND_VERSION);
        return 0;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    try {
        Program program(options);
        program.Start();
        while (program.Running()) {
            // The signal handler only sets a flag, so the frame under way finishes; Running() then
            // ends the loop and Stop() still runs.
            if (interrupted) program.RequestQuit();
            program.Frame();
        }
        program.Stop();
        return program.exitStatus();
    } catch (const BadArgument& e) {
        std::fprintf(stderr, "steelwind: %s\n", e.what());
        return 2;
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "steelwind: bad content: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "steelwind: %s\n", e.what());
        return 1;
    }
}
