/*
 * Watches the first level's tap hint over time and then taps to start the game. The marker and
 * finger are animated, so the test samples them over many frames and judges the extremes. It then
 * checks that the marker is in view with the finger over it, and last that the tap removes both
 * but leaves their layer. The hint must be measured before the tap, which ends it.
 */
#include <glm/geometric.hpp>
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/objects/StartCursorTarget.h"
#include "game/session/SessionFixture.h"

namespace {

// The real Game scene from the shipped content, headless, at the first level.
class StageHintsSceneTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        engine::Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        engine::ContentLoader::Install();
        engine::SceneManager::LoadSceneNow(engine::SceneManager::BuildIndexOf("Game"));
    }
};

TEST_F(StageHintsSceneTest, TheFirstTapTakesTheMarkerAndTheFingerAwayAndLeavesTheHintLayer) {
    ASSERT_TRUE(User::instance);
    StartCursorTarget* hint = StartCursorTarget::instance.get();
    ASSERT_TRUE(hint && hint->targetToHead && hint->cursorGuide && hint->clickAnimationGroup)
        << "the first stage shows the tap hint";
    Frames(1, 0.02f);
    // The material is the one the marker is drawn with, so reading its colour in later frames
    // follows the blinking.
    const engine::Material* marker = hint->targetToHead->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    const glm::vec3 markerScale = hint->targetToHead->transform()->localScale();
    // The starting values lie at the opposite ends, so the sampled frames replace them.
    float smallest = 2.0f, largest = 0.0f, faintest = 1.0f;
    // These 90 frames make 1.8 s, long enough to catch the finger both down and lifted and the
    // marker nearly invisible.
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1, 0.02f);
        const float scale = hint->cursorGuide->transform()->localScale().x;
        smallest = std::min(smallest, scale);
        largest = std::max(largest, scale);
        faintest = std::min(faintest, marker->color().a);
    }
    EXPECT_FLOAT_EQ(hint->clickAnimationGroup->alpha, 1.0f) << "the layer faded in";
    EXPECT_NEAR(smallest, 1.0f, 0.02f) << "the finger taps down";
    EXPECT_NEAR(largest, StartCursorTarget::cursorRestScale, 0.02f) << "and lifts";
    EXPECT_LT(faintest, 0.1f) << "the marker blinks";
    EXPECT_NE(hint->targetToHead->transform()->localScale(), markerScale) << "and pulses";
    const glm::vec2 screen = engine::Canvas::screenSize();
    const glm::vec3 seen = engine::Camera::main()->WorldToScreenPoint(hint->targetToHead->transform()->position());
    // The depth is tested too, because a point behind the camera can still project to coordinates
    // within the screen.
    EXPECT_TRUE(seen.z > 0 && seen.x > 0 && seen.x < screen.x && seen.y > 0 && seen.y < screen.y)
        << "the camera faces the marked target";
    // Both positions are in screen units, so the finger may be off by less than one of them.
    EXPECT_LT(glm::distance(hint->cursorGuide->position(), glm::vec2(seen)), 1.0f) << "the finger taps over the marker";

    engine::ScriptedPointer pointer;
    // The tap goes to the middle of the screen and is not aimed at the marker; the frames after it
    // let the press and release be handled.
    pointer.Tap(screen * 0.5f);
    Frames(4, 0.02f);
    ASSERT_TRUE(User::instance->gameIsRunning) << "the tap ran the game";
    EXPECT_FALSE(hint->targetToHead->activeSelf());
    EXPECT_FALSE(hint->cursorGuide->gameObject()->activeSelf());
    EXPECT_TRUE(hint->clickAnimationGroup->gameObject()->activeInHierarchy());
    EXPECT_FLOAT_EQ(hint->clickAnimationGroup->alpha, 1.0f) << "the hint layer stays";
}

} // namespace
