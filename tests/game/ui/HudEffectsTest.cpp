/*
 * Drives the HUD's counters, flying coins, coin pickup label and points combo on a bare canvas,
 * without loading a game scene. The fixture provides a headless device, the content root and the
 * canvas; the tests build their widgets under that canvas, call them directly, step frames and
 * read back texts, alphas and child counts. Counter state lives in the static CounterList while
 * UICounterManager holds the visible row, so the counter tests check both sides. Stored counters
 * also depend on the clock in Utilities::fixedTimestamp, which the tests that load text set first.
 */
#include <string>
#include <vector>
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderServer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/session/Utilities.h"
#include "game/ui/CounterList.h"
#include "game/ui/UICounter.h"
#include "game/ui/UICounterManager.h"
#include "game/ui/UIEffects.h"
#include "game/ui/UIPopups.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// A phone-sized canvas with the shipped templates of the HUD's counters and flying coins.
class HudEffectsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tweens::KillAll();
        RenderServer::Install(CreateHeadlessRenderDevice({540, 960}));
        Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        ContentLoader::Install();
        // The counter list is static and outlives a test, so each test begins with it empty and
        // disabled; Counters() fills and enables it again where it is needed.
        CounterList::timersData.clear();
        CounterList::countersEnabled = false;
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        RectTransform::Ensure(canvas)->StretchToParent();
    }
    void TearDown() override {
        Tweens::KillAll();
        // The booster's callback captures this fixture, and gtest makes a new fixture for each
        // test, so an entry left here would hold a dangling pointer.
        CounterList::timersData.clear();
        // Back to no fixed time, or a later test in the same process would still read this test's
        // clock.
        Utilities::fixedTimestamp.reset();
        EngineTest::TearDown();
        RenderServer::Shutdown();
    }
    // Makes a named element below `parent`, or directly below the canvas when that is null. The
    // position is an anchored one, so it counts from the element's anchor and not from a screen
    // corner.
    RectTransform* Element(const char* name, glm::vec2 position, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent((parent ? parent : canvas)->transform(), false);
        auto* rect = RectTransform::Ensure(go);
        rect->anchoredPosition = position;
        return rect;
    }
    // The counters' row, with one counter of each kind.
    UICounterManager* Counters() {
        // The order matters to the tests: index 0 in CounterList::timersData is the manual counter
        // of 2 steps, index 1 the timed one of 300 seconds.
        CounterData booster;
        booster.timerName = "Soul taker";
        booster.timerCountType = CountType::manual;
        booster.timeTotal = 2.0f;
        booster.onTimerComplete = [this] { ++completed; };
        CounterData timed;
        timed.timerName = "Magnet";
        timed.timerCountType = CountType::timestamp;
        timed.timeTotal = 300.0f;
        // The list receives copies, so from here on the tests must read the state from
        // CounterList::timersData.
        CounterList::timersData = {booster, timed};
        RectTransform* root = Element("Counters", {0, 0});
        auto* manager = root->gameObject()->AddComponent<UICounterManager>();
        manager->timersLayout = Element("Row", {0, 0}, root->gameObject());
        manager->timerPrefab = Assets::Get<Template>("UI/Counter");
        CounterList::countersEnabled = true;
        manager->InitializeTimer();
        return manager;
    }
    // `i` counts the visible counters, not the entries of timersData: with only Magnet running it
    // is 0 here although its data sits at index 1. at() throws on a missing counter instead of
    // reading out of bounds.
    static std::string Shown(const UICounterManager& manager, size_t i) {
        return manager.timers.at(i)->timerTimeText->text;
    }

    GameObject* canvas = nullptr;
    // Completions of the manual counter only; the timed one has no callback.
    int completed = 0;
};

// The label shows the steps taken, which is the total less what is left: 2 left of 2 reads 0/2,
// and after one step of -1 it reads 1/2.
TEST_F(HudEffectsTest, AStageCounterShowsItsStepsAndGoesWhenTheLastIsTaken) {
    UICounterManager* manager = Counters();
    CounterList::RunTimer("Soul taker");
    ASSERT_EQ(manager->timers.size(), 1u);
    EXPECT_EQ(manager->timers[0]->timerNameText->text, "Soul taker");
    EXPECT_EQ(Shown(*manager, 0), "LVL 0/2");
    Frames(30);
    EXPECT_EQ(Shown(*manager, 0), "LVL 0/2") << "stages are not counted by time";
    CounterList::ManualCountTimer(-1.0f, 0);
    EXPECT_EQ(Shown(*manager, 0), "LVL 1/2");
    // The second step leaves 0, and the callback, the deactivation and the removal from the
    // manager's list all happen inside this call. Only the destruction of the visible object needs
    // the frame run below.
    CounterList::ManualCountTimer(-1.0f, 0);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(CounterList::timersData[0].timerActivated);
    EXPECT_TRUE(manager->timers.empty());
    Frames(1);
    EXPECT_EQ(manager->timersLayout->transform()->childCount(), 0u) << "its visible counter is destroyed";
    CounterList::ManualCountTimer(-1.0f, 0);
    CounterList::ManualCountTimer(-1.0f, 7);
    EXPECT_EQ(completed, 1) << "an idle counter and an index out of the list take no steps";
}

