/*
 * Wins stages in the game scene and follows the reward from the finish panel to the shop: the
 * finish panel picks a pending skin, the bar steps towards it and stores its progress in Prefs,
 * and a full bar opens the gift, which either unlocks the skin or is declined. Both answers end in
 * a new scene, so the singletons are looked up again after it. Timing matters, because the waits
 * are placed just before and after the moments when the bar moves and the buttons respond. The
 * last two tests leave out the win flow and check the bar's start value and the choice of skin
 * directly.
 */
#include "game/ui/GameScreensTest.h"

#include <cmath>
#include "engine/core/GameObject.h"
#include "game/meta/ISkin.h"
#include "game/meta/UIExposedGift.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopSlot.h"
#include "game/meta/UISkinProgress.h"
#include "game/ui/UIFinish.h"
#include "game/ui/UIPerfectButton.h"

using namespace engine;

namespace {

// The win panel's bar and its gift on the game scene, whose first progress-tied skin is Jade,
// tied to five completed stages.
class SkinProgressTest : public GameScreensTest {
protected:
    // These accessors go through UIManager::instance on each call instead of caching a pointer, so
    // after a level change they reach the objects of the new scene.
    static UIFinish* finish() { return UIManager::instance->finishModule.get(); }
    static UISkinProgress* bar() { return finish()->skinProgress.get(); }
    static UIExposedGift* gift() { return finish()->skinScreen.get(); }
    static UIShop* shop() { return UIManager::instance->shop.get(); }
};

// Jade needs five stages, so winning stage 4 moves the bar from 3/5 to 4/5 and winning stage 5
// moves it from 4/5 to 5/5. The second round also continues from the progress that the first one
// left.
TEST_F(SkinProgressTest, TheFourthAndFifthStagesMoveTheBarAndTheFifthOpensTheGift) {
    struct Case {
        int level;
        float from, to;
        const char* label;
        bool gift;
    };
    for (const Case& c : {Case{4, 0.6f, 0.8f, "80%", false}, Case{5, 0.8f, 1.0f, "100%", true}}) {
        WinLevel(c.level);
        ASSERT_TRUE(bar()->gameObject()->activeSelf()) << c.level;
        EXPECT_EQ(bar()->currentSkin->GetName(), "Jade");
        EXPECT_NEAR(bar()->displayedProgress(), c.from, 1e-4f) << c.level;
        // At 1.45 s the bar must still show its old value; the further 0.85 s ends at 2.3 s, by
        // which time the step has to be finished.
        Wait(1.45);
        EXPECT_NEAR(bar()->displayedProgress(), c.from, 1e-4f) << "the step starts at 1.5 s";
        Wait(0.85);
        EXPECT_NEAR(bar()->displayedProgress(), c.to, 1e-4f) << c.level;
        EXPECT_EQ(bar()->itemProgress->text, c.label);
        EXPECT_NEAR(Prefs::GetFloat(UISkinProgress::storeKey), c.to, 1e-4f);
        EXPECT_EQ(gift()->gameObject()->activeSelf(), c.gift) << c.level;
        // Leaves the loop with the gift still open, because the rest of the test works on it. The
        // next button is checked just for the stage that brings no gift.
        if (c.gift) break;
        EXPECT_TRUE(Autoplay::IsReady(finish()->winButton.get())) << "no gift: the next button is there";
    }
    ASSERT_EQ(gift()->bestTreasure->GetName(), "Jade");
    EXPECT_TRUE(gift()->temporalTreasurePreview) << "Jade has a template: a 3D preview";
    EXPECT_FALSE(gift()->treasureIcon->gameObject()->activeSelf());

    // The decline takes no tap in the first 3 s; the video makes the skin owned and selected.
    Tap(gift()->noThanks.get());
    EXPECT_TRUE(gift()->gameObject()->activeSelf());
    EXPECT_FALSE(shop()->GetItemSlot("Jade")->item->unlocked);
    const Button* take = gift()->MainButton();
    ASSERT_TRUE(take);
    Tap(take);
    Wait(gift()->showDelay + 0.1);
    EXPECT_TRUE(shop()->GetItemSlot("Jade")->item->unlocked);
    EXPECT_TRUE(shop()->GetItemSlot("Jade")->selected);
    // Kept for comparison of addresses alone: User::instance becoming another object is the sign
    // that the next level's scene has replaced this one. The pointer must not be dereferenced
    // after that.
    const User* scene = User::instance.get();
    ASSERT_TRUE(RunUntil([scene] { return User::instance.get() != scene; }, 4.0)) << "the gift closes into the next level";
    // Gives the new scene a frame before its shop is read. That shop was built anew, so an
    // unlocked Jade there shows that the purchase state outlived the scene.
    Frames(1);
    EXPECT_TRUE(shop()->GetItemSlot("Jade")->item->unlocked) << "stored";
}

TEST_F(SkinProgressTest, DeclinedAfterThreeSecondsTheGiftGrantsNothing) {
    WinLevel(5);
    ASSERT_TRUE(RunUntil([] { return gift()->gameObject()->activeSelf(); }, 3.0));
    // The wait starts once the gift is open and passes the 3 s during which the decline ignores
    // taps; a shorter one would leave the gift open and the scene unchanged.
    Wait(3.1);
    Tap(gift()->noThanks.get());
    const User* scene = User::instance.get();
    ASSERT_TRUE(RunUntil([scene] { return User::instance.get() != scene; }, 2.0));
    Frames(1);
    EXPECT_FALSE(shop()->GetItemSlot("Jade")->item->unlocked);
}

TEST_F(SkinProgressTest, WithNothingPendingTheBarIsHiddenAndNoGiftOpens) {
    // The level is chosen before LoadGame, so that the scene comes up on stage 5, the stage that
    // would otherwise fill Jade's bar.
    User::startLevelOverride = 5;
    LoadGame();
    ASSERT_TRUE(WaitForClearView());
    Tap(UIManager::instance->startButton.get());
    // Must come before Finish, which looks for a pending skin: unlocked afterwards, Jade would
    // already have been picked as the target.
    shop()->UnlockAll();
    User::instance->Finish(true);
    EXPECT_FALSE(bar()->gameObject()->activeSelf());
    Wait(1.55);
    EXPECT_TRUE(Autoplay::IsReady(finish()->winButton.get())) << "the next button pops in at 1 s";
    // Brings the total to 3.55 s after the win, beyond the 3 s within which the other tests expect
    // a gift to open.
    Wait(2.0);
    EXPECT_FALSE(gift()->gameObject()->activeSelf());
}

TEST_F(SkinProgressTest, ASkinWithoutATemplateIsShownOnItsIconCard) {
    WinLevel(5);
    ASSERT_TRUE(RunUntil([] { return gift()->gameObject()->activeSelf(); }, 3.0));
    // The same offer of a skin that has no knife template.
    gift()->Close();
    Wait(0.5);
    // A copy of the item, so that emptying its prefab leaves the shop's own Jade as it was. The
    // copy keeps the icon, which the card is then compared with.
    auto bare = std::make_shared<UIShopItem>(*shop()->GetItemSlot("Jade")->item);
    bare->skinPrefab = {};
    gift()->EnableGift(bare);
    EXPECT_FALSE(gift()->temporalTreasurePreview);
    EXPECT_TRUE(gift()->treasureIcon->gameObject()->activeSelf());
    EXPECT_EQ(gift()->treasureIcon->sprite.ptr, bare->unlockedIcon.ptr);
}

// Passing nullopt as the start makes the bar fall back on the value in Prefs. Infinity is in the
// list because merely clamping it to the 0 to 1 range would show a full bar, while the expected
// result is an empty one.
TEST_F(SkinProgressTest, WithoutAStartTheBarShowsTheStoredProgressAndAGarbledOneAsEmpty) {
    struct Case {
        float stored;
        float shown;
        const char* label;
    };
    for (const Case& c : {Case{0.4f, 0.4f, "40%"}, Case{std::nanf(""), 0.0f, "0%"}, Case{INFINITY, 0.0f, "0%"}}) {
        Prefs::SetFloat(UISkinProgress::storeKey, c.stored);
        GameObject* go = GameObject::Create("Bar");
        UISkinProgress* bar = go->AddComponent<UISkinProgress>();
        // The label is assigned first because InitializeProgress writes the percentage into it.
        bar->itemProgress = GameObject::Create("Label")->AddComponent<Text>();
        bar->InitializeProgress(std::nullopt, 0.25f, nullptr);
        EXPECT_FLOAT_EQ(bar->itemProgressValue, c.shown);
        EXPECT_FLOAT_EQ(bar->progressValue, 0.25f);
        EXPECT_EQ(bar->itemProgress->text, c.label);
    }
}

// Where the bar stands among progress-tied skins: from the last one passed before the first
// pending one.
TEST(SkinProgressTarget, TheBarLeadsToTheFirstPendingSkinFromTheLastPassedBeforeIt) {
    struct Skin {
        int level;
        bool owned;
    };
    // The start is the completed index minus the previous skin's level, divided by the gap between
    // the two levels, and the step is one part of that gap. With levels 5 and 10 and index 6 this
    // gives (6 - 5) / 5 = 0.2 and 1 / 5 = 0.2. Without a previous skin the count runs from zero,
    // so index 3 towards level 5 starts at 0.6. Two skins at one level leave a gap of zero, which
    // has to give a single full step instead of a division by zero.
    struct Case {
        std::vector<Skin> skins;
        int completed;       // 0-based index of the completed level
        int target;          // index into skins; -1 for none
        float start, step;
    } cases[] = {
        {{{5, false}, {10, false}}, 3, 0, 0.6f, 0.2f},
        {{{10, false}, {5, true}}, 6, 0, 0.2f, 0.2f},          // sorted by level
        {{{5, true}, {10, false}, {20, true}}, 6, 1, 0.2f, 0.2f},   // a later skin won elsewhere
        {{{5, true}, {5, false}}, 4, 1, 0.0f, 1.0f},           // two at one level: one step
        {{{5, true}, {10, true}}, 12, -1, 0.0f, 0.0f},
        {{}, 0, -1, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<GameObject*> objects;
        std::vector<UIShopSlot*> slots;
        for (const Skin& skin : c.skins) {
            objects.push_back(GameObject::Create("Slot"));
            UIShopSlot* slot = objects.back()->AddComponent<UIShopSlot>();
            slot->item = std::make_shared<UIShopItem>();
            slot->item->onlyForPassedLevel = true;
            slot->item->requiredLevelToPass = skin.level;
            slot->item->unlocked = skin.owned;
            slots.push_back(slot);
        }
        const UIFinish::SkinTarget target = UIFinish::NextProgressSkin(slots, c.completed);
        if (c.target < 0) {
            EXPECT_FALSE(target.skin);
        } else {
            // Compares the item itself, so two skins with equal levels are still told apart.
            EXPECT_EQ(target.skin, slots[static_cast<size_t>(c.target)]->item);
            EXPECT_NEAR(target.start, c.start, 1e-5f);
            EXPECT_NEAR(target.step, c.step, 1e-5f);
        }
        // This test has no fixture, so it removes its slots itself, and does so after the checks,
        // which still read them.
        for (GameObject* go : objects) DestroyImmediate(go);
    }
}

} // namespace
