/*
 * Plays the chest room by tapping chests and buttons, and checks prizes, rubies, extra rounds and
 * the way in and out. OpenRoom loads a level and activates the room directly, while the last test
 * wins a level and goes through the finish screen. Nine chests and three keys a round make three
 * rounds, the second and third paid for with a video. The fixture counts the room's close events
 * in closes.
 */
#include "game/ui/GameScreensTest.h"

#include <numeric>
#include "engine/core/GameObject.h"
#include "game/meta/UIChest.h"
#include "game/meta/UIChestRoom.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopSlot.h"
#include "game/ui/UIFinish.h"
#include "game/ui/UIPerfectButton.h"

using namespace engine;

namespace {

// The chest room of the game scene, opened on a level of the test's choosing and played through
// the pointer.
class ChestRoomTest : public GameScreensTest {
protected:
    // Loads the 1-based level and opens the room once it takes taps.
    UIChestRoom* OpenRoom(int level) {
        User::startLevelOverride = level;
        LoadGame();
        EXPECT_TRUE(WaitForClearView());
        UIChestRoom* room = UIManager::instance->finishModule->chestRoom.get();
        // Subscribed before the room is activated, so that a close at any later moment is counted.
        room->onChestRoomClose += [this] { ++closes; };
        room->gameObject()->SetActive(true);
        // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(RunUntil([room] { return room->ready; }, 2.0));
        return room;
    }
    // Taps the next closed chest and waits until its prize is paid.
    UIChest* OpenNextChest(UIChestRoom* room) {
        // Chests are opened in list order. The tap must mark the chest as done at once, while its
        // rubies may still be counting down, so a test that reads totals has to wait first.
        for (const auto& chest : room->chests)
            if (!chest->isDone) {
                const Button* button = chest->button.get();
                EXPECT_TRUE(RunUntil([button] { return Autoplay::IsReady(button); }, 1.0)) << "the chest shows";
                Tap(button);
                EXPECT_TRUE(chest->isDone);
                return chest.get();
            }
        // Reached when all nine are open; the test is marked as failed and the caller gets null.
        ADD_FAILURE() << "no closed chest left";
        return nullptr;
    }
    // Told by the display: a chest with a skin hides the parent of its ruby label.
    static bool HoldsSkin(const UIChest* chest) { return !chest->goldText->transform()->parent()->gameObject()->activeSelf(); }
    static UIShop* shop() { return UIManager::instance->shop.get(); }

    int closes = 0;
};

TEST_F(ChestRoomTest, BelowStageNineTheFirstRoundGivesTheBestPrizeAndEveryPileItsRubies) {
    UIChestRoom* room = OpenRoom(4);
    ASSERT_EQ(room->chests.size(), 9u);
    ASSERT_TRUE(room->bestTreasure);
    const std::string prize = room->bestTreasure->item->name;
    EXPECT_TRUE(room->bestTreasureIcon->gameObject()->activeSelf());
    EXPECT_FALSE(room->bestRubies->gameObject()->activeSelf());
    // Taken before the first chest, as the base for the sum of the piles below.
    const int rubies = User::instance->secondoryMoneys;

    std::vector<UIChest*> opened;
    for (int key = 0; key < 3; ++key) opened.push_back(OpenNextChest(room));
    EXPECT_EQ(room->collectedKeys, 0);
    Wait(4.2);   // the piles count down and fly, then the label counts up
    const int skins = static_cast<int>(std::count_if(opened.begin(), opened.end(), HoldsSkin));
    EXPECT_EQ(skins, 1) << "one chest of the round holds the prize";
    EXPECT_TRUE(HoldsSkin(opened[2]) || !HoldsSkin(opened[1]) || !HoldsSkin(opened[0]));
    // Adds up only the chests without the skin, since that one pays no rubies.
    int paid = 0;
    for (const UIChest* chest : opened)
        if (!HoldsSkin(chest)) {
            EXPECT_GT(chest->chestTreasure.count, 0);
            EXPECT_EQ(chest->goldText->text, "0") << "the pile counted down as it flew";
            paid += chest->chestTreasure.count;
        }
    EXPECT_EQ(User::instance->secondoryMoneys, rubies + paid);
    EXPECT_EQ(UIManager::instance->rubiesText->text, std::to_string(rubies + paid));

    // The prize is owned and selected, stored, and never a later room's prize.
    const UIShopSlot* slot = shop()->GetItemSlot(prize);
    EXPECT_TRUE(slot->item->unlocked);
    EXPECT_TRUE(slot->selected);
    EXPECT_NE(Prefs::GetString(UIShop::ShopDataKey(shop()->categories[0].categoryName)).find(prize), std::string::npos);
    // The draw is random, so one try would prove little; a hundred make a wrongly offered prize
    // likely to turn up.
    for (int draw = 0; draw < 100; ++draw) EXPECT_NE(shop()->GetRandomSlot(0, UIChestRoom::bans()), slot);
}

TEST_F(ChestRoomTest, AfterTwoExtraRoundsForVideosTheRoomClosesItself) {
    UIChestRoom* room = OpenRoom(15);
    const Button* offer = room->GetKeyAD->button.get();
    // Three rounds of three keys open all nine chests. Each accepted video raises attempt by one
    // and refills the keys to 3.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(room->attempt, round);
        for (int key = 0; key < 3; ++key) OpenNextChest(room);
        // The third round ends without an offer, so there is nothing to wait for or tap.
        if (round == 2) break;
        ASSERT_TRUE(RunUntil([offer] { return Autoplay::IsReady(offer); }, 5.0)) << "the offer pops in after the last key";
        EXPECT_FALSE(Autoplay::IsReady(room->declineButton())) << "the decline wakes 3 s later";
        Tap(offer);
        EXPECT_EQ(room->collectedKeys, 3);
    }
    EXPECT_TRUE(room->bestRewardDone) << "the third round always gives the prize";
    EXPECT_TRUE(std::all_of(room->chests.begin(), room->chests.end(), [](const auto& c) { return c->isDone; }));
    // The options would have shown after 2.5 s and the close follows 1.7 s later, at 4.2 s. This
    // checks at 4.1 s that the room is still open, and the next wait looks again at 4.35 s.
    Wait(2.5 + 1.6);
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(Autoplay::IsReady(offer)) << "no third offer";
    Wait(0.25);
    EXPECT_EQ(closes, 1) << "1.7 s after the options would have shown";
    EXPECT_EQ(User::instance->collectedKeys, 0);
}

