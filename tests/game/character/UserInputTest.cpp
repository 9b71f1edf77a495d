/*
 * Drives the input component with a scripted pointer and checks the events it raises: world taps,
 * swipes, joystick directions, drags and plain holds. Each test subscribes first, then queues a
 * gesture and runs enough frames for the release to be seen, since results arrive only as frames
 * pass. The recorders append to vectors in the fixture, so one size check shows both missing and
 * repeated events.
 */
#include <vector>
#include <glm/geometric.hpp>
#include "engine/input/Input.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "game/character/UserInput.h"
#include "support/SessionStub.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

struct WorldTap {
    glm::vec3 point;
    bool isHold;
    Collider* collider;
};

class UserInputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventSystem::Reset();
        session = MakeSession();
        camera = MakeMainCamera();
        input = GameObject::Create("Input")->AddComponent<UserInput>();
    }
    void TearDown() override {
        // The pointer state and the event system are reached through static calls, so they are
        // reset here to keep a press or an interface element from leaking into the next test.
        Input::Reset();
        EventSystem::Reset();
        EngineTest::TearDown();
    }

    void RecordTaps() {
        input->onTapPosition += [this](glm::vec3 p, bool hold, Collider* c) { taps.push_back({p, hold, c}); };
    }
    void RecordSwipes() {
        input->onSwipe += [this](bool right) { swipes.push_back(right); };
    }
    // The box is 2 deep and centred on z, so its near face lies at z - 1: a wall at 10 is hit at
    // 9.
    static BoxCollider* Wall(float z) {
        GameObject* go = GameObject::Create("Wall");
        go->transform()->SetPosition({0, 0, z});
        auto* box = go->AddComponent<BoxCollider>();
        box->size = {4, 4, 2};
        return box;
    }
    static glm::vec2 Centre() { return {270, 480}; }

    User* session = nullptr;
    Camera* camera = nullptr;
    UserInput* input = nullptr;
    ScriptedPointer pointer;
    std::vector<WorldTap> taps;
    std::vector<bool> swipes;
};

TEST_F(UserInputTest, AShortTapOnAColliderGivesItsPointAndCollider) {
    BoxCollider* wall = Wall(10);
    RecordTaps();
    pointer.Tap(Centre());
    Frames(5);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_NEAR(taps[0].point.z, 9.0f, 0.01f);   // the front face of the wall
    EXPECT_NEAR(taps[0].point.x, 0.0f, 0.01f);
    EXPECT_FALSE(taps[0].isHold);
    EXPECT_EQ(taps[0].collider, wall);
    EXPECT_EQ(input->timer, 0.0f);
}

TEST_F(UserInputTest, ATapOnEmptySkyGivesThePoint100MetresAlongTheRay) {
    Wall(10);
    RecordTaps();
    // This is 460 pixels above the centre and 20 below the top edge of the screen, so the ray
    // passes over the wall.
    const glm::vec2 sky{270, 940};
    pointer.Tap(sky);
    Frames(5);
    ASSERT_EQ(taps.size(), 1u);
    const Ray ray = camera->ScreenPointToRay({sky.x, sky.y, 0});
    EXPECT_NEAR(glm::distance(taps[0].point, ray.GetPoint(100.0f)), 0.0f, 1e-3f);
    // The flag is true although the press was short: a tap that hits no collider reports it too,
    // so listeners cannot read it as a long press alone.
    EXPECT_TRUE(taps[0].isHold);
    EXPECT_EQ(taps[0].collider, nullptr);
}

TEST_F(UserInputTest, APressHeldForASecondGivesTheHoldFlag) {
    Wall(10);
    RecordTaps();
    // 65 frames at 60 per second are about 1.08 s, just over the one second needed; the 70 frames
    // below include the release.
    pointer.Tap(Centre(), 65);
    Frames(70);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_TRUE(taps[0].isHold);
    EXPECT_NE(taps[0].collider, nullptr);
}

TEST_F(UserInputTest, AReleaseOverTheInterfaceGivesNothingAndKeepsTheTimer) {
    Wall(10);
    RecordTaps();
    // A HUD bar over the bottom 200 pixels of the 540 × 960 screen.
    auto* bar = GameObject::Create("HUD bar")->AddComponent<RectTransform>();
    bar->transform()->SetParent(GameObject::Create("Canvas")->AddComponent<Canvas>()->transform(), false);
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 0};
    bar->pivot = {0.5f, 0};
    bar->sizeDelta = {0, 200};
    bar->gameObject()->AddComponent<UIImage>();
    // At y = 100 the pointer is inside the bar, and 10 frames hold it for about 0.17 s, which is
    // the time the timer must still show.
    pointer.Tap({270, 100}, 10);
    Frames(15);
    EXPECT_TRUE(taps.empty());
    EXPECT_GT(input->timer, 0.1f);
    pointer.Tap(Centre());   // the next world tap carries the time already held
    Frames(5);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(input->timer, 0.0f);
}

