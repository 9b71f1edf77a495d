/*
 * Plays the shop inside the loaded game scene with taps and swipes, and compares the screen with
 * the session and the knife in the fighter's hand. OpenShop is the usual way in, and stored values
 * a test depends on are written to Prefs before it or LoadGame runs. The screenshot class adds
 * drawing: frames pass undrawn until Keep draws, saves the picture and copies its pixels, which
 * Shows then examines.
 */
#include "game/ui/GameScreensTest.h"

#include <filesystem>
#include "engine/render/Image.h"
#include "engine/ui/Canvas.h"
#include "game/character/Fighter.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopSlot.h"
#include "game/meta/UIShopTab.h"
#include "game/ui/UIPerfectButton.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

namespace {

UIShop* Shop() { return UIManager::instance->shop.get(); }

// The game scene with the shop as a player meets it.
class ShopScreenTest : public GameScreensTest {
protected:
    void OpenShop() {
        LoadGame();
        ASSERT_TRUE(WaitForClearView());
        Tap(UIManager::instance->shopButton.get());
        ASSERT_TRUE(RunUntil([] { return Shop()->canvas->alpha >= 1.0f; }, 1.0)) << "the shop fades in";
        // The condition is never met, so this simply lets half a second pass; the result is
        // ignored on purpose. The same form serves as a pause in the tests below.
        RunUntil([] { return false; }, 0.5);
    }
    // Tabs and categories share their index.
    void TapTab(int category) { Tap(Shop()->tabs[static_cast<size_t>(category)]->button.get()); }
};

TEST_F(ShopScreenTest, TheShopButtonOpensTheShopAndBackReturnsToTheStartMenu) {
    OpenShop();
    EXPECT_EQ(Shop()->currentCategory, 0);
    EXPECT_EQ(Shop()->tabs.size(), Shop()->categories.size());
    EXPECT_TRUE(Shop()->toggles[1]->gameObject()->activeSelf()) << "two pages: two dots";
    EXPECT_FALSE(Shop()->toggles[2]->gameObject()->activeSelf());
    EXPECT_EQ(Shop()->priceText->text, "200") << "a fresh install's first page asks its second price";
    EXPECT_FALSE(Shop()->buyButton->button->interactable) << "50 coins buy nothing";
    TapTab(1);
    EXPECT_EQ(Shop()->currentCategory, 1);
    EXPECT_FALSE(Shop()->toggles[0]->gameObject()->activeSelf()) << "one page: no dots";
    Tap(Shop()->exitButton.get());
    EXPECT_FALSE(Shop()->gameObject()->activeSelf());
    EXPECT_TRUE(UIManager::instance->startMenu->gameObject()->activeInHierarchy());
    EXPECT_FALSE(User::instance->gameIsRunning) << "leaving the shop does not start the run";
}

// A swipe that starts on the selected skin turns the page: it is no second selection of that skin,
// which would close the shop.
TEST_F(ShopScreenTest, ASwipeFromTheSelectedSkinTurnsThePageAndKeepsTheShopOpen) {
    OpenShop();
    ASSERT_EQ(Shop()->currentPage, 0);
    const glm::vec2 centre = CentreOf(Shop()->scroll.get());
    // The drag goes a quarter of the screen width to the left, which is 135 at a width of 540.
    pointer->Drag(centre, centre - glm::vec2(0.25f * Canvas::screenSize().x, 0.0f), 8);
    // The pointer plays the drag over the following frames. The page is looked at only once the
    // pointer is idle and the pages have had half a second to settle.
    RunUntil([this] { return pointer->idle(); }, 1.0);
    RunUntil([] { return false; }, 0.5);
    EXPECT_TRUE(Shop()->gameObject()->activeSelf()) << "the swipe closed the shop";
    EXPECT_EQ(Shop()->currentPage, 1);
}

TEST_F(ShopScreenTest, ASelectedSkinIsTheKnifeOfTheNextRun) {
    Prefs::SetString("ShopData_CLASSIC", "default,Tanto,");
    Prefs::SetString("ShopData_LEGEND", "Dragon,");
    // Only the LEGEND list owns Dragon, yet it is written as the selection of each category, which
    // is how one selection shared by all of them is stored.
    for (const char* category : {"CLASSIC", "EPIC", "LEGEND"}) Prefs::SetString(std::string("SelectedShopSkin_") + category, "Dragon");
    LoadGame();
    ASSERT_TRUE(WaitForClearView());
    const WeaponHandler* hand = User::instance->fighter->weaponHandler.get();
    EXPECT_EQ(hand->shellPrefab.name, "Knives/Dragon");
    ASSERT_TRUE(hand->currentShell);
    EXPECT_EQ(hand->currentShell->name, "Dragon") << "the knife in hand";

    Tap(UIManager::instance->shopButton.get());
    RunUntil([] { return Shop()->canvas->alpha >= 1.0f; }, 1.0);
    // Tanto is in the owned list stored above, so touching its slot selects it. The slot's handler
    // is called directly, without the pointer.
    Shop()->GetItemSlot("Tanto")->OnPointerDown({});
    EXPECT_EQ(hand->currentShell->name, "Tanto") << "a selection in the shop changes the knife at once";
}

// The shop drawn offscreen at 540 × 960: two categories, a purchase under way, a video item, and
// the hand holding a bought skin, kept as PNG files in the build folder (screenshots/).
class ShopScreenshotTest : public ShopScreenTest {
protected:
    void SetUp() override {
        ShopScreenTest::SetUp();
        std::string error;
        // A machine without a GL context skips the test instead of failing it, and a skip in SetUp
        // keeps the test body from running.
        if (!DrawOffscreen(error)) GTEST_SKIP() << "no GL context here: " << error;
        PlayUndrawn();
    }
    // The file and `frame` get the same picture. Shows reads `frame`, so it tells about the last
    // Keep and not about the present screen; call Keep again after a change.
    void Keep(const std::string& name) {
        DrawFramesOffscreen();
        const auto folder = std::filesystem::path(STEELWIND_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        std::string error;
        ASSERT_TRUE(RenderServer::SaveScreenshot(folder / (name + ".png"), &error)) << error;
        ASSERT_TRUE(RenderServer::device()->ReadPixels(frame));
        PlayUndrawn();
    }
    // Whether the element shows a colour close to `rgb` (0xRRGGBB) at a fraction of its rectangle
    // (from its bottom-left corner).
    bool Shows(const Component* element, glm::vec2 at, uint32_t rgb) const {
        const Rect r = element->GetComponent<RectTransform>()->screenRect();
        const int x = static_cast<int>(r.x + r.width * at.x), y = static_cast<int>(r.y + r.height * at.y);
        // Rows are counted from the other end than the rectangle's y, hence the flip: with a
        // height of 960, y = 100 reads row 859.
        const uint32_t p = frame.GetPixel(x, frame.height - 1 - y);
        // The pixel has red in its top byte and alpha in its lowest, while `rgb` has no alpha, so
        // its shift is 8 less. Each channel may differ by 40: for 0xFFC933 the green of 201
        // accepts 161 to 241.
        for (int shift : {24, 16, 8})
            if (std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((rgb >> (shift - 8)) & 0xff)) > 40) return false;
        return true;
    }
    Image frame;
};

TEST_F(ShopScreenshotTest, TheShopAndTheHandHoldingABoughtSkin) {
    // Written before the scene loads. The 50 coins of a fresh install would not pay the first
    // price of 200.
    Prefs::SetInt("moneys", 5000);
    OpenShop();
    Keep("shop_classic");
    EXPECT_TRUE(Shows(Shop()->tabs[0]->activeTab->GetComponent<RectTransform>(), {0.5f, 0.1f}, 0xFFC933)) << "the current tab is gold";
    EXPECT_TRUE(Shows(Shop()->buyButton->button.get(), {0.5f, 0.1f}, 0x34C759)) << "a green buy button";

    Tap(Shop()->buyButton->button.get());
    // After 0.7 s the roulette is still turning, which is what the picture should show. The wait
    // for its end has to come before the next taps, as the shop takes no input while it runs.
    RunUntil([] { return false; }, 0.7);
    Keep("shop_roulette");
    EXPECT_TRUE(Shop()->isRunning);
    EXPECT_TRUE(RunUntil([] { return !Shop()->isRunning; }, 8.0)) << "the roulette ends";

    TapTab(1);
    Tap(Shop()->GetItemSlot("Frost"));
    RunUntil([] { return false; }, 0.8);
    Keep("shop_video_item");
    EXPECT_TRUE(Shop()->customEventButton->button->IsInteractable()) << "a video button for the item";
    EXPECT_TRUE(Shop()->GetItemSlot("Frost")->selected);

    TapTab(2);
    RunUntil([] { return false; }, 0.8);
    Keep("shop_legend");

    // The test does not fix which skin the roulette picks, so the name is read from the shop's
    // selection before the shop is left.
    const std::string bought = Shop()->sharedSelectedItem->name;
    Tap(Shop()->exitButton.get());
    Tap(UIManager::instance->startButton.get());
    RunUntil([] { return false; }, 1.1);
    Keep("hand_" + bought);
    EXPECT_EQ(User::instance->fighter->weaponHandler->currentShell->name, bought);
}

} // namespace
