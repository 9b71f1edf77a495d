/*
 * Installs the built game into an empty prefix through CMake, starts the installed program from an
 * unrelated folder, and reads its log and analytics to see that it found its own content and won a
 * level. Each stage needs the one before it: the run needs a finished install, and the data folder
 * is read only after the run has exited with 0.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include "support/ProgramRunner.h"
#include "support/Sanitizers.h"

namespace fs = std::filesystem;

namespace {

// The game installed into a prefix, as a player gets it, played from a folder of its own.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_UNDER_SANITIZERS("the install layout does not depend on the build; the release build checks it");
        // The process id keeps runs at the same time apart. Ids come round again, so a folder left
        // under the same name is removed first.
        dir = fs::path(testing::TempDir()) / ("install-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "elsewhere");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(InstallTest, InstalledGameWinsALevelFromAnotherFolder) {
    const fs::path prefix = dir / "prefix";
    const ProgramRun install = RunShell(ShellQuote(STEELWIND_CMAKE) + " --install " + ShellQuote(STEELWIND_BINARY_DIR) +
                                     " --prefix " + ShellQuote(prefix.string()));
    ASSERT_EQ(install.status, 0) << install.output;
    const fs::path content = prefix / "share" / "steelwind" / "content";
    EXPECT_TRUE(fs::is_regular_file(content / "sounds" / "manifest.txt")) << "the synthesised clips are installed";
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "applications" / "steelwind.desktop"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "icons" / "hicolor" / "256x256" / "apps" / "steelwind.png"));

    const fs::path data = dir / "data";
    // The working folder is empty, so a content path relative to it would find nothing. The fixed
    // seed and step keep the played level the same between runs.
    const ProgramRun run = RunShell("cd " + ShellQuote((dir / "elsewhere").string()) + " && " +
                                 ShellQuote((prefix / "bin" / "steelwind").string()) +
                                 " --headless --autoplay --levels 1 --fixed-dt 0.0166667 --seed 1 --data-dir " +
                                 ShellQuote(data.string()));
    ASSERT_EQ(run.status, 0) << run.output;

    std::ifstream log(data / "steelwind.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // canonical() resolves links in the temporary folder's path, to match the path the program
    // logs.
    EXPECT_NE(text.find("content from " + fs::canonical(content).string()), std::string::npos) << text;
    EXPECT_EQ(text.find("audio: no clip"), std::string::npos) << "every clip is found in the installed content";
    const auto finishes = AnalyticsEvents(data, "level_finish");
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(finishes.size(), 1u) << run.output;
    EXPECT_EQ(finishes[0]["result"], "win") << finishes[0].dump();
}

} // namespace
