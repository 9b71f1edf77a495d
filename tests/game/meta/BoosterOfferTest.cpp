/*
 * Plays the booster offer in the loaded game scene and checks who wins, what is stored and when
 * the offer opens. A test picks a stage with LoadStage, then takes the draw or one of the single
 * boosters by tapping, and reads the result from BoostersManager and Prefs. The deal order lives
 * in Prefs as a comma-separated queue, so it carries over from one loaded stage to the next.
 * Anything a test puts into that queue for a draw has to be stored before the stage is loaded.
 */
#include <set>
#include <string>
#include <vector>
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UIImage.h"
#include "game/meta/UIBoosters.h"
#include "game/ui/CounterList.h"
#include "game/ui/UIPerfectButton.h"
#include "game/ui/UISelectableItem.h"
#include "game/ui/GameScreensTest.h"
#include "game/weapons/BoostersManager.h"

using namespace engine;

namespace {

// The offer of the real game scene, taken through the pointer. Without an ads scheduler in the
// scene every video reports success at once.
class BoosterOfferTest : public GameScreensTest {
protected:
    // Loads the scene of that 0-based stage index, as after a reload.
    void LoadStage(int stage) {
        // The override counts from 1 and the stage index from 0, so stage 2 is loaded as level 3.
        User::startLevelOverride = stage + 1;
        LoadGame();
        // Read before the wait for a clear view, so the delays measured from it include that wait.
        loadedAt = Time::unscaledTime;
        WaitForClearView();
    }
    static UIBoosters* offer() { return UIManager::instance->boostersModule.get(); }
    static bool OfferOpen() { return offer()->gameObject()->activeSelf(); }
    // Presses the main button once it has popped in, and waits for the screen to close.
    void TakeTheDraw() {
        Button* get = offer()->GetButton->button.get();
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(RunUntil([get] { return Autoplay::IsReady(get); }, 3.0)) << "the main button pops in";
        Tap(get);
        ASSERT_TRUE(RunUntil([] { return !OfferOpen(); }, 8.0)) << "the draw ends and the screen closes";
    }
    // Gives an empty name when no booster is active, so a missing grant shows up as a failed
    // comparison and not as a crash.
    static std::string ActiveBooster() {
        const auto& active = BoostersManager::instance->activeBooster;
        return active ? active->boosterName : "";
    }
    // Goes through LoadQueue and not the raw string, so it shows the names the game itself would
    // accept.
    static std::vector<std::string> QueueNames() {
        std::vector<std::string> names;
        for (const auto& booster : UIBoosters::LoadQueue()) names.push_back(booster->boosterName);
        return names;
    }

