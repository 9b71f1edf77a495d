/*
 * Runs the real Game scene on an empty store file, quits without any input and checks what was
 * saved. The file is closed and opened again before the checks, so the values come from disk and
 * not from memory.
 */
#include <filesystem>
#include <unistd.h>
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/store/Prefs.h"
#include "game/session/SessionFixture.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

// The program's start and stop around the real Game scene, on a store file of its own.
class FreshRunTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The process number keeps test processes that run at the same time out of each other's
        // folder. Leftovers under the same number are removed first.
        dir = fs::temp_directory_path() / ("steelwind-fresh-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        engine::ContentLoader::Install();
    }
    void TearDown() override {
        // The store is closed before its folder is deleted, so that no open file is left inside.
        Prefs::Close();
        Prefs::DeleteAll();
        fs::remove_all(dir);
        SessionTest::TearDown();
    }
    fs::path dir;
};

TEST_F(FreshRunTest, QuittingAnUntouchedFirstLevelStoresTheProgressDefaults) {
    ASSERT_TRUE(Prefs::Open(dir / "progress.db"));
    engine::SceneManager::LoadSceneNow(engine::SceneManager::BuildIndexOf("Game"));
    // 300 steps of 0.02 s let the scene run for 6 s of game time before the quit.
    Frames(300, 0.02f);
    engine::Engine::SendApplicationQuit();
    Prefs::Close();

    ASSERT_TRUE(Prefs::Open(dir / "progress.db"));
    // The default of -100 is a value the game does not store here. -1 would not do, because
    // lastLevelNumber really holds it.
    EXPECT_EQ(Prefs::GetInt("moneys", -100), 50);
    EXPECT_EQ(Prefs::GetInt("secondoryMoneys", -100), 0);
    EXPECT_EQ(Prefs::GetInt("Keys", -100), 0);
    EXPECT_EQ(Prefs::GetInt("Stage", -100), 0);
    EXPECT_EQ(Prefs::GetString("nickname"), "Player");
    EXPECT_EQ(Prefs::GetInt("TotalLevelsStarted", -100), 0);
    EXPECT_EQ(Prefs::GetInt("knife", -100), 0);
    EXPECT_EQ(Prefs::GetInt("lastLevelNumber", -100), -1);
    EXPECT_FALSE(Prefs::GetString("previous_time").empty());
}

} // namespace
