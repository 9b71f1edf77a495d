/*
 * Tests the screen manager on a small set of objects built in code, without loading a scene. SetUp
 * creates the labels, groups and black image that UIManager writes to, and places a User on an
 * inactive object to supply the money totals. The tests call one manager method, advance time with
 * Seconds or Frames, and sample the result just before and just after the moments when it should
 * change. Running tweens are shared by the whole process, so they are killed before and after each
 * test.
 */
#include <string>
#include <vector>
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/session/User.h"
#include "game/ui/UIEffects.h"
#include "game/ui/UIManager.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// A screen manager with its labels, fades and countdown, and a session that never starts.
class UIManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tweens::KillAll();
        GameObject* session = GameObject::Create("User");
        // Switched off before the component is added, so that the session's own start-up does not
        // run; that is why the instance is set by hand below.
        session->SetActive(false);
        user = session->AddComponent<User>();
        User::instance = user;

        GameObject* root = GameObject::Create("UI");
        root->AddComponent<UIEffects>();
        manager = root->AddComponent<UIManager>();
        manager->coinsText = Label("Coins");
        manager->rubiesText = Label("Rubies");
        manager->timer = Label("Timer");
        manager->timerCanvas = Group("Timer Canvas", 0.0f);
        manager->moneyText = Group("Money", 1.0f);
        manager->startMenu = Group("Start Menu", 1.0f);
        manager->cameraBlackFade = Element("Black")->gameObject()->AddComponent<UIImage>();
        manager->cameraBlackFade->color = Color::Black().WithAlpha(0.0f);
    }
    void TearDown() override {
        // Tweens go first, while the labels and groups they write to still exist.
        Tweens::KillAll();
        EngineTest::TearDown();
    }
    RectTransform* Element(const char* name) {
        GameObject* go = GameObject::Create(name);
        return go->AddComponent<RectTransform>();
    }
    Text* Label(const char* name) { return Element(name)->gameObject()->AddComponent<Text>(); }
    CanvasGroup* Group(const char* name, float alpha) {
        auto* group = Element(name)->gameObject()->AddComponent<CanvasGroup>();
        group->alpha = alpha;
        return group;
    }
    const std::string& coins() const { return manager->coinsText->text; }

    User* user = nullptr;
    UIManager* manager = nullptr;
};

TEST_F(UIManagerTest, MoneyLabelsShowTheTotalsAtOnceOrCountTowardsThem) {
    user->moneys = 50;
    user->secondoryMoneys = 7;
    // With -1 as the amount the label takes the session's total; the second flag chooses the
    // rubies, which show secondoryMoneys. Without the first flag the text changes at once, with no
    // frame in between.
    manager->UpdateMoneyText(false, false, -1, 1.0f);
    manager->UpdateMoneyText(false, true, -1, 1.0f);
    EXPECT_EQ(coins(), "50");
    EXPECT_EQ(manager->rubiesText->text, "7");

    user->moneys = 150;
    manager->UpdateMoneyText(true, false, -1, 1.0f);
    // The count takes 1 s, so after 0.5 s it stands at 50 + 100 × 0.5 = 100.
    Seconds(0.5);
    EXPECT_EQ(coins(), "100") << "halfway through a count from 50 to 150";
    Seconds(0.6);
    EXPECT_EQ(coins(), "150");
    EXPECT_EQ(manager->rubiesText->text, "7") << "the coin count leaves the rubies alone";
}

TEST_F(UIManagerTest, SameValueChangesNothingAndASecondCountStartsFromTheFirstTarget) {
    manager->UpdateMoneyText(false, false, 50, 1.0f);
    // The manager compares against the value it last showed, not against the text, so this edit
    // survives unless a counter runs and overwrites it.
    manager->coinsText->text = "edited";
    manager->UpdateMoneyText(true, false, 50, 1.0f);
    Seconds(1.1);
    EXPECT_EQ(coins(), "edited") << "the label already stood for 50: no counter runs";

    manager->UpdateMoneyText(true, false, 100, 1.0f);
    Seconds(0.2);
    // The first count is only 0.2 s into its way from 50 to 100 when this one begins. It starts
    // from 100 all the same, so after a single frame the label is a little above 100.
    manager->UpdateMoneyText(true, false, 200, 1.0f);
    Frames(1);
    EXPECT_GE(std::stoi(coins()), 100) << "the second count starts from the first one's target";
    EXPECT_LT(std::stoi(coins()), 110);
    // Long enough for both counts to end, so a first count still running would have shown itself
    // by writing 100.
    Seconds(1.1);
    EXPECT_EQ(coins(), "200") << "the first count, stopped, does not overwrite the second";
}

