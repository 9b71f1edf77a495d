/*
 * Checks how analytics events are buffered, turned into one JSON object per line and written to a
 * file. Tests with the fixture work in a temporary folder of their own, mostly through the
 * installed Services, and read the file back after a flush or a shutdown. The AnalyticsLineTest
 * cases call the conversion and the value type directly and touch no file.
 */
#include <fstream>
#include <gtest/gtest.h>
#include "engine/services/JsonlAnalytics.h"
#include "engine/services/Services.h"
#include "HeadlessConfig.h"

using namespace engine;

namespace {

// A file that cannot be opened gives an empty list, and the newline at the end of the last event
// adds no empty line.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("steelwind-analytics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Flushes append, so a file left by an earlier run would add its lines to the ones
        // compared here.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // Shutdown flushes what is still buffered, so it must come before the folder is removed.
        // Some tests have already shut down by then and do so a second time here.
        Services::Shutdown();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(AnalyticsTest, EventsBecomeJsonLinesWithParametersInTheirOrder) {
    Services::Install(Headless(dir));
    Services::analytics().LogEvent("level_start", {{"level_number", 12},
                                                   {"level_name", "stage_12_city"},
                                                   {"level_random", false},
                                                   {"game_mode", std::string("classic")},
                                                   {"continue", 0}});
    Services::analytics().LogEvent("rate_us", {{"show_reason", "new_version"}, {"rate_result", 4}});
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl")) << "nothing is written before a flush";
    Services::analytics().Flush();
    EXPECT_EQ(ReadLines(dir / "analytics.jsonl"),
              (std::vector<std::string>{
                  R"({"event":"level_start","params":{"level_number":12,"level_name":"stage_12_city","level_random":false,"game_mode":"classic","continue":0}})",
                  R"({"event":"rate_us","params":{"show_reason":"new_version","rate_result":4}})"}));
}

TEST_F(AnalyticsTest, FlushesAppendAndShutdownFlushesWhatIsLeft) {
    Services::Install(Headless(dir));
    Services::analytics().LogEvent("a", {});
    Services::analytics().Flush();
    // With nothing buffered, this flush must neither repeat "a" nor clear the file.
    Services::analytics().Flush();
    Services::analytics().LogEvent("b", {{"x", true}});
    Services::Shutdown();
    EXPECT_EQ(ReadLines(dir / "analytics.jsonl"),
              (std::vector<std::string>{R"({"event":"a","params":{}})", R"({"event":"b","params":{"x":true}})"}));
}

TEST_F(AnalyticsTest, UnwritableFileKeepsEventsForTheNextFlush) {
    // The parent folder does not exist yet and the sink does not create it, so the first flush
    // fails and the event stays buffered. Once the folder is there, the same event is written
    // exactly once.
    JsonlAnalytics sink(dir / "missing" / "analytics.jsonl");
    sink.LogEvent("a", {});
    sink.Flush();
    EXPECT_EQ(sink.bufferedCount(), 1u);
    std::filesystem::create_directories(dir / "missing");
    sink.Flush();
    EXPECT_EQ(sink.bufferedCount(), 0u);
    EXPECT_EQ(ReadLines(dir / "missing" / "analytics.jsonl").size(), 1u);
}

TEST(AnalyticsLineTest, TextIsEscapedAndBadUtf8Replaced) {
    EXPECT_EQ(JsonlAnalytics::ToJsonLine("e", {{"q", "say \"hi\"\n"}}), R"({"event":"e","params":{"q":"say \"hi\"\n"}})");
    // The byte 0xff never occurs in valid UTF-8. The test asks only that a string value still
    // comes out, not which replacement it holds.
    const std::string line = JsonlAnalytics::ToJsonLine("e", {{"bad", std::string("\xff")}});
    EXPECT_NE(line.find("\"bad\":\""), std::string::npos);
}

TEST(AnalyticsLineTest, ValuesKeepTheirKinds) {
    // In C++ a string literal converts to bool by a built-in conversion, which overloads prefer to
    // std::string, so text could easily end up as a flag.
    const AnalyticsValue text = "1";
    const AnalyticsValue number = 1;
    const AnalyticsValue flag = true;
    EXPECT_TRUE(text.isString());
    EXPECT_TRUE(number.isInt());
    EXPECT_TRUE(flag.isBool());
    EXPECT_NE(text, number);
}

// Without a data dir nothing is written, not even beside the program.
TEST_F(AnalyticsTest, WithoutADataDirNothingIsWritten) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    // A relative path would now land in the empty test folder, where the last check would see it.
    // The working directory belongs to the whole process, so it is put back after Shutdown, the
    // last chance to write.
    std::filesystem::current_path(dir);
    Services::Install(Headless());
    Services::analytics().LogEvent("a", {{"x", 1}});
    Services::analytics().Flush();
    Services::Shutdown();
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

} // namespace