    double loadedAt = 0.0;   // unscaled time the scene was loaded: the offer opens with it
};

TEST_F(BoosterOfferTest, TheFirstOfferIsFreeGrantsSoulTakerAndTakesItOutOfTheQueue) {
    LoadStage(2);
    ASSERT_TRUE(OfferOpen());
    UIPerfectButton* get = offer()->GetButton.get();
    EXPECT_EQ(get->GetComponent<UIImage>()->sprite.name, offer()->freeGetButtonSprite.name) << "the free look";
    EXPECT_FALSE(get->transform()->GetChild(0)->gameObject()->activeSelf()) << "no video mark";
    ASSERT_EQ(offer()->UIBoosterItems.size(), 3u);
    EXPECT_EQ(offer()->UIBoosterItems[0]->gameObject()->name, "Soul taker");
    EXPECT_EQ(offer()->UIBoosterItems[1]->gameObject()->name, "Frost'em all");

    TakeTheDraw();
    EXPECT_EQ(ActiveBooster(), "Soul taker");
    // The stage index of the offer is stored; the reload of stage 2 further down finds the same
    // number and stays closed.
    EXPECT_EQ(Prefs::GetInt(UIBoosters::lastShownKey), 2);
    const std::vector<std::string> queue = QueueNames();
    EXPECT_EQ(queue.size(), 4u) << Prefs::GetString(UIBoosters::queueKey);
    EXPECT_EQ(std::count(queue.begin(), queue.end(), "Soul taker"), 0);
    const CounterData& counter = CounterList::timersData[0];
    EXPECT_EQ(counter.timerName, "Soul taker");
    EXPECT_TRUE(counter.timerActivated) << "its stages are counted";

    // A failed stage reloads the scene at the same stage index: no second offer.
    User::instance->SaveData();
    LoadStage(2);
    EXPECT_FALSE(OfferOpen());
    EXPECT_EQ(ActiveBooster(), "Soul taker") << "still the weapon of the retried stage";
}

// The first draw finds no queue and starts one, and the next four use it up. A set drops repeats,
// so a size of 5 proves that no booster came twice.
TEST_F(BoosterOfferTest, FivePaidDrawsWithoutAStoredQueueGrantFiveDifferentBoosters) {
    std::set<std::string> won;
    for (const int stage : {6, 11, 16, 21, 26}) {
        LoadStage(stage);
        ASSERT_TRUE(OfferOpen()) << "stage " << stage;
        EXPECT_TRUE(offer()->GetButton->transform()->GetChild(0)->gameObject()->activeSelf()) << "a video to watch";
        TakeTheDraw();
        won.insert(ActiveBooster());
        User::instance->SaveData();
    }
    EXPECT_EQ(won.size(), 5u);
    EXPECT_EQ(Prefs::GetString(UIBoosters::queueKey), "") << "dealt out; the next draw shuffles a new one";
}

// Stored names that are no booster's are skipped; a queue of nothing but those is no queue.
TEST_F(BoosterOfferTest, AGarbledStoredQueueKeepsItsKnownNamesAndDealsTheirHeadFirst) {
    struct Case {
        const char* stored;
        std::vector<std::string> queue;
    };
    // Matching is exact: "dynamite" in lower case and "Soul taker " with a trailing space are both
    // dropped, as are empty entries. The known names keep their stored order.
    const std::vector<Case> cases{
        {"", {}},
        {",,,", {}},
        {"Nope,Dynamite,,Lightning,dynamite", {"Dynamite", "Lightning"}},
        {"Frost'em all", {"Frost'em all"}},
        {"\xff\xfe,Soul taker ,Soul taker", {"Soul taker"}},
    };
    LoadStage(0);
    for (const Case& c : cases) {
        Prefs::SetString(UIBoosters::queueKey, c.stored);
        EXPECT_EQ(QueueNames(), c.queue) << c.stored;
    }
    // Lightning is the first known name, so it wins, and winBooster already holds it before the
    // button is pressed. After the draw only Dynamite is stored: the unknown entry went along with
    // the winner.
    Prefs::SetString(UIBoosters::queueKey, "garbage,Lightning,Dynamite");
    LoadStage(6);
    ASSERT_TRUE(OfferOpen());
    EXPECT_EQ(offer()->winBooster->boosterName, "Lightning");
    TakeTheDraw();
    EXPECT_EQ(ActiveBooster(), "Lightning");
    EXPECT_EQ(Prefs::GetString(UIBoosters::queueKey), "Dynamite");
}

TEST_F(BoosterOfferTest, AWindowsOwnVideoGrantsItsBoosterAndTheControlsFadeInLate) {
    LoadStage(11);
    ASSERT_TRUE(OfferOpen());
    const double opened = loadedAt;
    // Stops at the first frame with any alpha, so the time measured is the start of the fade and
    // not its end.
    RunUntil([] { return offer()->continueButton->alpha > 0.0f; }, 5.0);
    EXPECT_NEAR(Time::unscaledTime - opened, UIBoosters::continueDelay, 0.05);
    EXPECT_EQ(offer()->nothanks->alpha, 0.0f);
    RunUntil([] { return offer()->nothanks->alpha > 0.0f; }, 5.0);
    EXPECT_NEAR(Time::unscaledTime - opened, UIBoosters::nothanksDelay, 0.05);

    const std::string chosen = offer()->UIBoosterItems[2]->gameObject()->name;
    // The raw string is kept, so a mere change of order would be noticed too.
    const std::string queued = Prefs::GetString(UIBoosters::queueKey);
    std::vector<Button*> takes;
    offer()->SpecificSelectButtons->GetComponentsInChildren(takes);
    ASSERT_EQ(takes.size(), 3u);
    // The third button belongs to the third item, whose name was read above.
    Tap(takes[2]);
    ASSERT_TRUE(RunUntil([] { return !OfferOpen(); }, 3.0));
    EXPECT_EQ(ActiveBooster(), chosen);
    EXPECT_EQ(Prefs::GetString(UIBoosters::queueKey), queued) << "a chosen booster leaves the deal order alone";
    // Taking a single booster marks the stage as shown, just as the draw does.
    EXPECT_EQ(Prefs::GetInt(UIBoosters::lastShownKey), 11);
}

} // namespace
