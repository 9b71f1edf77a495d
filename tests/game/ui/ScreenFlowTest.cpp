/*
 * Drives the loaded game with taps, typed text and direct calls, then reads back texts, alphas,
 * active flags and money. Tests that need a running level begin with StartLevel; the others call
 * LoadGame themselves. RunUntil lets time pass between steps: with a real condition it waits for
 * it up to a limit, and with one that returns false it simply runs for the given seconds. A scene
 * reload replaces User::instance, so a pointer taken before it serves afterwards only for
 * comparison, as in Reloaded. Titles and startLevelOverride count levels from 1, currentStage
 * counts from 0.
 */
#include "GameScreensTest.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/level/Level.h"
#include "game/ui/UIEffects.h"
#include "game/ui/UIFinish.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIHome.h"
#include "game/ui/UILeagueBar.h"
#include "game/ui/UIPopups.h"
#include "game/character/Fighter.h"

using namespace engine;

namespace {

// The screens of real levels, worked through the scripted pointer as a person would.
class ScreenFlowTest : public GameScreensTest {
protected:
    // Loads the game at a 1-based level and taps the start menu once the view is clear.
    void StartLevel(int level) {
        // The override has to be in place before LoadGame, since the scene picks its level while
        // loading.
        User::startLevelOverride = level;
        OfferSeen(level);
        LoadGame();
        // Taps wait for the opening black to clear. A failed ASSERT here returns only from this
        // helper, so the calling test goes on to its next line.
        ASSERT_TRUE(WaitForClearView());
        Tap(ui()->startButton.get());
        ASSERT_TRUE(User::instance->gameIsRunning) << "the tap on the start menu runs the level";
    }
    static UIManager* ui() { return UIManager::instance.get(); }
    static UIFinish* finish() { return ui()->finishModule.get(); }
    // The scene was reloaded and has run its first frame.
    static bool Reloaded(const User* before) {
        // The old session is compared by address and never dereferenced, because it may be
        // destroyed by now. A null instance means the reload is still under way.
        if (!User::instance || User::instance.get() == before) return false;
        // This condition has a side effect: on success it runs one frame itself, so that the new
        // scene's texts are filled in before the caller reads them.
        Frames(1);
        return true;
    }
    static std::string LeagueTitle() {
        return FindObjectOfType<UILeagueBar>()->levelText->text;
    }
};

TEST_F(ScreenFlowTest, TheStartMenuShowsTheLevelAndItsTapTurnsItIntoTheHud) {
    User::startLevelOverride = 3;
    OfferSeen(3);
    LoadGame();
    Frames(1);
    EXPECT_EQ(LeagueTitle(), "LEVEL 3");
    EXPECT_EQ(ui()->coinsText->text, "50");
    EXPECT_EQ(ui()->nameField->text(), "Player");
    EXPECT_GT(ui()->blackFadeAlpha(), 0.99f) << "a scene starts black";
    ASSERT_TRUE(WaitForClearView());
    // The clock includes the single frame run above, which the tolerance of 0.05 s absorbs.
    EXPECT_NEAR(Time::unscaledTime, 0.7, 0.05) << "black for 0.5 s, then a 0.2 s fade";

    Tap(ui()->startButton.get());
    EXPECT_TRUE(User::instance->gameIsRunning);
    EXPECT_EQ(User::instance->totalLevelsStarted, 1);
    // The condition is never true, so this is a plain wait of 0.5 s, long enough for the menu to
    // fade out and be switched off.
    RunUntil([] { return false; }, 0.5);
    EXPECT_FALSE(ui()->startMenu->gameObject()->activeSelf());
    UIGame* hud = ui()->gameModule.get();
    EXPECT_TRUE(hud->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(hud->sliderGroup->alpha, 1.0f);
    EXPECT_EQ(hud->progressLevelText->text, "3");
}

// Offer labels sit over the coming offer stages of the league (0-based 2, 6, 11, 16), keys show
// once 5 (and 10) levels of it are done.
TEST_F(ScreenFlowTest, TheLeagueBarMarksComingOffersAndEarnedKeys) {
    struct Case {
        int level;                       // 1-based
        std::vector<int> labelledPoints; // 1-based points of the league
        int keys;
    };
    // A league has ten levels, so 0-based offer stages 11 and 16 fall on points 2 and 7 of the
    // second one, as the case for level 11 expects. An offer on the current level no longer counts
    // as coming: level 3 is stage 2 and keeps only point 7. Keys count finished levels of the
    // current league: level 8 has 7 done and shows one key, level 11 has none done and shows none,
    // level 20 has 9 done and still shows one.
    for (const Case& c : {Case{1, {3, 7}, 0}, Case{3, {7}, 0}, Case{8, {}, 1}, Case{11, {2, 7}, 0}, Case{17, {}, 1},
                          Case{20, {}, 1}}) {
        User::startLevelOverride = c.level;
        LoadGame();
        Frames(2);
        const UILeagueBar* bar = FindObjectOfType<UILeagueBar>();
        ASSERT_TRUE(bar);
        std::vector<int> labelled;
        for (size_t p = 0; p < bar->levelsPointsFill.size(); ++p) {
            // The list holds the fill images; the point itself is the fill's parent, and the
            // labels are siblings of that point.
            const RectTransform* point = bar->levelsPointsFill[p]->transform()->parent()->GetComponent<RectTransform>();
            for (Transform* child : point->transform()->parent()->children()) {
                const auto* label = child->GetComponent<RectTransform>();
                // Nothing links a label to its point except its place, so a label belongs to the
                // point it sits exactly labelRise above. Both positions are anchored ones under
                // the same parent, which makes them comparable.
                if (child->name().starts_with("Offer Label") && child->gameObject()->activeSelf() &&
                    glm::distance(label->anchoredPosition, point->anchoredPosition + glm::vec2(0, UILeagueBar::labelRise)) < 0.01f)
                    labelled.push_back(static_cast<int>(p) + 1);
            }
        }
        EXPECT_EQ(labelled, c.labelledPoints) << "level " << c.level;
        int keys = 0;
        // Key objects exist whether earned or not, so their scale tells them apart: above half
        // size counts as shown.
        for (const auto& key : bar->keysDone) keys += key->transform()->localScale().x > 0.5f;
        EXPECT_EQ(keys, c.keys) << "level " << c.level;
    }
}

TEST_F(ScreenFlowTest, TheNameFieldTakesItsTapWithoutStartingTheLevel) {
    LoadGame();
    ASSERT_TRUE(WaitForClearView());
    // The field lies over the start control, so this tap would run the level if it reached the
    // menu behind.
    Tap(ui()->nameField.get());
    EXPECT_FALSE(User::instance->gameIsRunning);
    EXPECT_TRUE(ui()->nameField->isFocused());
    // Typed text goes to the focused field and is added after the default "Player"; the nickname
    // is checked once Enter has been fed.
    InputField::FeedText("Ada");
    InputField::FeedKey(InputField::Key::Enter);
    EXPECT_EQ(User::instance->nickname, "PlayerAda");
}

TEST_F(ScreenFlowTest, AWonLevelPaysFiveCoinsAKillAndItsNextButtonLoadsTheNextLevel) {
    StartLevel(7);
    // Nine kills at five coins each make 45, which on top of the starting 50 gives the 95 checked
    // below.
    for (int kill = 0; kill < 9; ++kill) Level::instance->CountEnemyKill();
    // Kept so that Reloaded can tell the next scene's session from this one after the tap on the
    // next button.
    User* user = User::instance.get();
    user->Finish(true);
    EXPECT_EQ(finish()->levelComplete->text, "LEVEL 7 COMPLETED");
    EXPECT_EQ(finish()->killsText->text, "x9");
    EXPECT_TRUE(finish()->winScreen->activeSelf());
    EXPECT_FALSE(finish()->failScreen->activeSelf());

    // The waits add up from the call to Finish: 0.95 s is just before the button appears, 1.55 s
    // is while the coins fly, and 2.85 s is after they have landed.
    RunUntil([] { return false; }, 0.95);
    EXPECT_FALSE(Autoplay::IsReady(finish()->winButton.get())) << "the next button pops in at 1 s";
    RunUntil([] { return false; }, 0.6);
    EXPECT_EQ(finish()->moneysText->text, "+45");
    // The balance is already paid while the label still reads 50: the flying coins only animate
    // the display, so the money does not depend on the animation finishing.
    EXPECT_EQ(user->moneys, 95);
    EXPECT_EQ(ui()->moneyText->alpha, 1.0f) << "the coin counter is back on screen";
    EXPECT_EQ(ui()->coinsText->text, "50") << "the coins are on their way to it";
    EXPECT_GT(UIEffects::instance->transform()->childCount(), 0u);
    RunUntil([] { return false; }, 1.3);
    EXPECT_EQ(ui()->coinsText->text, "95") << "counted up as they landed";
    ASSERT_TRUE(Autoplay::IsReady(finish()->winButton.get()));

    Tap(finish()->winButton.get());
    ASSERT_TRUE(RunUntil([user] { return Reloaded(user); }, 1.0)) << "0.35 s, the fade, then the reload";
    // Stage 7 counted from 0 is level 8, and the balance of 95 has to survive the reload.
    EXPECT_EQ(User::instance->currentStage, 7);
    EXPECT_EQ(User::instance->moneys, 95);
    EXPECT_EQ(LeagueTitle(), "LEVEL 8");
}

TEST_F(ScreenFlowTest, ALostLevelIsRetriedOnTheSameLevel) {
    StartLevel(3);
    User* user = User::instance.get();
    user->Fail(false);
    EXPECT_EQ(finish()->levelComplete->text, "LEVEL 3 FAILED");
    EXPECT_TRUE(finish()->failScreen->activeSelf());
    EXPECT_FALSE(finish()->winScreen->activeSelf());
    RunUntil([] { return false; }, 0.5);
    EXPECT_FALSE(ui()->gameModule->gameObject()->activeSelf()) << "the HUD is hidden";

    Tap(finish()->loseButton.get());
    ASSERT_TRUE(RunUntil([user] { return Reloaded(user); }, 1.0));
    // Stage 2 counted from 0 is level 3 again: a failed level does not move the player on.
    EXPECT_EQ(User::instance->currentStage, 2);
    EXPECT_EQ(LeagueTitle(), "LEVEL 3");
}

TEST_F(ScreenFlowTest, ThePauseButtonStopsTimeUntilResumeAndHomeReloads) {
    StartLevel(1);
    RunUntil([] { return false; }, 0.5);
    Tap(ui()->gameModule->pauseButton.get());
    EXPECT_FALSE(User::instance->gameIsRunning);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
    UIHome* home = ui()->homeScreen.get();
    // With timeScale at 0 a fade in scaled time would never progress, so this wait succeeds only
    // if the menu runs on unscaled time.
    ASSERT_TRUE(RunUntil([home] { return Autoplay::IsReady(home->resumeButton.get()); }, 1.0))
        << "the menu fades in while the game stands still";

    Tap(home->resumeButton.get());
    EXPECT_TRUE(User::instance->gameIsRunning);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    RunUntil([] { return false; }, 0.4);
    EXPECT_FALSE(home->gameObject()->activeSelf());

    // The second pause reuses the same menu object that resume has just switched off, so it also
    // checks that the menu can open again.
    Tap(ui()->gameModule->pauseButton.get());
    ASSERT_TRUE(RunUntil([home] { return Autoplay::IsReady(home->homeButton.get()); }, 1.0));
    User* user = User::instance.get();
    Tap(home->homeButton.get());
    ASSERT_TRUE(RunUntil([user] { return Reloaded(user); }, 1.0));
    EXPECT_EQ(User::instance->currentStage, 0) << "home leaves the level unplayed";
    // The reload happens from a paused game, and a time scale left at 0 would leave the new scene
    // standing still.
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
}

TEST_F(ScreenFlowTest, ScreensKeepTheirProportionsAtBothPhoneSizes) {
    struct Placement {
        Rect title, start, next;
    };
    // Loads the game on a headless device of the given size and returns the three rectangles as
    // shares of the screen. The device is installed before the load, so that the scene is laid out
    // for that size.
    auto place = [this](glm::ivec2 size) {
        RenderServer::Install(CreateHeadlessRenderDevice(size));
        LoadGame();
        Frames(2);
        const glm::vec2 screen(size);
        // Dividing by the screen size makes the two layouts comparable: a control 540 px wide on a
        // 540 px screen and one 1080 px wide on a 1080 px screen both give 1.
        auto share = [screen](const Component* c) {
            const Rect r = c->GetComponent<RectTransform>()->screenRect();
            return Rect{r.x / screen.x, r.y / screen.y, r.width / screen.x, r.height / screen.y};
        };
        Placement p;
        p.title = share(FindObjectOfType<UILeagueBar>()->levelText.get());
        p.start = share(ui()->startButton.get());
        // No level is played here, so the win panel is switched on by hand, the module first and
        // then its screen; the following frame lets the layout place the button before it is
        // measured.
        finish()->gameObject()->SetActive(true);
        finish()->winScreen->SetActive(true);
        Frames(1);
        p.next = share(finish()->winButton.get());
        return p;
    };
    const Placement small = place({540, 960});
    const Placement large = place({1080, 1920});
    for (auto [a, b] : {std::pair{small.title, large.title}, {small.start, large.start}, {small.next, large.next}}) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.width, b.width, 1e-3f);
        EXPECT_NEAR(a.height, b.height, 1e-3f);
    }
    EXPECT_FLOAT_EQ(small.start.width, 1.0f) << "the whole start menu is the start control";
    EXPECT_GT(small.next.width, 0.5f) << "the next button spans over half the width";
    // The height is a share of the screen, so multiplying by 960 turns it back into pixels.
    EXPECT_GT(small.next.height * 960.0f, 90.0f) << "and is a large target at 540 × 960";
}