// The stored form is "name+value+timestamp/"; a timed counter also loses the time the game was
// closed, read from the clock the timestamps come from.
TEST_F(HudEffectsTest, AStoredTimedCounterResumesByTheTimePassedAndFinishesWhenItRanOut) {
    Utilities::fixedTimestamp = 1'800'000'000.0;
    const std::string stored = "Magnet+100+1800000000/";
    // The clock now stands 30 seconds after the stored timestamp, so 100 - 30 = 70 seconds are
    // left, shown as 01:10.
    Utilities::fixedTimestamp = 1'800'000'030.0;
    UICounterManager* manager = Counters();
    CounterList::LoadText(stored);
    EXPECT_FLOAT_EQ(CounterList::timersData[1].timeEstimated, 70.0f);
    ASSERT_EQ(manager->timers.size(), 1u);
    EXPECT_EQ(Shown(*manager, 0), "01:10");
    // About 68.5 seconds remain after this: the label shows 69 while the saved text holds 68, so
    // the two do not round alike.
    Seconds(1.5);
    EXPECT_EQ(Shown(*manager, 0), "01:09") << "it runs on while the game runs";
    EXPECT_EQ(CounterList::SaveText(), "Magnet+68+1800000030/") << "whole seconds left, and now";

    // Now 200 seconds have passed against 100 left. The remainder stops at 0 instead of going
    // negative, and the counter stays active until a frame runs.
    Utilities::fixedTimestamp = 1'800'000'200.0;
    CounterList::LoadText(stored);
    EXPECT_EQ(CounterList::timersData[1].timeEstimated, 0.0f);
    EXPECT_TRUE(CounterList::timersData[1].timerActivated);
    Frames(1);
    EXPECT_FALSE(CounterList::timersData[1].timerActivated) << "finished on the next frame";
    EXPECT_TRUE(manager->timers.empty());
}

TEST_F(HudEffectsTest, GarbledStoredCountersAreSkippedAndTheRestRestored) {
    Utilities::fixedTimestamp = 1'800'000'000.0;
    UICounterManager* manager = Counters();
    // Among the entries are an unknown name, a value that is no number, empty fields, a missing
    // value and 1e40, which is beyond the largest float (about 3.4e38). The last two have a known
    // name and a readable value, with only the timestamp spoiled.
    CounterList::LoadText("Nope+1+5/Soul taker+x+1/+++/Soul taker/Magnet+1e40+1/;;/Soul taker+1+1800000000+9/"
                          "\xff+1+2/Soul taker+1+garbage/Magnet+50+garbage");
    EXPECT_TRUE(CounterList::timersData[0].timerActivated) << "a readable value; its timestamp is not used";
    EXPECT_EQ(CounterList::timersData[0].timeEstimated, 1.0f);
    EXPECT_TRUE(CounterList::timersData[1].timerActivated);
    // Were the bad timestamp taken as 0, some 1.8 billion seconds would seem to have passed and
    // the counter would be at 0 instead of 50.
    EXPECT_EQ(CounterList::timersData[1].timeEstimated, 50.0f) << "an unreadable timestamp gains no time";
    ASSERT_EQ(manager->timers.size(), 2u);
    EXPECT_EQ(Shown(*manager, 0), "LVL 1/2");
    EXPECT_EQ(Shown(*manager, 1), "00:50");
}

TEST_F(HudEffectsTest, FlyingCoinsAreCappedAndNoneFlyForNoCoins) {
    GameObject* effectsObject = Element("Effects", {0, 0})->gameObject();
    auto* effects = effectsObject->AddComponent<UIEffects>();
    effects->UICoin = Assets::Get<Template>("UI/Coin");
    RectTransform* from = Element("Panel coin", {0, -200});
    RectTransform* to = Element("Coin counter", {180, 400});
    // Pairs of coins paid and icons expected: small sums fly one icon per coin, larger ones far
    // fewer, such as 10 for 25 coins and 25 for 1000.
    const std::vector<std::pair<int, size_t>> cases{{5, 5}, {9, 9}, {25, 10}, {150, 15}, {1000, 25}, {0, 0}};
    for (const auto& [coins, icons] : cases) {
        effects->FlyCoins(from, to, coins, 1.0f, {}, 0.1f);
        // Long enough for the largest case to send out its 25 icons, yet short enough that the
        // first has not landed, so the child count is the full number.
        Seconds(0.6);   // one icon leaves per frame at most
        EXPECT_EQ(effectsObject->transform()->childCount(), icons) << coins << " coins";
        // The cases share one effects object, so it has to be empty again before the next one
        // counts its children.
        Seconds(1.2);
        EXPECT_EQ(effectsObject->transform()->childCount(), 0u) << "every icon has landed and gone";
    }
}

