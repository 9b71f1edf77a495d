/*
 * Starts the real program as a separate process and judges it from outside, by its exit status,
 * its output and what it leaves in the data folder. The tests cover refused arguments, broken
 * content, damaged or mistyped saves and the remembered quality. Each test works in a folder of
 * its own: it prepares a data folder or a damaged copy of the content there, launches the program
 * once or several times, then reads the results. Launches of one test share that data folder, so
 * their order matters wherever a later one depends on what an earlier one stored.
 */
#include <gtest/gtest.h>
#include "support/ProgramRunner.h"
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path besides the process id, since several tests can run
        // in one process or in processes side by side.
        dir = fs::path(testing::TempDir()) /
              ("program-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A copy of the project's content to break.
    fs::path CopyContent() {
        // Without an overwrite option fs::copy throws on files that are already there, so a test
        // that wants a second copy has to remove the first one.
        const fs::path copy = dir / "content";
        fs::copy(STEELWIND_CONTENT_DIR, copy, fs::copy_options::recursive);
        return copy;
    }
    // Quoted for the shell, ready to be put in a command line. The fixture does not create this
    // folder, which lets tests see whether the program did.
    std::string Data() const { return ShellQuote((dir / "data").string()); }

    fs::path dir;
};

TEST_F(ProgramTest, HeadlessRunCreatesTheStore) {
    // 120 frames of 0.02 s are 2.4 s of game time, after which the program ends by itself.
    const ProgramRun run = RunSteelwind("--headless --frames 120 --fixed-dt 0.02 --data-dir " + Data());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.db"));
    EXPECT_TRUE(fs::exists(dir / "data" / "steelwind.log"));
}

TEST_F(ProgramTest, BadArgumentsExitWithTwo) {
    // Each pair holds the arguments and a part of the message they must bring. Several values sit
    // just past a limit: 2147483648 is one more than a 32-bit int holds, while 2147483641 would
    // still fit one and is refused by the level's own lower limit. 1e400 is beyond even a double.
    const std::pair<const char*, const char*> cases[] = {
        {"--bogus", "unknown argument"},
        {"--frames", "needs a positive number"},
        {"--frames -3", "-3 is too small"},
        {"--frames 99999999999999999999", "99999999999999999999 is too large"},
        {"--levels 2147483648", "2147483648 is too large"},
        {"--fixed-dt zero", "'zero' is not a number"},
        {"--fixed-dt 1e-300", "1e-300 is too small"},   // a float step of 0: the game would never end
        {"--fixed-dt 1e400", "1e400 is too large"},
        {"--size 10", "needs a size WxH"},
        {"--size 540x99999999999", "99999999999 is too large"},
        {"--autoplay=fast", "unknown autoplay mode"},
        {"--level 0", "0 is too small"},
        {"--level 2147483641", "2147483641 is too large"},   // past what a save holds
        {"--seed -1", "-1 is too small"},
        {"--log-level loud", "needs debug, info"},
        {"--ads loud", "needs watch, skip"},
        {"--quality ultra", "needs low or high"},
        {"--content /nonexistent/content", "there is none at /nonexistent/content"},
        {"--screenshot /nonexistent/shot.png", "there is no folder /nonexistent"},
        {"--record /nonexistent/run.json", "there is no folder /nonexistent"},
        {"--replay run.json --record again.json", "separate runs"},
    };
    for (const auto& [args, said] : cases) {
        // The tested arguments come first, so the bare "--frames" is followed by "--headless",
        // which must not be taken for its number.
        const ProgramRun run = RunSteelwind(std::string(args) + " --headless --data-dir " + Data());
        EXPECT_EQ(run.status, 2) << args << ": " << run.output;
        EXPECT_NE(run.output.find(said), std::string::npos) << args << ": " << run.output;
        EXPECT_NE(run.output.find("usage:"), std::string::npos) << args;
    }
    // All the cases above named this same folder, so one check after the loop covers them all. The
    // two launches below pass no data folder.
    EXPECT_FALSE(fs::exists(dir / "data")) << "a refused command line touched the data folder";
    EXPECT_EQ(RunSteelwind("--help").status, 0);
    EXPECT_NE(RunSteelwind("--version").output.find("steelwind"), std::string::npos);
}

