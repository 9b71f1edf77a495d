/*
 * Checks that the saved progress survives a game killed without warning. The test starts the real
 * program as a child process, follows its log through a pipe, and copies the store each time the
 * log reports a save. After the kill it opens the store through Prefs in its own process and
 * compares it with the last copy. The child has to be dead and reaped before that open, so that
 * nothing else is still writing.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include "engine/store/Prefs.h"
#include "support/Sanitizers.h"

namespace fs = std::filesystem;

namespace {

using Snapshot = std::map<std::string, std::string>;   // key → kind:value

// Reads the store as another process sees it while the game runs (SQLite's own locking).
Snapshot ReadStore(const fs::path& db) {
    Snapshot out;
    sqlite3* handle = nullptr;
    // Opening read-only never creates the file, so before the first save the result is an empty
    // snapshot.
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                auto text = [&](int col) {
                    const auto* t = sqlite3_column_text(st, col);
                    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
                };
                out[text(0)] = text(1) + ":" + text(2);
            }
        }
        // The statement has to be finalized before the close, or SQLite refuses to close the
        // connection. Both calls accept null, which covers a failed prepare or open.
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return out;
}

// A game run whose development log arrives line by line on a pipe, until it is killed.
class GameProcess {
public:
    explicit GameProcess(const fs::path& dataDir, int seed) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The child's stderr becomes the pipe and its stdout is discarded, so the parent reads
            // nothing but stderr lines.
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), 1);
            const std::string seedText = std::to_string(seed);
            execl(STEELWIND_BINARY_DIR "/steelwind", "steelwind", "--headless", "--autoplay", "--frames", "30000", "--fixed-dt", "0.0166667",
                  "--seed", seedText.c_str(), "--log-level", "debug", "--data-dir", dataDir.c_str(), nullptr);
            // Reached only when execl fails; _exit skips the exit handlers and stream buffers
            // copied from the test process.
            _exit(127);
        }
        // While the parent held this write end open, reading would never reach end of file after
        // the child's death.
        close(fds[1]);
        log_ = fdopen(fds[0], "r");
    }
    ~GameProcess() {
        Kill();
        if (log_) std::fclose(log_);
    }
    // The next line of the log; false once the game has gone.
    bool NextLine(std::string& line) {
        line.clear();
        if (!log_) return false;
        // Blocks until the child writes or goes. A last line cut off by the kill is still
        // returned, and an empty line in the log counts as a line.
        for (int c; (c = std::fgetc(log_)) != EOF;) {
            if (c == '\n') return true;
            line += static_cast<char>(c);
        }
        return !line.empty();
    }
    // May be called again, as the destructor does: pid_ is -1 after the first call. The guard
    // matters because kill with -1 would signal every process the user may signal.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    FILE* log_ = nullptr;
};

// Turns a stored "int:3" into 3; a missing key or another kind counts as 0, the lowest progress.
int IntValue(const Snapshot& s, const std::string& key) {
    auto it = s.find(key);
    if (it == s.end() || it->second.rfind("int:", 0) != 0) return 0;
    return std::stoi(it->second.substr(4));
}

// Kills the game at chosen moments of an autoplay run, 20 times, and checks each time that the
// save opens as it is and holds the last completed save's values or later ones.
TEST(FaultTest, KilledAtAnyMomentTheSaveHoldsTheLastCompletedOne) {
    SKIP_UNDER_SANITIZERS("the store's crash safety does not depend on the build");
    // The fixed seed repeats the same kill points on every run.
    std::mt19937 rng(20261222);
    const fs::path root = fs::path(testing::TempDir()) / ("faults-" + std::to_string(::getpid()));
    for (int round = 0; round < 20; ++round) {
        // Five directories serve four rounds each: rounds 0, 5, 10 and 15 share directory 0.
        const fs::path data = root / std::to_string(round % 5);   // runs continue earlier saves
        fs::create_directories(data);
        const fs::path db = data / "progress.db";
        const int savesBeforeKill = std::uniform_int_distribution<int>(0, 2)(rng);
        const int linesAfter = std::uniform_int_distribution<int>(0, 25)(rng);
        Snapshot lastSave = ReadStore(db);
        {
            GameProcess game(data, round);
            std::string line;
            int saves = 0, after = 0;
            while (game.NextLine(line)) {
                if (line.find("Prefs: saved") != std::string::npos) {
                    lastSave = ReadStore(db);
                    ++saves;
                }
                // With savesBeforeKill 1 and linesAfter 3, the line of the first save raises after
                // to 1, the next two raise it to 3, and the third line after the save breaks the
                // loop. With 0 saves the count starts at the first log line.
                if (saves >= savesBeforeKill && after++ >= linesAfter) break;
            }
            game.Kill();
        }
        ASSERT_TRUE(engine::Prefs::Open(db)) << "round " << round;
        for (int n = 1; n < 4; ++n)
            EXPECT_FALSE(fs::exists(data / ("progress.db.corrupt-" + std::to_string(n)))) << "round " << round;
        for (const auto& [key, value] : lastSave) EXPECT_TRUE(engine::Prefs::HasKey(key)) << key << " round " << round;
        // At least, not equal: the game keeps running between the last snapshot and the kill and
        // may have saved again.
        EXPECT_GE(engine::Prefs::GetInt("Stage"), IntValue(lastSave, "Stage")) << "round " << round;
        EXPECT_GE(engine::Prefs::GetInt("TotalLevelsStarted"), IntValue(lastSave, "TotalLevelsStarted"))
            << "round " << round;
        engine::Prefs::Close();
    }
    fs::remove_all(root);
}

} // namespace
