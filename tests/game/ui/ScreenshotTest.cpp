#include "GameScreensTest.h"

#include <cstdint>
#include <vector>
#include "engine/render/Image.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIServer.h"
#include "game/level/Level.h"
#include "game/ui/UIFinish.h"
#include "game/ui/UIGame.h"

using namespace engine;

namespace {

// The four screens a player meets, drawn offscreen at 540 × 960 and kept as PNG files in the build
// folder (screenshots/), each checked for the colours its controls should show.
class ScreenshotTest : public GameScreensTest {
protected:
    void SetUp() override {
        GameScreensTest::SetUp();
        std::string error;
        if (!DrawOffscreen(error, shape())) GTEST_SKIP() << "no GL context here: " << error;
        PlayUndrawn(shape());
    }
    virtual glm::ivec2 shape() const { return {540, 960}; }
    // Draws the next frames, saves the last under `name` and keeps it for the colour checks.
    void Keep(const std::string& name) {
        DrawFramesOffscreen(shape());
        const auto folder = std::filesystem::path(STEELWIND_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        std::string error;
        ASSERT_TRUE(RenderServer::SaveScreenshot(folder / (name + ".png"), &error)) << error;
        ASSERT_TRUE(RenderServer::device()->ReadPixels(frame));
        PlayUndrawn(shape());
    }
    Rgb At(const Component* element, glm::vec2 fraction) const { return ColourAt(frame, element, fraction); }
    static UIManager* ui() { return UIManager::instance.get(); }
    void StartLevel() {
        LoadGame();
        ASSERT_TRUE(WaitForClearView());
        Tap(ui()->startButton.get());
    }

    Image frame;
};

// The start menu and the HUD on a phone (9:16), a tall phone (9:19.5) and a tablet (3:4).
class PhoneShapeTest : public ScreenshotTest, public testing::WithParamInterface<glm::ivec2> {
protected:
    glm::ivec2 shape() const override { return GetParam(); }
    std::string Named(const std::string& screen) const {
        return screen + "_" + std::to_string(GetParam().x) + "x" + std::to_string(GetParam().y);
    }

    // Every graphic a player can see, on every canvas, lies wholly inside the frame.
    static void ExpectEverythingInsideTheFrame() {
        const glm::vec2 size = Canvas::screenSize();
        constexpr float kSlack = 0.5f;   // px, rounding of the layout
        for (Canvas* canvas : UIServer::RootCanvases()) {
            std::vector<Graphic*> graphics;
            canvas->GetComponentsInChildren(graphics);
            for (const Graphic* g : graphics) {
                if (!g->enabled() || VisibleAlpha(g) < 0.01f) continue;
                const Rect r = g->rectTransform()->screenRect();
                EXPECT_TRUE(r.x >= -kSlack && r.y >= -kSlack && r.x + r.width <= size.x + kSlack &&
                            r.y + r.height <= size.y + kSlack)
                    << g->gameObject()->name << " at (" << r.x << ", " << r.y << ") " << r.width << " × " << r.height
                    << " leaves the " << size.x << " × " << size.y << " frame";
            }
        }
    }
    // A control anchored to a point of the screen (a corner, an edge) sits at its authored offset
    // from that point, scaled: the extra room of a wider or taller screen never moves it inwards.
    static void ExpectAnchoredToTheScreen(const Component* control) {
        const auto* rt = control->GetComponent<RectTransform>();
        ASSERT_EQ(rt->anchorMin, rt->anchorMax) << control->gameObject()->name << " is anchored to a point";
        const float scale = control->GetComponentInParent<Canvas>()->scaleFactor();
        const glm::vec2 expected = rt->anchorMin * Canvas::screenSize() + rt->offsetMin() * scale;
        const Rect r = rt->screenRect();
        EXPECT_NEAR(r.x, expected.x, 1.0f) << control->gameObject()->name;
        EXPECT_NEAR(r.y, expected.y, 1.0f) << control->gameObject()->name;
    }
    // The graphic's alpha as drawn: its colour's, faded by every group above it.
    static float VisibleAlpha(const Graphic* g) {
        float alpha = g->color.a;
        for (const Transform* t = g->transform(); t; t = t->parent())
            if (const auto* group = t->gameObject()->GetComponent<CanvasGroup>()) alpha *= group->alpha;
        return alpha;
    }
};

TEST_P(PhoneShapeTest, StartMenuAndHud) {
    LoadGame();
    ASSERT_TRUE(WaitForClearView());
    RunUntil([] { return false; }, 0.3);
    Keep(Named("start_menu"));
    ASSERT_EQ(glm::ivec2(frame.width, frame.height), GetParam());
    ExpectEverythingInsideTheFrame();
    ExpectAnchoredToTheScreen(ui()->settingsButton.get());
    ExpectAnchoredToTheScreen(ui()->coinsIcon->transform()->parent());   // the coin counter, top right
    const Rgb coin = At(ui()->coinsIcon.get(), {0.5f, 0.9f});
    EXPECT_GT(coin.r, 200);
    EXPECT_GT(coin.g, 130);
    EXPECT_LT(coin.b, 100) << "a gold coin by the coin count";

    Tap(ui()->startButton.get());
    RunUntil([] { return false; }, 1.5);
    Keep(Named("hud"));
    ExpectEverythingInsideTheFrame();
    ExpectAnchoredToTheScreen(ui()->gameModule->pauseButton.get());
    const Rgb badge = At(ui()->gameModule->progressLevelText.get(), {0.15f, 0.5f});
    EXPECT_GT(badge.b, 200);
    EXPECT_LT(badge.r, 120) << "the blue level badge of the HUD";
}

INSTANTIATE_TEST_SUITE_P(Shapes, PhoneShapeTest,
                         testing::Values(glm::ivec2(540, 960), glm::ivec2(540, 1170), glm::ivec2(768, 1024)),
                         [](const testing::TestParamInfo<glm::ivec2>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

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
    const Rgb revive = At(ui()->finishModule->ReviveControl(), {0.9f, 0.5f});
    EXPECT_GT(revive.g, revive.r + 60) << "and the green revive button, while the level's revive is unused";
}

} // namespace
