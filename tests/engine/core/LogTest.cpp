#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stored strings and content go into messages as they are: every line must stay one readable line,
// and be on disk before the program ends, since a crash or a kill is when the log is read.
TEST(LogTest, EachLineReachesTheFileAtOnceAsOneEscapedLine) {
    const fs::path file = fs::path(testing::TempDir()) / ("log-" + std::to_string(getpid()) + ".log");
    fs::remove(file);
    Log::SetConsoleLevel(LogLevel::Off);
    Log::OpenFile(file);
    const std::string longName(100000, 'k');
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"nickname Ann", "nickname Ann"},
        {"nickname Plåyer ☃", "nickname Plåyer ☃"},   // text beyond ASCII is kept
        {std::string("nick\0name", 9), "nick\\x00name"},
        {"two\nlines\r\n", "two\\nlines\\x0d\\n"},
        {"tab\tand \x1b[31mred\x7f", "tab\\tand \\x1b[31mred\\x7f"},
        {"key " + longName, "key " + longName.substr(0, Log::kMaxMessage - 4) + "... (cut; 100004 bytes in all)"},
    };
    size_t lines = 0;
    for (const auto& c : cases) {
        Log::Info("{}", c.message);
        ++lines;
        const std::string written = ReadFile(file);   // before the file is closed
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), static_cast<long>(lines)) << c.shown;
        const std::string last = written.substr(written.rfind('\n', written.size() - 2) + 1);
        EXPECT_EQ(last.substr(last.find("info: ") + 6), c.shown + "\n");
    }
    Log::CloseFile();
    Log::SetConsoleLevel(LogLevel::Warning);
    fs::remove(file);
}

} // namespace