TEST_F(ProgramTest, CutOffSceneExitsWithTwoNamingTheFile) {
    const fs::path content = CopyContent();
    const fs::path scene = content / "scenes" / "Game.json";
    const auto size = fs::file_size(scene);
    // Half of the file leaves its JSON unclosed, so parsing must fail before any scene can be
    // built.
    fs::resize_file(scene, size / 2);
    const ProgramRun run = RunSteelwind("--headless --frames 60 --fixed-dt 0.02 --content " + ShellQuote(content.string()) + " --data-dir " + Data());
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("Game.json"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, BrokenStageTemplatesExitWithTwoNamingFileAndField) {
    const fs::path content = CopyContent();
    const fs::path stage = content / "Resources" / "Stages" / "Stage 1.json";
    std::ifstream in(stage);
    // The whole original text is kept, because both ways of breaking the file below start from it
    // and not from each other.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string args = "--headless --frames 250 --fixed-dt 0.02 --content " + ShellQuote(content.string()) + " --data-dir " + Data();

    // The temporary stream closes at the end of the statement, so the cut text is on disk before
    // the program starts.
    std::ofstream(stage, std::ios::trunc) << text.substr(0, text.size() / 3);
    ProgramRun run = RunSteelwind(args);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("Stage 1.json"), std::string::npos) << run.output;

    std::string unknown = text;
    // The searched text is 15 characters long, quotes, colon and space included. If the template
    // no longer holds it, replace() throws on npos and the test fails instead of running with
    // unbroken content.
    unknown.replace(unknown.find("\"type\": \"Stage\""), 15, "\"type\": \"Stadium\"");
    std::ofstream(stage, std::ios::trunc) << unknown;
    run = RunSteelwind(args);
    // This file is valid JSON again, so the refusal has to come from the unknown type, and the
    // message must name the file, the value and the field.
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("Stage 1.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Stadium"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("field 'type'"), std::string::npos) << run.output;
}

