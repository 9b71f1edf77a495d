#include "GameScreensTest.h"

#include <cstdint>
#include "engine/render/Image.h"
#include "game/level/Level.h"
#include "game/ui/UIFinish.h"
#include "game/ui/UIGame.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};

// The four screens a player meets, drawn offscreen at 540 × 960 and kept as PNG files in the build
// folder (screenshots/), each checked for the colours its controls should show.
class ScreenshotTest : public GameScreensTest {
protected:
    void SetUp() override {
        GameScreensTest::SetUp();
        std::string error;
        if (!DrawOffscreen(error)) GTEST_SKIP() << "no GL context here: " << error;
    }
    // Saves the last frame under `name` and keeps it for the colour checks.
    void Keep(const std::string& name) {
        const auto folder = std::filesystem::path(STEELWIND_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        std::string error;
        ASSERT_TRUE(RenderServer::SaveScreenshot(folder / (name + ".png"), &error)) << error;
        ASSERT_TRUE(RenderServer::device()->ReadPixels(frame));
    }
    // The colour at a fraction of an element's screen rectangle (from its bottom-left corner).
    Rgb At(const Component* element, glm::vec2 fraction) const {
        const Rect r = element->GetComponent<RectTransform>()->screenRect();
        const int x = static_cast<int>(r.x + r.width * fraction.x);
        const int y = frame.height - 1 - static_cast<int>(r.y + r.height * fraction.y);
        const uint32_t p = frame.GetPixel(x, y);
        return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff)};
    }
    static UIManager* ui() { return UIManager::instance.get(); }
    void StartLevel() {
        LoadGame();
        ASSERT_TRUE(WaitForClearView());
        Tap(ui()->startButton.get());
    }

    Image frame;
};

TEST_F(ScreenshotTest, StartMenuAndHud) {
    LoadGame();
    ASSERT_TRUE(WaitForClearView());
    RunUntil([] { return false; }, 0.3);
    Keep("start_menu");
    const Rgb coin = At(ui()->coinsIcon.get(), {0.5f, 0.9f});
    EXPECT_GT(coin.r, 200);
    EXPECT_GT(coin.g, 130);
    EXPECT_LT(coin.b, 100) << "a gold coin by the coin count";

    Tap(ui()->startButton.get());
    RunUntil([] { return false; }, 1.5);
    Keep("hud");
    const Rgb badge = At(ui()->gameModule->progressLevelText.get(), {0.15f, 0.5f});
    EXPECT_GT(badge.b, 200);
    EXPECT_LT(badge.r, 120) << "the blue level badge of the HUD";
}

TEST_F(ScreenshotTest, WinPanel) {
    StartLevel();
    for (int kill = 0; kill < 3; ++kill) Level::instance->CountEnemyKill();
    User::instance->Finish(true);
    RunUntil([] { return false; }, 2.0);
    Keep("win_panel");
    const Rgb next = At(ui()->finishModule->winButton.get(), {0.9f, 0.5f});
    EXPECT_GT(next.g, next.r + 60);
    EXPECT_GT(next.g, next.b + 60) << "the green next button";
}

TEST_F(ScreenshotTest, FailPanel) {
    StartLevel();
    User::instance->Fail(false);
    RunUntil([] { return false; }, 1.0);
    Keep("fail_panel");
    const Rgb retry = At(ui()->finishModule->loseButton.get(), {0.9f, 0.5f});
    EXPECT_GT(retry.r, retry.g + 40);
    EXPECT_GT(retry.g, retry.b + 40) << "the orange retry button";
}

} // namespace