TEST_F(UIManagerTest, CountdownShowsEachWholeSecondThenCallsBack) {
    int ended = 0;
    manager->RunTimer(3, [&ended] { ++ended; });
    std::vector<std::string> shown;
    // Four seconds at 60 frames each: three for the countdown and one for the fade after it.
    for (int frame = 0; frame < 4 * 60; ++frame) {
        Frames(1);
        // A text is recorded only when it differs from the previous one, so a number that lasts
        // many frames appears once, while a step back would show as an extra entry.
        if (shown.empty() || shown.back() != manager->timer->text) shown.push_back(manager->timer->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(manager->moneyText->alpha, 0.0f);
    EXPECT_FLOAT_EQ(manager->timerCanvas->alpha, 0.0f) << "faded in, then out after the end";
}

TEST_F(UIManagerTest, FadesRunInUnscaledTime) {
    // With scaled time standing still, only fades driven by unscaled time can move.
    Time::timeScale = 0.0f;
    manager->FadeOnStart();
    EXPECT_FLOAT_EQ(manager->blackFadeAlpha(), 1.0f);
    Seconds(0.45);
    EXPECT_FLOAT_EQ(manager->blackFadeAlpha(), 1.0f) << "black for half a second";
    // 0.71 s in all, just past the 0.5 s of black and the 0.2 s fade.
    Seconds(0.26);
    EXPECT_FLOAT_EQ(manager->blackFadeAlpha(), 0.0f);

    // Fades to black in 0.2 s, holds for 0.5 s and clears in 0.2 s. The samples fall at 0.21 s,
    // 0.66 s and 0.92 s, around the changes at 0.2 s, 0.7 s and 0.9 s.
    manager->FadeInAndOut(0.2f, 0.5f);
    Seconds(0.21);
    EXPECT_FLOAT_EQ(manager->blackFadeAlpha(), 1.0f);
    Seconds(0.45);
    EXPECT_FLOAT_EQ(manager->blackFadeAlpha(), 1.0f) << "held for 0.5 s";
    Seconds(0.26);
    EXPECT_FLOAT_EQ(manager->blackFadeAlpha(), 0.0f);
}

TEST_F(UIManagerTest, HidingTheStartMenuFadesItAndTheMoneyAndDeactivatesTheMenu) {
    manager->HideStartMenu();
    // The menu refuses input at once, though it stays active while it fades, so a second tap
    // cannot start the level again.
    EXPECT_FALSE(manager->startMenu->interactable);
    Seconds(0.3);
    EXPECT_TRUE(manager->startMenu->gameObject()->activeSelf());
    Seconds(0.1);
    EXPECT_FALSE(manager->startMenu->gameObject()->activeSelf()) << "gone after 0.35 s";
    EXPECT_GT(manager->moneyText->alpha, 0.0f) << "the money takes 0.5 s";
    Seconds(0.15);
    EXPECT_FLOAT_EQ(manager->moneyText->alpha, 0.0f);
}

TEST_F(UIManagerTest, ContinuousTapticTicksOncePerDelayOfPhysicsSteps) {
    // The elapsed time is static and shared between tests, so it is cleared to make the count
    // below exact.
    UIManager::currentTime = 0.0f;
    int ticks = 0;
    // No frame runs between the calls: each call adds one physics step by itself. The ticks fall
    // on calls 6, 12 and 18; a tick on every fifth call would give 4.
    for (int call = 0; call < 20; ++call) UIManager::ContinuousTaptic(0.1f, [&ticks] { ++ticks; });
    EXPECT_EQ(ticks, 3) << "at 0.02 s a call, a tick on every sixth call";
}

TEST_F(UIManagerTest, TextCounterEndsOnItsTargetWithItsTexts) {
    Text* label = Label("Reward");
    // The last two arguments are the text after the number and the text before it, in that order.
    UIEffects::instance->TextCounter(label, 1, 150, 0.5f, " coins", "+");
    EXPECT_NE(label->text, "+150 coins");
    Seconds(0.5);
    EXPECT_EQ(label->text, "+150 coins");
    // The target may lie below the start, and with a duration of zero the label is final when the
    // call returns, without a frame being run.
    UIEffects::instance->TextCounter(label, 9, 3, 0.0f, "", "");
    EXPECT_EQ(label->text, "3") << "no time: the target at once";
}

} // namespace
