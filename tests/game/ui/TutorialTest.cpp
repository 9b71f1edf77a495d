/*
 * Checks the tutorial hints by calling UITutorial directly inside the real Game scene and sampling
 * the hand's position, the texts and the alphas as time passes. Each test begins with LoadLevel,
 * which stores the stage, loads the scene and hands back its tutorial layer, or null if a needed
 * part is absent. Frames and Seconds then advance the game in steps of 0.02 s. The swipe hand is
 * moved itself, while its visibility belongs to the parent object, which SwipeLayer and SwipeAlpha
 * look up.
 */
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Canvas.h"
#include "game/session/SessionFixture.h"
#include "game/ui/UIManager.h"
#include "game/ui/UITutorial.h"

namespace {

// The real Game scene at a given level, with its tutorial layer.
class TutorialTest : public SessionTest {
protected:
    // The content root and the loader have to be set up before LoadLevel can load the scene from
    // the game's content.
    void SetUp() override {
        SessionTest::SetUp();
        engine::Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        engine::ContentLoader::Install();
    }
    // Takes a 0-based stage, so 1 is the second level. The result belongs to the scene just
    // loaded; a further call loads the scene anew, and the earlier pointer must not be used after
    // that.
    UITutorial* LoadLevel(int stage) {
        // The stage is stored before the load because the scene takes its level from there.
        engine::Prefs::SetInt("Stage", stage);
        engine::SceneManager::LoadSceneNow(engine::SceneManager::BuildIndexOf("Game"));
        Frames(2, 0.02f);
        if (!UIManager::instance || !UIManager::instance->tutorial) return nullptr;
        UITutorial* tutorial = UIManager::instance->tutorial.get();
        // The helpers below dereference cursorSwipe without a check, so a layer lacking one of
        // these parts is reported as null and stops the test at its ASSERT_TRUE.
        return tutorial->cursorSwipe && tutorial->tutorText && tutorial->clickAnimationGroup ? tutorial : nullptr;
    }
    static engine::GameObject* SwipeLayer(const UITutorial* t) { return t->cursorSwipe->transform()->parent()->gameObject(); }
    static float SwipeAlpha(const UITutorial* t) { return SwipeLayer(t)->GetComponent<engine::CanvasGroup>()->alpha; }
};

TEST_F(TutorialTest, TheOneWaySwipeShowsOnTheSecondLevelOnly) {
    struct Case {
        int stage;
        bool right;
        bool shown;
    };
    // Both directions are tried on stage 1, where the hint shows; stages 0 and 2 on either side of
    // it must leave the layer hidden and the text untouched.
    for (const Case c : {Case{0, true, false}, Case{1, true, true}, Case{1, false, true}, Case{2, false, false}}) {
        UITutorial* tutorial = LoadLevel(c.stage);
        ASSERT_TRUE(tutorial) << "the UI has its tutorial layer";
        const std::string before = tutorial->tutorText->text;
        tutorial->SwipeOneDirection(c.right);
        Seconds(0.8, 0.02f);
        const char* side = c.right ? "right" : "left";
        EXPECT_EQ(tutorial->running, c.shown) << "level " << c.stage + 1 << ", " << side;
        EXPECT_EQ(SwipeLayer(tutorial)->activeSelf(), c.shown) << "level " << c.stage + 1;
        if (!c.shown) {
            EXPECT_EQ(tutorial->tutorText->text, before);
            continue;
        }
        EXPECT_EQ(tutorial->tutorText->text, c.right ? "Swipe right to match" : "Swipe left to reject");
        EXPECT_FLOAT_EQ(SwipeAlpha(tutorial), 1.0f);
        // The factor of 1 or -1 turns the position into a distance along the swipe: a left swipe
        // at x = -160 also counts as 160.
        EXPECT_GT(tutorial->cursorSwipe->anchoredPosition.x * (c.right ? 1.0f : -1.0f), 150.0f) << side << ": sliding out";
        // The samples fall 0.8 s, 1.4 s and 2.6 s after the call: on the way out, back at rest in
        // the middle, and within a later stroke.
        Seconds(0.6, 0.02f);
        EXPECT_FLOAT_EQ(tutorial->cursorSwipe->anchoredPosition.x, 0.0f) << side << ": back in the middle, faded";
        Seconds(1.2, 0.02f);
        EXPECT_NE(tutorial->cursorSwipe->anchoredPosition.x, 0.0f) << side << ": the stroke repeats";
    }
}

TEST_F(TutorialTest, HideAllWithNoHintRunningLeavesEverythingAsItIs) {
    UITutorial* tutorial = LoadLevel(0);
    ASSERT_TRUE(tutorial);
    // The hints are made visible by hand without starting one, so running stays false and HideAll
    // has something it could wrongly fade.
    tutorial->clickAnimationGroup->alpha = 1.0f;
    SwipeLayer(tutorial)->SetActive(true);
    SwipeLayer(tutorial)->GetComponent<engine::CanvasGroup>()->alpha = 1.0f;
    tutorial->HideAll();
    // A fade would need time to show, so the alphas are read after 0.6 s, the same wait in which
    // the next test sees both hints fade to 0.
    Seconds(0.6, 0.02f);
    EXPECT_FALSE(tutorial->running);
    EXPECT_FLOAT_EQ(tutorial->clickAnimationGroup->alpha, 1.0f);
    EXPECT_FLOAT_EQ(SwipeAlpha(tutorial), 1.0f);
}

TEST_F(TutorialTest, TheFirstReleaseInARunHidesTheSwipeAndTheTapHint) {
    UITutorial* tutorial = LoadLevel(1);
    ASSERT_TRUE(tutorial);
    // The release has to come during a run, so the game is started before the hint is shown.
    User::instance->RunGame();
    Frames(2, 0.02f);
    tutorial->clickAnimationGroup->alpha = 1.0f;
    tutorial->SwipeAnimation(true);
    Seconds(0.6, 0.02f);
    ASSERT_TRUE(tutorial->running);
    ASSERT_FLOAT_EQ(SwipeAlpha(tutorial), 1.0f);
    engine::ScriptedPointer pointer;
    // A tap is a press and a release spread over frames, which the four frames below let through.
    pointer.Tap(engine::Canvas::screenSize() * glm::vec2(0.5f, 0.7f));
    Frames(4, 0.02f);
    EXPECT_FALSE(tutorial->running);
    // Sampled once the hint has stopped but before the fade is over: the hand must fade where it
    // is, without finishing its stroke.
    const float x = tutorial->cursorSwipe->anchoredPosition.x;
    Seconds(0.6, 0.02f);
    EXPECT_FLOAT_EQ(SwipeAlpha(tutorial), 0.0f);
    EXPECT_FLOAT_EQ(tutorial->clickAnimationGroup->alpha, 0.0f);
    EXPECT_FLOAT_EQ(tutorial->cursorSwipe->anchoredPosition.x, x) << "the hand stopped";
}

TEST_F(TutorialTest, TheFigureEightHandLoopsAroundWhereItStood) {
    UITutorial* tutorial = LoadLevel(0);
    // LoadLevel does not check infinityCursor, so this test does it before using it.
    ASSERT_TRUE(tutorial && tutorial->infinityCursor);
    const glm::vec2 start = tutorial->infinityCursor->anchoredPosition;
    tutorial->InfinityCursor();
    EXPECT_TRUE(tutorial->infinityCursor->gameObject()->activeSelf());
    float left = 0.0f, right = 0.0f, farthest = 0.0f;
    glm::vec2 last = start;
    // 300 frames of 0.02 s make 6 s of movement, over which the extremes on both sides are
    // collected.
    for (int frame = 0; frame < 300; ++frame) {
        Frames(1, 0.02f);
        const glm::vec2 offset = tutorial->infinityCursor->anchoredPosition - start;
        left = std::min(left, offset.x);
        right = std::max(right, offset.x);
        farthest = std::max(farthest, glm::length(offset));
        // At a steady speed the hand covers infinitySpeed × 0.02 in a frame; half as much again is
        // allowed. A jump where the loop closes would exceed that.
        EXPECT_LT(glm::length(tutorial->infinityCursor->anchoredPosition - last), UITutorial::infinitySpeed * 0.02f * 1.5f)
            << "an even pace, frame " << frame;
        last = tutorial->infinityCursor->anchoredPosition;
    }
    EXPECT_LT(left, -150.0f);
    EXPECT_GT(right, 150.0f);
    EXPECT_LT(farthest, 260.0f) << "it stays around its place";
}

} // namespace
