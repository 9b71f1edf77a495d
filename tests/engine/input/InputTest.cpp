/*
 * Checks how raw pointer events turn into the button state that one frame shows. Events come
 * straight from the Input::Feed calls or from the steps of a ScriptedPointer; Input::Update then
 * moves the state on by one frame, and FrameState writes it down as letters. The InputTest cases
 * call Update themselves, while the InputFrameTest cases run whole engine frames. Input keeps its
 * state for the whole process, so both fixtures reset it before and after each test.
 */
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRecorder.h"
#include "engine/input/ScriptedPointer.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// The pointer as one frame shows it: d = down, h = held, u = up, '-' = nothing.
std::string FrameState() {
    std::string s;
    // The letters are added in this order, so the frame of a press reads "dh": the button already
    // counts as held when it goes down.
    if (Input::GetMouseButtonDown(0)) s += 'd';
    if (Input::GetMouseButton(0)) s += 'h';
    if (Input::GetMouseButtonUp(0)) s += 'u';
    return s.empty() ? "-" : s;
}

std::vector<std::string> RunFrames(int frames) {
    std::vector<std::string> states;
    for (int i = 0; i < frames; ++i) {
        // Update comes before the reading, so events fed before the call show up in the first
        // entry.
        Input::Update();
        states.push_back(FrameState());
    }
    return states;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, ScriptedTapIsDownHeldUpOnConsecutiveFrames) {
    ScriptedPointer pointer;
    pointer.Tap({100, 200});
    EXPECT_EQ(RunFrames(4), (std::vector<std::string>{"dh", "h", "u", "-"}));
    // The position stays where the tap was after the release.
    EXPECT_EQ(Input::mousePosition(), glm::vec3(100, 200, 0));
    EXPECT_TRUE(pointer.idle());
}

struct ScriptCase {
    const char* label;
    void (*script)(ScriptedPointer&);
    // Both the expected states and, by its length, the number of frames to run.
    std::vector<std::string> frames;
};

class ScriptTest : public InputTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptTest, GivesTheFramesOfItsSteps) {
    // Has to outlive the frames below, since a script that is destroyed stops feeding.
    ScriptedPointer pointer;
    GetParam().script(pointer);
    EXPECT_EQ(RunFrames(int(GetParam().frames.size())), GetParam().frames);
}

// The number given to Tap is the count of held frames after the press: 3 gives "dh", three times
// "h", then "u". A drag holds for one frame per step in the same way. A release with nothing
// pressed shows no "u", and a second press while the button is down reads as held, not as a new
// "dh".
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTest, ::testing::Values(
    ScriptCase{"longTap", [](ScriptedPointer& p) { p.Tap({1, 1}, 3); }, {"dh", "h", "h", "h", "u", "-"}},
    ScriptCase{"waitFirst", [](ScriptedPointer& p) { p.Wait(2).Tap({1, 1}, 0); }, {"-", "-", "dh", "u"}},
    ScriptCase{"twoTaps", [](ScriptedPointer& p) { p.Tap({1, 1}, 0).Tap({2, 2}, 0); }, {"dh", "u", "dh", "u", "-"}},
    ScriptCase{"drag", [](ScriptedPointer& p) { p.Drag({0, 0}, {30, 0}, 3); }, {"dh", "h", "h", "h", "u"}},
    ScriptCase{"releaseWithoutPress", [](ScriptedPointer& p) { p.Release().Wait(1); }, {"-", "-"}},
    ScriptCase{"pressTwice", [](ScriptedPointer& p) { p.Press({1, 1}).Press({2, 2}).Release(); }, {"dh", "h", "u"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(InputTest, DragMovesEvenlyOneStepPerFrame) {
    ScriptedPointer pointer;
    pointer.Drag({0, 100}, {300, 40}, 3);
    std::vector<glm::vec3> positions;
    for (int i = 0; i < 5; ++i) {
        Input::Update();
        positions.push_back(Input::mousePosition());
    }
    // Each step moves by (300 - 0) / 3 = 100 in x and (40 - 100) / 3 = -20 in y. The press frame
    // stands at the start, the third step reaches the end, and the release stays there.
    EXPECT_EQ(positions, (std::vector<glm::vec3>{{0, 100, 0}, {100, 80, 0}, {200, 60, 0}, {300, 40, 0}, {300, 40, 0}}));
}

// All five events arrive before the first Update. Down and up of a tap are shown on separate
// frames, so that code reading the state once a frame can't miss the tap: two taps take four
// frames, and the move between them adds none.
TEST_F(InputTest, PressAndReleaseInOneFrameReadAsTwoFrames) {
    Input::FeedPress({10, 10});
    Input::FeedMove({12, 10});
    Input::FeedRelease({14, 10});
    Input::FeedPress({20, 20});
    Input::FeedRelease({20, 20});
    EXPECT_EQ(RunFrames(5), (std::vector<std::string>{"dh", "u", "dh", "u", "-"}));
}

TEST_F(InputTest, OnlyTheFirstFingerIsFollowed) {
    Input::FeedPress({10, 10}, 7);
    Input::Update();
    Input::FeedPress({50, 50}, 8);   // a second finger
    Input::FeedMove({60, 60}, 8);
    Input::FeedRelease({60, 60}, 8);
    Input::FeedMove({11, 12}, 7);
    // Still held: the release of finger 8 must not end the press of finger 7, nor may its move
    // shift the position.
    EXPECT_EQ(RunFrames(1), (std::vector<std::string>{"h"}));
    EXPECT_EQ(Input::mousePosition(), glm::vec3(11, 12, 0));
    EXPECT_EQ(Input::touchCount(), 1);
    Input::FeedRelease({11, 12}, 7);
    EXPECT_EQ(RunFrames(1), (std::vector<std::string>{"u"}));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, HoverMovesThePositionWhileNothingIsPressed) {
    Input::FeedMove({5, 6});
    Input::Update();
    EXPECT_EQ(Input::mousePosition(), glm::vec3(5, 6, 0));
    EXPECT_EQ(FrameState(), "-");
}

TEST_F(InputTest, OnlyButtonZeroExists) {
    Input::FeedPress({1, 1});
    Input::Update();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Button 0 is really down here, so the answer false comes from the button number and not from
    // an idle pointer.
    for (int button : {1, 2, -1}) {
        EXPECT_FALSE(Input::GetMouseButtonDown(button));
        EXPECT_FALSE(Input::GetMouseButton(button));
    }
}

TEST_F(InputTest, TopLeftWindowPositionsFlipToBottomLeft) {
    EXPECT_EQ(Input::FromTopLeft({10, 0}, 1920), glm::vec2(10, 1920));
    EXPECT_EQ(Input::FromTopLeft({10, 1920}, 1920), glm::vec2(10, 0));
    // x is kept and y becomes height minus y: 1920 - 480 = 1440.
    EXPECT_EQ(Input::FromTopLeft({540, 480}, 1920), glm::vec2(540, 1440));
}

TEST_F(InputTest, DestroyedScriptStopsFeeding) {
    {
        // Dies with its tap still queued, before a frame has run.
        ScriptedPointer pointer;
        pointer.Tap({1, 1});
    }
    EXPECT_EQ(RunFrames(2), (std::vector<std::string>{"-", "-"}));
}

// Behaviours see the pointer in Update: the engine runs input before Update every frame.
class TapRecorder : public Behaviour {
public:
    std::vector<std::string> seen;
    void Update() override { seen.push_back(FrameState()); }
};

class InputFrameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(InputFrameTest, UpdateSeesTheFrameState) {
    auto* recorder = GameObject::Create("r")->AddComponent<TapRecorder>();
    ScriptedPointer pointer;
    pointer.Tap({540, 960});
    Frames(4);
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"dh", "h", "u", "-"}));
}