// Content the game cannot play exits with 2 at the start, naming the file and the entry, instead of
// running on without a stage or without text.
TEST_F(ProgramTest, UnplayableContentExitsWithTwoNamingTheFileAndEntry) {
    // One way to break the content. `edit` is a plain function pointer, so the lambdas given for
    // it cannot capture anything; `said` lists the parts that must all appear in the output.
    struct Case {
        const char* what;
        void (*edit)(const fs::path& content);
        std::vector<std::string> said;
    };
    // Replaces the first match of `from` in a file. When there is none, the assertion fails the
    // test and leaves this lambda before the file is rewritten, so a case that no longer fits the
    // content is noticed.
    auto edit = [](const fs::path& file, const std::string& from, const std::string& to) {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(file, std::ios::trunc) << text;
    };
    // A static can be used in a lambda without capturing it. This lets the lambdas below call the
    // helper and still convert to the function pointer in Case.
    static decltype(edit) change = edit;
    // Indexes in the expected messages count from 0, so the pack's third stage, "Stage 3.json", is
    // stageData[2].
    const Case cases[] = {
        {"a catalogue naming a missing stage",
         [](const fs::path& c) { change(c / "Resources/Catalogue/StageManager.json", "Stages/Stage 3.json", "Stages/Stage 300.json"); },
         {"Catalogue/StageManager.json", "stagesPacks[0].stageData[2].path", "Stage 300"}},
        {"a catalogue without packs",
         [](const fs::path& c) {
             // The new catalogue is well-formed JSON with an empty pack list, so it passes the
             // parser and must be refused for what it says.
             std::ofstream(c / "Resources/Catalogue/StageManager.json", std::ios::trunc)
                 << R"({"name": "StageManager", "components": [{"type": "StageManager", "stagesPacks": []}]})";
         },
         {"Catalogue/StageManager.json", "stagesPacks", "no stage packs"}},
        {"an empty pack",
         [](const fs::path& c) {
             // Here there is one pack, which holds no stages. The message must point at the pack
             // by its index and not at the whole list.
             std::ofstream(c / "Resources/Catalogue/StageManager.json", std::ios::trunc)
                 << R"({"name": "StageManager", "components": [{"type": "StageManager", "stagesPacks": [{"stageData": []}]}]})";
         },
         {"stagesPacks[0].stageData", "no stages"}},
        {"a stage template that includes itself",
         [](const fs::path& c) { change(c / "Resources/Stages/Stage 1.json", "\"name\"", "\"template\": \"Stages/Stage 1\", \"name\""); },
         {"Stage 1.json", "includes itself"}},
        {"a league bar without league pictures",
         [](const fs::path& c) {
             // The searched text includes the line breaks and indentation of Game.json, so
             // reformatting that file makes this case fail in the helper. All six entries go,
             // leaving an empty list.
             change(c / "scenes/Game.json",
                    "\"Leagues/Classic\",\n            \"Leagues/City\",\n            \"Leagues/Beach\",\n"
                    "            \"Leagues/Moon\",\n            \"Leagues/Volcano\",\n            \"Leagues/Castle\"",
                    "");
         },
         {"Game.json", "LeaguesBar", "stageSkins", "no league pictures"}},
        {"a catalogue with fewer packs than leagues",
         [](const fs::path& c) {
             // One pack with one stage that does exist, so the only thing wrong is the count: 1
             // pack against 6 leagues.
             std::ofstream(c / "Resources/Catalogue/StageManager.json", std::ios::trunc)
                 << R"({"name": "StageManager", "components": [{"type": "StageManager", "stagesPacks": [)"
                    R"({"stageData": [{"stageNumber": 1, "path": "Resources/Stages/Stage 1.json"}]}]}]})";
         },
         {"stage catalogue", "1 stage packs for 6 leagues"}},
        {"a stage piece without a material for the last league",
         [](const fs::path& c) {
             // The comma before the entry is removed with it, which keeps the JSON valid. The 6
             // leagues count from 0, so locationType 5 is the last. The error is expected under
             // the stage that uses the piece, Stage 1.json, although Platform.json is the file
             // edited.
             change(c / "Resources/Pieces/Platform.json",
                    ",\n        {\n         \"locationType\": 5,\n         \"defaultMaterial\": \"Stage/Platform\",\n"
                    "         \"newMaterial\": \"Locations/Castle/Platform\"\n        }",
                    "");
         },
         {"Stage 1.json", "Geometry/Platform 0", "Body slot 0: no material for league 5"}},
        {"an empty font",
         [](const fs::path& c) { std::ofstream(c / "fonts/DejaVuSans-Bold.ttf", std::ios::trunc); },
         {"DejaVuSans-Bold.ttf", "empty"}},
        {"a font that is not one",
         [](const fs::path& c) { std::ofstream(c / "fonts/DejaVuSans-Bold.ttf", std::ios::trunc) << std::string(4096, 'x'); },
         {"DejaVuSans-Bold.ttf", "not a font"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an unbroken copy. Otherwise the edits would pile up, and
        // CopyContent would throw on the files already there.
        fs::remove_all(dir / "content");
        const fs::path content = CopyContent();
        c.edit(content);
        // The frame limit, 3000 × 0.02 s or 60 s of game time, ends the run even if the broken
        // content is accepted; the status check then fails instead of the test hanging.
        const ProgramRun run = RunSteelwind("--headless --autoplay --frames 3000 --fixed-dt 0.02 --content " +
                                            ShellQuote(content.string()) + " --data-dir " + Data());
        EXPECT_EQ(run.status, 2) << run.output;
        for (const std::string& part : c.said) EXPECT_NE(run.output.find(part), std::string::npos) << run.output;
    }
}

TEST_F(ProgramTest, CorruptSaveIsKeptAsideAndTheGameStartsFresh) {
    // Random bytes, then a real save cut in half: both are kept aside and the game starts anew.
    fs::create_directories(dir / "data");
    const fs::path db = dir / "data" / "progress.db";
    // A fixed seed gives the same junk in each run of the test.
    std::mt19937 rng(7);
    {
        // The block closes the stream, so all the bytes are written before the program opens the
        // file.
        std::ofstream junk(db, std::ios::binary);
        // The cast keeps the low 8 bits of each number, so any byte value can occur.
        for (int i = 0; i < 8192; ++i) junk.put(static_cast<char>(rng()));
    }
    ProgramRun run = RunSteelwind("--headless --frames 250 --fixed-dt 0.02 --data-dir " + Data());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.db.corrupt-1"));
    // The full 8192 bytes show that the bad file was put aside whole and not cut or started anew.
    EXPECT_EQ(fs::file_size(dir / "data" / "progress.db.corrupt-1"), 8192u);

    ASSERT_TRUE(fs::exists(db));
    // By now the first launch has made a new save under the usual name. Half of it still begins
    // like a real database, which is a different kind of damage from random bytes.
    fs::resize_file(db, fs::file_size(db) / 2);
    run = RunSteelwind("--headless --frames 250 --fixed-dt 0.02 --data-dir " + Data());
    EXPECT_EQ(run.status, 0) << run.output;
    // The second bad save takes the next number, since the name ending in 1 is in use.
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.db.corrupt-2")) << run.output;
    // StoredRows gives the kind and the value of each key as text. A fresh start holds 50 of
    // "moneys".
    EXPECT_EQ(StoredRows(db).at("moneys"), std::make_pair(std::string("int"), std::string("50")));
}
// The quality given is stored and holds for the launches after it until another is given; a
// garbled stored one reads as high. The renderer's log line says which one it started with.
TEST_F(ProgramTest, TheQualityGivenIsRememberedForLaterLaunches) {
    const fs::path db = dir / "data" / "progress.db";
    // Runs two frames and returns the renderer's line from the log, up to the line break, or
    // "headless" when there is none. rfind takes the last such line, so an earlier one in the log
    // cannot answer for this launch. Without --headless in `args` the program opens a window.
    auto launch = [&](const std::string& args) {
        const ProgramRun run = RunSteelwind("--frames 2 --fixed-dt 0.02 --data-dir " + Data() + " " + args);
        EXPECT_EQ(run.status, 0) << args << ": " << run.output;
        std::ifstream log(dir / "data" / "steelwind.log");
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        const size_t renderer = text.rfind("renderer: ");
        return renderer == std::string::npos ? std::string("headless") : text.substr(renderer, text.find('\n', renderer) - renderer);
    };
    // The last argument 0 keeps a video driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The software GL driver keeps blocks of its own for the life of a windowed program, which the
    // leak check of sanitizer builds would report; the headless runs of other tests check ours.
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    // The launched programs inherit this variable. The setting is added after the existing ones,
    // separated by a colon, so those stay in force.
    setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);
    EXPECT_NE(launch("").find("high quality"), std::string::npos) << "high at first";
    // The returned line is not used: this launch is there to store "low", which also shows that a
    // run without a renderer remembers the quality.
    launch("--headless --quality low");
    EXPECT_EQ(StoredRows(db).at("quality"), std::make_pair(std::string("string"), std::string("low")));
    EXPECT_NE(launch("").find("low quality"), std::string::npos);
    EXPECT_NE(launch("--quality high").find("high quality"), std::string::npos);
    EXPECT_EQ(StoredRows(db).at("quality").second, "high");
    {
        // Only the value is spoiled and the row keeps its kind, so the check has to be on the word
        // itself. The block closes the database before the next launch opens it.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
        sqlite3_exec(h, "UPDATE prefs SET value = 'ultra' WHERE key = 'quality'", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    EXPECT_NE(launch("").find("high quality"), std::string::npos) << "a garbled quality reads as high";
    // Puts the earlier options back for programs started later from this process.
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
}

TEST_F(ProgramTest, ProgressOfTheWrongKindReadsAsItsDefault) {
    fs::create_directories(dir / "data");
    const fs::path db = dir / "data" / "progress.db";
    {
        // The table is made by hand before the first launch, so the program meets an existing save
        // and does not create its own.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
        // These rows hold a kind the program does not expect for the key. Some could be converted,
        // such as the string '3' for Stage or the float 1.5 for TotalLevelsStarted, but the table
        // below expects the default 0 for both, not 3 or 1.
        const char* sql =
            "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value);"
            "INSERT INTO prefs VALUES('moneys','string','lots'),('secondoryMoneys','float',2.5),"
            "('Keys','string','x'),('Stage','string','3'),('nickname','int',7),"
            "('TotalLevelsStarted','float',1.5),('knife','string',''),('lastLevelNumber','string','-'),"
            "('booster','int',4),('previous_time','int',12);";
        ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    const ProgramRun run = RunSteelwind("--headless --frames 250 --fixed-dt 0.02 --data-dir " + Data());
    ASSERT_EQ(run.status, 0) << run.output;
    const auto rows = StoredRows(db);
    // The kinds are compared too: after the run the rows must be stored in the right kind, so
    // "nickname" goes from the int 7 to the string "Player". The planted 'booster' and
    // 'previous_time' are not listed, and for them the test only asks that the run succeeds.
    const std::map<std::string, std::pair<std::string, std::string>> expected{
        {"moneys", {"int", "50"}}, {"secondoryMoneys", {"int", "0"}}, {"Keys", {"int", "0"}},
        {"Stage", {"int", "0"}}, {"nickname", {"string", "Player"}}, {"TotalLevelsStarted", {"int", "0"}},
        {"knife", {"int", "0"}}, {"lastLevelNumber", {"int", "-1"}}};
    for (const auto& [key, value] : expected) {
        // Fatal, because at() on the next line would throw for a missing key.
        ASSERT_TRUE(rows.contains(key)) << key;
        EXPECT_EQ(rows.at(key), value) << key;
    }
}

} // namespace