TEST_F(UserInputTest, WorldTapsComeAlsoBeforeTheRun) {
    session->gameIsRunning = false;
    RecordTaps();
    RecordSwipes();
    // 300 pixels in about 0.17 s would count as a swipe during a run, so the empty list below
    // comes from the run being off and not from the gesture.
    pointer.Drag({100, 480}, {400, 480}, 10);
    Frames(15);
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_TRUE(swipes.empty());
}

struct SwipeCase {
    float dx;      // px
    int frames;    // of movement at 60 frames per second
    // True is a swipe to the right, false one to the left, and an empty list means that no swipe
    // may be raised.
    std::vector<bool> expected;
};

class SwipeTest : public UserInputTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, OnlyQuickLongHorizontalFlicksSwipe) {
    const SwipeCase& c = GetParam();
    RecordSwipes();
    // The path is centred on x = 270 and climbs 40 pixels: a dx of 250 runs from 145 to 395, which
    // shows that a slight slant still counts as horizontal.
    pointer.Drag({270 - c.dx / 2, 480}, {270 + c.dx / 2, 520}, c.frames);
    Frames(c.frames + 5);
    EXPECT_EQ(swipes, c.expected);
}

// The cases bracket both limits: 250 pixels pass and 150 do not, 0.3 s passes and 0.6 s does not.
// The last one is very quick, so speed cannot make up for a short distance.
INSTANTIATE_TEST_SUITE_P(Flicks, SwipeTest,
                         ::testing::Values(SwipeCase{250, 18, {true}},     // 0.3 s
                                           SwipeCase{-250, 18, {false}},
                                           SwipeCase{250, 36, {}},         // 0.6 s
                                           SwipeCase{150, 18, {}},
                                           SwipeCase{-150, 6, {}}));

TEST_F(UserInputTest, WithDoubleFirstActivateTheFirstReleaseOnlyArms) {
    input->doubleFirstActivate = true;
    RecordSwipes();
    int held = 0;
    input->onTap += [&] { ++held; };
    pointer.Drag({100, 480}, {400, 480}, 10);
    Frames(15);
    EXPECT_TRUE(swipes.empty());
    EXPECT_EQ(held, 0);
    EXPECT_TRUE(input->activateInput);
    // The same gesture again: only activateInput, set by the first release, can account for the
    // different result.
    pointer.Drag({100, 480}, {400, 480}, 10);
    Frames(15);
    EXPECT_EQ(swipes, std::vector<bool>{true});
    EXPECT_GT(held, 0);
}

TEST_F(UserInputTest, JoystickGivesAUnitDirectionWhileHeldAndZeroOtherwise) {
    std::vector<std::pair<bool, glm::vec2>> seen;
    input->onJoystick += [&](bool active, glm::vec2 d) { seen.emplace_back(active, d); };
    // The pointer climbs 100 pixels a frame, yet the direction must come out as (0, 1): its length
    // does not grow with the distance dragged.
    pointer.Drag({100, 100}, {100, 400}, 3);
    Frames(6);
    ASSERT_GE(seen.size(), 6u);
    EXPECT_TRUE(seen[1].first);
    EXPECT_NEAR(glm::length(seen[2].second), 1.0f, 1e-5f);
    EXPECT_NEAR(seen[2].second.y, 1.0f, 1e-5f);
    EXPECT_FALSE(seen.back().first);
    EXPECT_EQ(seen.back().second, glm::vec2(0.0f));
}

TEST_F(UserInputTest, DragGivesTheMovementSinceTheLastFrame) {
    std::vector<glm::vec2> deltas;
    input->onHoverTouch += [&](bool active, glm::vec2 d) {
        if (active) deltas.push_back(d);
    };
    // The way of (30, 60) is split over 3 frames, which gives (10, 20) for each.
    pointer.Drag({100, 100}, {130, 160}, 3);
    Frames(6);
    ASSERT_GE(deltas.size(), 3u);
    EXPECT_EQ(deltas[0], glm::vec2(0.0f));   // the press frame
    EXPECT_EQ(deltas[1], glm::vec2(10, 20));
    EXPECT_EQ(deltas[2], glm::vec2(10, 20));
}

TEST_F(UserInputTest, ClearAllEventsKeepsTheWorldTapAndTheDrag) {
    RecordTaps();
    RecordSwipes();
    // Every event checked below has a listener first; otherwise an empty one would prove nothing
    // about the clearing.
    input->onHoverTouch += [](bool, glm::vec2) {};
    input->onTap += [] {};
    input->ClearAllEvents();
    EXPECT_TRUE(input->onSwipe.empty());
    EXPECT_TRUE(input->onTap.empty());
    EXPECT_FALSE(input->onTapPosition.empty());
    EXPECT_FALSE(input->onHoverTouch.empty());
}

} // namespace