// What a frame shows of the pointer: its state and where it is.
struct PointerFrame {
    std::string state;
    glm::vec3 position;
    // Compares the positions exactly, with no tolerance, so playback must give back the same
    // floats.
    bool operator==(const PointerFrame&) const = default;
};

// A hand's raw events, several in a frame and a second finger among them, recorded and played back
// through a script: every frame reads the same.
TEST_F(InputFrameTest, RecordedPointerPlaysBackFrameByFrame) {
    // The hook keeps a reference to the vector it fills, so the vector must live until RemoveHook
    // is called with the returned id.
    auto watch = [](std::vector<PointerFrame>& seen) {
        return Engine::AddHook(FramePhase::Input, [&seen] { seen.push_back({FrameState(), Input::mousePosition()}); }, 200);
    };
    std::vector<PointerFrame> live, replayed;
    std::vector<PointerRecorder::Step> steps;
    {
        // Lives only in this block, so it can't record its own playback. Its steps are copied out
        // before it goes.
        PointerRecorder recorder;
        const int hook = watch(live);
        Input::FeedMove({5, 5});
        Frames(1);
        Input::FeedPress({10, 20});
        Input::FeedMove({12, 22});
        Input::FeedPress({300, 300}, 2);   // a second finger
        Frames(2);
        Input::FeedMove({40, 50});
        Input::FeedRelease({41, 51});
        Input::FeedMove({60, 70});   // hovers on after the release
        Frames(4);
        Input::FeedPress({80, 90});
        Input::FeedRelease({80, 90});
        Frames(3);
        Engine::RemoveHook(hook);
        steps = recorder.steps();
    }
    EXPECT_LE(steps.size(), 6u) << "one step per frame that changed anything";
    // The live run leaves the pointer at (80, 90). Playback has to start from the cleared state
    // the recording started from, or its first frames would differ.
    Input::Reset();
    ScriptedPointer pointer;
    PointerRecorder::Play(steps, pointer);
    const int hook = watch(replayed);
    // As many frames as were recorded: 1 + 2 + 4 + 3.
    Frames(10);
    Engine::RemoveHook(hook);
    ASSERT_EQ(replayed.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i)
        EXPECT_TRUE(replayed[i] == live[i]) << "frame " << i << ": " << replayed[i].state << " vs " << live[i].state;
}

} // namespace
