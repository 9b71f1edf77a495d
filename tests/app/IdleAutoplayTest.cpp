#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/store/Prefs.h"
#include "support/ProgramRunner.h"

namespace fs = std::filesystem;

namespace {

// The autoplay that starts levels but never throws: the enemies of the first stage walk up to the
// fighter and kill it, so the level is lost and the same stage comes back.
class IdleAutoplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("idle-autoplay-" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override {
        engine::Prefs::Close();
        fs::remove_all(dir);
    }

    // One level, headless, idle; the exit status. A frame cap keeps a level that never ends finite.
    int RunOneLevel() {
        const ProgramRun run = RunSteelwind("--headless --autoplay=idle --levels 1 --frames 20000 --fixed-dt 0.0166667"
                                            " --data-dir " + ShellQuote(dir.string()));
        output += run.output;
        return run.status;
    }
    std::vector<nlohmann::json> Finishes() const { return AnalyticsEvents(dir, "level_finish"); }
    int Stored(const char* key) {
        engine::Prefs::Open(dir / "progress.db");
        const int value = engine::Prefs::GetInt(key, -1);
        engine::Prefs::Close();
        return value;
    }

    fs::path dir;
    std::string output;
};

TEST_F(IdleAutoplayTest, AnUntouchedFirstLevelIsLostAndReplayedOnTheSameStage) {
    ASSERT_EQ(RunOneLevel(), 0) << output;
    auto finishes = Finishes();
    ASSERT_EQ(finishes.size(), 1u) << "the level ended\n" << output;
    EXPECT_EQ(finishes[0]["result"], "lose");
    EXPECT_LT(finishes[0]["progress"].get<int>(), 100);
    EXPECT_EQ(Stored("Stage"), 0);

    ASSERT_EQ(RunOneLevel(), 0) << output;
    finishes = Finishes();
    ASSERT_EQ(finishes.size(), 2u) << output;
    EXPECT_EQ(finishes[1]["result"], "lose");
    EXPECT_EQ(finishes[1]["level_name"], finishes[0]["level_name"]) << "the same stage again";
    EXPECT_EQ(Stored("Stage"), 0);
    EXPECT_EQ(Stored("TotalLevelsStarted"), 2);
}

} // namespace
