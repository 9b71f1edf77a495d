#include "game/ui/GameScreensTest.h"

#include <filesystem>
#include "engine/render/Image.h"
#include "game/meta/UIChest.h"
#include "game/meta/UIChestRoom.h"
#include "game/meta/UIExposedGift.h"
#include "game/meta/UISkinProgress.h"
#include "game/ui/UIFinish.h"

using namespace engine;

namespace {

// The skin-progress bar, the gift and the chest room drawn offscreen at 540 × 960, kept as PNG
// files in the build folder (screenshots/) and checked for the colours they should show. The
// frames before are played headless, which keeps the test fast.
class MetaScreenshotTest : public GameScreensTest {
protected:
    // Draws the next frames offscreen and keeps the last one.
    void Keep(const std::string& name) {
        std::string error;
        if (!DrawOffscreen(error)) GTEST_SKIP() << "no GL context here: " << error;
        Frames(2);
        const auto folder = std::filesystem::path(STEELWIND_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(RenderServer::SaveScreenshot(folder / (name + ".png"), &error)) << error;
        ASSERT_TRUE(RenderServer::device()->ReadPixels(frame));
        RenderServer::Install(CreateHeadlessRenderDevice({540, 960}));
    }
    Rgb At(const Component* element, glm::vec2 fraction) const { return ColourAt(frame, element, fraction); }
    static UIFinish* finish() { return UIManager::instance->finishModule.get(); }

    Image frame;
};

TEST_F(MetaScreenshotTest, TheWinPanelsBarFillsGreenTowardsTheNextSkin) {
    WinLevel(4);
    Wait(2.4);
    Keep("skin_progress");
    const UISkinProgress* bar = finish()->skinProgress.get();
    const Rgb filled = At(bar->itemFill.get(), {0.2f, 0.5f});
    EXPECT_GT(filled.g, filled.r + 40) << "the filled part is green";
    const Rgb rest = At(bar->itemFill.get(), {0.95f, 0.5f});
    EXPECT_LT(rest.g, 80) << "the last fifth is still empty";
}

TEST_F(MetaScreenshotTest, TheGiftShowsTheSkinAboveItsPresent) {
    WinLevel(5);
    const UIExposedGift* gift = finish()->skinScreen.get();
    ASSERT_TRUE(RunUntil([gift] { return gift->gameObject()->activeSelf(); }, 3.0));
    Wait(1.0);
    Keep("gift");
    const Rgb take = At(gift->MainButton(), {0.8f, 0.5f});
    EXPECT_GT(take.g, take.r + 40) << "the green video button";
}

TEST_F(MetaScreenshotTest, TheChestRoomShowsItsOpenedChests) {
    WinLevel(4);
    finish()->gameObject()->SetActive(false);   // as after the win panel of a league's last key
    UIChestRoom* room = finish()->chestRoom.get();
    room->gameObject()->SetActive(true);
    ASSERT_TRUE(RunUntil([room] { return room->ready; }, 2.0));
    Wait(0.5);
    const UIChest* closed = room->chests[8].get();
    for (int chest : {0, 4}) {
        Tap(room->chests[static_cast<size_t>(chest)]->button.get());
        Wait(0.3);
    }
    Wait(1.9);
    Keep("chest_room");
    const Rgb wood = At(closed->chest.get(), {0.5f, 0.25f});
    EXPECT_GT(wood.r, wood.b + 40) << "a closed chest's brown wood";
    // The currency display fades in over the room: the title stays below it.
    const Rect title = room->transform()->Find("Room/Title")->GetComponent<RectTransform>()->screenRect();
    const Rect rubies = UIManager::instance->moneyText->transform()->Find("Rubies")->GetComponent<RectTransform>()->screenRect();
    EXPECT_LE(title.max().y, rubies.min().y) << "the title under the ruby counter";
    Tap(room->chests[2]->button.get());
    Wait(1.6);
    Keep("chest_room_prize");
}

} // namespace