TEST_F(ChestRoomTest, AFailedVideoLeavesTheOfferAndTheDeclineClosesTheRoom) {
    UIChestRoom* room = OpenRoom(15);
    for (int key = 0; key < 3; ++key) OpenNextChest(room);
    const Button* offer = room->GetKeyAD->button.get();
    ASSERT_TRUE(RunUntil([offer] { return Autoplay::IsReady(offer); }, 5.0));
    // Reports a failed video directly. Neither a round nor a key is granted, and MainButton moves
    // from the offer to the decline.
    room->AddKeys_Callback(false);
    EXPECT_EQ(room->attempt, 0);
    EXPECT_EQ(room->collectedKeys, 0);
    EXPECT_TRUE(Autoplay::IsReady(offer)) << "the offer stays";
    EXPECT_EQ(room->MainButton(), room->declineButton()) << "a player declines now";
    // The decline wakes 3 s after the offer, so 3.5 s leaves some room.
    ASSERT_TRUE(RunUntil([room] { return Autoplay::IsReady(room->declineButton()); }, 3.5));
    Tap(room->declineButton());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(room->MainButton());
}

TEST_F(ChestRoomTest, OnlyTheLevelEarningTheLeaguesLastKeyLeadsToTheRoom) {
    for (const auto& [level, room] : std::vector<std::pair<int, bool>>{{9, false}, {10, true}}) {
        User::startLevelOverride = level;
        LoadGame();
        ASSERT_TRUE(WaitForClearView());
        Tap(UIManager::instance->startButton.get());
        shop()->UnlockAll();   // no gift comes between
        User::instance->Finish(true);
        UIFinish* finish = UIManager::instance->finishModule.get();
        ASSERT_TRUE(RunUntil([finish] { return Autoplay::IsReady(finish->winButton.get()); }, 2.0)) << level;
        // Only compared, never dereferenced: a different User instance means that the scene was
        // loaded again.
        const User* scene = User::instance.get();
        // A handle, because the room may be gone together with its scene by the time it is
        // checked.
        const Handle<UIChestRoom> chests = finish->chestRoom;
        Tap(finish->winButton.get());
        // Ends on either outcome, a new scene or an open room. The two checks below then tell
        // which it was: level 9 loads the next scene, level 10 opens the room.
        RunUntil([&] { return User::instance.get() != scene || (chests && chests->gameObject()->activeSelf()); }, 1.5);
        EXPECT_EQ(chests && chests->gameObject()->activeSelf(), room) << "level " << level;
        EXPECT_EQ(User::instance.get() != scene, !room) << "level " << level;
    }
}

} // namespace
