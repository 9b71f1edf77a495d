/*
 * Checks that a screen fades in on Show, fades out on Hide, raises its close event once and then
 * goes inactive. The fixture leaves the screen inactive and subscribes a handler that stores
 * whether the object was still active at the moment of the event, so one vector proves both the
 * count and the order.
 */
#include <vector>
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UIScreen.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class UIScreenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tweens::KillAll();
        GameObject* go = GameObject::Create("Screen");
        group = go->AddComponent<CanvasGroup>();
        screen = go->AddComponent<UIScreen>();
        screen->canvas = group;
        screen->onScreenClose += [this] { closes.push_back(screen->gameObject()->activeSelf()); };
        go->SetActive(false);
    }
    void TearDown() override {
        Tweens::KillAll();
        EngineTest::TearDown();
    }
    bool active() const { return screen->gameObject()->activeSelf(); }

    CanvasGroup* group = nullptr;
    UIScreen* screen = nullptr;
    std::vector<bool> closes;   // whether the screen was still active when each close was raised
};

TEST_F(UIScreenTest, ShowFadesInAndHideFadesOutInUnscaledTimeEvenWhenPaused) {
    // With game time stopped, a fade on scaled time would stay at alpha 0 and fail the checks
    // below.
    Time::timeScale = 0.0f;
    screen->Show();
    EXPECT_TRUE(active());
    EXPECT_TRUE(group->interactable);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    Seconds(0.15);
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 1.0f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    screen->Hide();
    EXPECT_FALSE(group->interactable) << "a closing screen takes no more taps";
    Seconds(0.25);
    EXPECT_TRUE(active());
    EXPECT_TRUE(closes.empty());
    // Brackets the fade-out: still active 0.25 s after Hide, gone by 0.35 s.
    Seconds(0.1);
    EXPECT_FALSE(active());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(closes, std::vector<bool>{true}) << "the close is raised once, before the screen goes inactive";
}

TEST_F(UIScreenTest, SecondShowAndSecondHideAreIgnored) {
    screen->Hide();
    Seconds(0.5);
    EXPECT_TRUE(closes.empty()) << "an inactive screen does not close";

    screen->Show();
    Seconds(0.5);
    // A marker value set by hand: a second fade-in would overwrite it, so finding 0.5 later proves
    // that Show did nothing.
    group->alpha = 0.5f;
    screen->Show();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f) << "a shown screen is not faded in again";

    screen->Hide();
    Seconds(0.1);
    screen->Show();   // still active while fading out: ignored
    Seconds(0.5);
    EXPECT_FALSE(active());
    EXPECT_EQ(closes.size(), 1u);
}

} // namespace