TEST_F(HudEffectsTest, AFlyingCoinStartsOverItsSourceAndLandsOnTheCounter) {
    GameObject* effectsObject = Element("Effects", {0, 0})->gameObject();
    RectTransform::Of(effectsObject)->StretchToParent();
    auto* effects = effectsObject->AddComponent<UIEffects>();
    effects->UICoin = Assets::Get<Template>("UI/Coin");
    RectTransform* from = Element("Panel coin", {-100, -200});
    RectTransform* to = Element("Coin counter", {180, 400});
    effects->FlyCoins(from, to, 1, 1.0f, {}, 0.1f, std::nullopt, 0.0f, 90.0f);
    // The icon exists as soon as the call returns; its start is measured before any frame can move
    // it.
    ASSERT_EQ(effectsObject->transform()->childCount(), 1u);
    auto* icon = RectTransform::Of(effectsObject->transform()->GetChild(0)->gameObject());
    const glm::vec2 start = icon->screenRect().center();
    EXPECT_NEAR(start.x, from->screenRect().center().x, 0.5f);
    EXPECT_NEAR(start.y, from->screenRect().center().y, 0.5f);
    Seconds(1.05);
    glm::vec2 end = start;   // where it was in the last short frame before it went
    // The handle turns false once the icon is destroyed, which ends the loop without touching a
    // dead pointer. The straight way is about 662 units, flown in roughly a second, so a frame of
    // 0.0005 s moves it about 0.33 units on average, against 11 in a sixtieth; that keeps the last
    // position seen within the 3 px allowed.
    for (const Handle<RectTransform> flying(icon); flying; Frames(1, 0.0005f)) end = flying->screenRect().center();
    EXPECT_NEAR(end.x, to->screenRect().center().x, 3.0f);
    EXPECT_NEAR(end.y, to->screenRect().center().y, 3.0f);
}

TEST_F(HudEffectsTest, CoinPickupsAddUpWhileTheCounterShowsAndStartAgainAfter) {
    auto* popups = canvas->AddComponent<UIPopups>();
    RectTransform* group = Element("Coins Pickup", {0, 300});
    popups->coinsPickup = group->gameObject()->AddComponent<CanvasGroup>();
    popups->coinsPickup->alpha = 0.0f;
    // No field of the popups is set to this label; its place below the group is what links the
    // two.
    Text* label = Element("Value", {0, 0}, group->gameObject())->gameObject()->AddComponent<Text>();
    popups->CoinPickup(5);
    EXPECT_EQ(label->text, "+5");
    Seconds(0.5);
    EXPECT_EQ(popups->coinsPickup->alpha, 1.0f);
    // Half a second after the first pickup the label is still fully visible, so this one adds to
    // it: 5 + 5 = 10.
    popups->CoinPickup(5);
    EXPECT_EQ(label->text, "+10");
    Seconds(2.0);
    EXPECT_EQ(popups->coinsPickup->alpha, 0.0f) << "faded out a second after the last pickup";
    popups->CoinPickup(5);
    EXPECT_EQ(label->text, "+5");
}

TEST_F(HudEffectsTest, QuickPointsScoreAsACombo) {
    auto* popups = canvas->AddComponent<UIPopups>();
    popups->pointsText = Element("Points", {0, 400})->gameObject()->AddComponent<Text>();
    Text* floating = Element("Add Points", {0, 0})->gameObject()->AddComponent<Text>();
    floating->gameObject()->SetActive(false);
    popups->addPointsText = floating;
    // Each point that follows soon enough is worth one more than the last, so three calls 6 frames
    // apart give 1 + 2 + 3 = 6.
    for (int i = 0; i < 3; ++i) {
        popups->CountPoints();
        Frames(6);
    }
    EXPECT_EQ(popups->points, 6);
    EXPECT_EQ(popups->pointsText->text, "6");
    // Each call leaves its own floating text below the canvas. The original and the total are
    // children there too and are left out, so the labels come in the order they were made.
    std::vector<std::string> labels;
    for (size_t i = 0; i < canvas->transform()->childCount(); ++i)
        if (const Text* t = canvas->transform()->GetChild(i)->GetComponent<Text>(); t && t != floating && t != popups->pointsText.get())
            labels.push_back(t->text);
    EXPECT_EQ(labels, (std::vector<std::string>{"+1", "+2", "+3"}));
    // The pause outlasts the combo, so the next point is worth 1 again and the total goes from 6
    // to 7, not to 10.
    Seconds(1.5);
    popups->CountPoints();
    EXPECT_EQ(popups->points, 7) << "after the punch a new combo starts at 1";
}

} // namespace
