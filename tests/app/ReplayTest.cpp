/*
 * Records headless runs into a file, plays that file back in a second process with another data
 * folder, and compares the saves and analytics the two leave behind. A recording must carry all
 * that shapes the run, such as step, seed, options and starting save, because the replay's command
 * line repeats none of them. The last test checks the other side: a replay that could not give the
 * same run is refused with status 2 before it writes anything.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <nlohmann/json.hpp>
#include "support/ProgramRunner.h"
#include "support/Sanitizers.h"

namespace fs = std::filesystem;

namespace {

// A run is recorded, then played back from its file alone into a fresh data folder.
class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) /
              ("replay-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Quoted(const fs::path& p) const { return ShellQuote(p.string()); }
    fs::path Recording() const { return dir / "run.json"; }
    // Leaves a save in the folder, as of a player on the third level with some coins.
    static void WriteSave(const fs::path& data) {
        fs::create_directories(data);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data / "progress.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value);"
                               "INSERT INTO prefs VALUES ('Stage', 'int', 2), ('moneys', 'int', 120),"
                               " ('nickname', 'string', 'Ann');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    // Each test has one recording and one "recorded" folder, so a second call in the same test
    // would play on from the first one's save.
    ProgramRun Record(const std::string& how) {
        return RunSteelwind("--headless --fixed-dt 0.0166667 " + how + " --record " + Quoted(Recording()) +
                            " --data-dir " + Quoted(dir / "recorded"));
    }
    // No step or seed is passed, so both have to come from the file. The "replayed" folder must
    // hold no save yet, or the program refuses the replay.
    ProgramRun Replay(const fs::path& file, const std::string& extra = "") {
        return RunSteelwind("--headless --replay " + Quoted(file) + " " + extra + " --data-dir " + Quoted(dir / "replayed"));
    }
    static std::string Lines(const fs::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The replayed run ended in the recorded one's save, with its analytics lines.
    void ExpectSameRun() {
        // Compares the stored rows and not the database files, whose bytes may differ for equal
        // contents. The analytics must match to the character.
        EXPECT_EQ(StoredRows(dir / "replayed" / "progress.db"), StoredRows(dir / "recorded" / "progress.db"));
        EXPECT_EQ(Lines(dir / "replayed" / "analytics.jsonl"), Lines(dir / "recorded" / "analytics.jsonl"));
    }

    fs::path dir;
};

TEST_F(ReplayTest, ThreeAutoplayLevelsReplayToTheSameSaveAndAnalytics) {
    SKIP_UNDER_SANITIZERS("three levels of play; the short replay below runs under the sanitizers");
    const ProgramRun recorded = Record("--autoplay --levels 3 --seed 4");
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    ASSERT_EQ(AnalyticsEvents(dir / "recorded", "level_finish").size(), 3u);
    // The books of each level, which the stage report reads from the log.
    const std::string log = Lines(dir / "recorded" / "steelwind.log");
    // Matches only classic levels that were won with no hostage lost and no revive, so a level
    // that went otherwise lowers the count checked after the loop. The groups are the stage, the
    // throws and the kills.
    const std::regex end(R"(level end: stage_(\d)_classic win \d+ s, (\d+) throws, (\d+) kills, 0 hostages lost, 0 revives)");
    int levels = 0;
    // The iterators point into `log`, which therefore has to be a named string that outlives the
    // loop.
    for (auto it = std::sregex_iterator(log.begin(), log.end(), end); it != std::sregex_iterator(); ++it, ++levels) {
        EXPECT_EQ(std::stoi((*it)[1]), levels + 1);
        EXPECT_GT(std::stoi((*it)[3]), 0);
        EXPECT_GE(std::stoi((*it)[2]), std::stoi((*it)[3])) << "every kill took a throw";
    }
    EXPECT_EQ(levels, 3) << log;
    const ProgramRun replayed = Replay(Recording(), "--levels 3");
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    ExpectSameRun();
}

// A human-paced run on a started save: the save and the throws come back with the file.
TEST_F(ReplayTest, ShortHumanPacedRunFromAStartedSaveReplaysTheSame) {
    WriteSave(dir / "recorded");
    // 1500 frames of 1/60 s are about 25 s of play.
    const ProgramRun recorded = Record("--autoplay=human --frames 1500 --seed 9 --offline --quality low");
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    const nlohmann::json file = nlohmann::json::parse(Lines(Recording()));
    EXPECT_FALSE(file["save"].empty()) << "the started save travels with the run";
    EXPECT_TRUE(file["options"]["offline"].get<bool>());
    EXPECT_EQ(file["options"]["quality"], "low") << "the save remembers it";
    ASSERT_GE(file["pointer"].size(), 6u) << "the run got to throwing";
    const ProgramRun replayed = Replay(Recording());
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    // The save was written only to the "recorded" folder, so a start on level 3 here can come from
    // nothing but the recording.
    EXPECT_EQ(AnalyticsEvents(dir / "replayed", "level_start").at(0)["level_number"], 3) << "played on from the save";
    ExpectSameRun();
}

TEST_F(ReplayTest, ReplaysThatWouldPlaySomethingElseAreRefusedWithTwo) {
    ASSERT_EQ(Record("--autoplay --frames 600 --seed 2").status, 0);
    const std::string text = Lines(Recording());
    auto variant = [&](const std::string& name, const std::string& body) {
        const fs::path file = dir / name;
        std::ofstream(file) << body;
        return file;
    };
    std::string edited = text;
    const size_t press = edited.find("\"press\",");
    ASSERT_NE(press, std::string::npos);
    // The searched text is 8 characters long, so the digit goes right after its comma. One
    // character replaces one, so the file keeps its length.
    edited.replace(press + 8, 1, "1");   // the first press lands elsewhere
    const fs::path otherContent = dir / "content";
    fs::copy(STEELWIND_CONTENT_DIR, otherContent, fs::copy_options::recursive);
    // A line break at the end leaves the parsed settings the same, yet the content must count as
    // other content.
    std::ofstream(otherContent / "Settings.json", std::ios::app) << "\n";
    WriteSave(dir / "used");

    // Each case gives a file, extra arguments and the expected message. The last two files are the
    // good recording itself, refused for its arguments, and one that does not exist.
    const struct {
        fs::path file;
        std::string extra;
        const char* said;
    } cases[] = {
        {variant("edited.json", edited), "", "was changed after it was recorded"},
        {variant("cut.json", text.substr(0, text.size() / 2)), "", "is not a replay"},
        {variant("other.json", "{\"format\": 7}"), "", "is not a replay of this program's format"},
        {Recording(), "--content " + Quoted(otherContent), "recorded with other content"},
        {Recording(), "--autoplay", "takes no --autoplay"},
        {dir / "missing.json", "", "cannot be read"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Replay(c.file, c.extra);
        EXPECT_EQ(run.status, 2) << c.said << ": " << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    // All the refused replays were given this folder, so one check after the loop covers them.
    EXPECT_FALSE(fs::exists(dir / "replayed")) << "a refused replay touched the data folder";
    // Replay() has its data folder built in, so the run over an existing save is started directly.
    const ProgramRun overSave =
        RunSteelwind("--headless --replay " + Quoted(Recording()) + " --data-dir " + Quoted(dir / "used"));
    EXPECT_EQ(overSave.status, 2) << overSave.output;
    EXPECT_NE(overSave.output.find("without a save"), std::string::npos) << overSave.output;
}

} // namespace