// The fever bar follows the fighter's fever time each frame and fades out once it has run out.
TEST_F(ScreenFlowTest, TheFeverBarFollowsTheFightersFeverTime) {
    StartLevel(7);
    UIPopups* popups = ui()->popupsModule.get();
    Fighter* fighter = User::instance->fighter.get();
    // The fever time is written straight to the fighter before the popup opens, so the test needs
    // no fighting to earn it and knows the exact value the bar should take.
    fighter->feverModeTime = 3.0f;
    popups->FeverModePopup();
    RunUntil([] { return false; }, 0.4);
    EXPECT_TRUE(popups->feverModeON);
    EXPECT_EQ(popups->feverModeGroup->alpha, 1.0f);
    EXPECT_EQ(popups->feverModeSlider->maxValue, 3.0f) << "the bar grows to the longest fever";
    fighter->feverModeTime = 1.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(popups->feverModeSlider->value(), 1.5f);
    // Nobody closes the popup: it has to notice the zero by itself, clear its flag and finish
    // fading within 0.4 s.
    fighter->feverModeTime = 0.0f;
    RunUntil([] { return false; }, 0.4);
    EXPECT_FALSE(popups->feverModeON);
    EXPECT_EQ(popups->feverModeGroup->alpha, 0.0f);
}

} // namespace
