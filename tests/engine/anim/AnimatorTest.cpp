/*
 * Plays small inline controllers on a rig with the chain Arm/Hand and checks state, pose,
 * parameters and callbacks after a known number of frames. Step moves time by frames of 1/8 s, so
 * the expected values can be worked out by hand and mostly have exact binary fractions. One timing
 * rule runs through the numbers: a state entered by a transition shows its time 0 in that frame
 * and advances from the next one, while the default state and a state set by Play already advance
 * in the first frame after. Parameterised tests splice their case into a controller's JSON or run
 * it against a shared one.
 */
#include <functional>
#include <string>
#include <vector>
#include "AnimTestSupport.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Objects.h"

namespace engine::test {
namespace {

// Idle holds the hand at x 0; Throw (0.5 s) at x 1 and returns to Idle at its end.
const char* kThrowController = R"({
  "parameters": [{"name": "Throw", "type": "Trigger"}, {"name": "Attack speed", "type": "Float", "default": 1}],
  "states": [
    {"name": "Idle", "loop": true, "clip": {"length": 1, "curves": {"Arm/Hand": {"localPosition.x": [[0, 0]]}}}},
    {"name": "Throw", "speedParameter": "Attack speed",
     "clip": {"length": 0.5, "curves": {"Arm/Hand": {"localPosition.x": [[0, 1]]}}}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Throw", "conditions": ["Throw"]},
    {"from": "Throw", "to": "Idle", "exitTime": 1}
  ]
})";

// The clip gives no length, so its last key at 1 s sets it. The rows add up to 0.25, 0.5, 0.75 and
// 1.25 s, and each row checks linear, constant and smooth curves together.
TEST_F(AnimatorTest, ClipPosesChildrenAtGivenTimes) {
    Use(R"({"states": [{"name": "Move", "clip": {"curves": {
      "Arm/Hand": {
        "localPosition": {"keys": [[0, [0, 0, 0]], [1, [2, 4, -1]]], "interpolation": "linear"},
        "localEulerAngles.z": {"keys": [[0, 0], [1, 90]], "interpolation": "linear"},
        "localEulerAngles.x": {"keys": [[0, 0], [0.5, 30], [1, 30]], "interpolation": "constant"},
        "active": [[0, 1], [0.75, 0]]},
      "Arm": {"localScale.y": [[0, 1], [1, 3]]}}}}]})");
    rig->transform()->SetLocalPosition({5, 5, 5});   // not animated: left alone

    struct Row {
        int frames;           // of 1/8 s
        glm::vec3 position;
        glm::vec3 euler;
        float scaleY;
        bool handActive;
    };
    // Smooth curves follow 3t² - 2t³ between two keys: at t 0.25 that is 0.15625, and 1 + 2 *
    // 0.15625 gives the scale 1.3125. The constant x angle stays 0 until its key at 0.5 s and then
    // jumps to 30, and the hand goes inactive exactly at the key at 0.75 s.
    const Row rows[] = {
        {2, {0.5f, 1.0f, -0.25f}, {0, 0, 22.5f}, 1.3125f, true},   // smooth scale: flat ends, no straight line
        {2, {1.0f, 2.0f, -0.5f}, {30, 0, 45}, 2.0f, true},
        {2, {1.5f, 3.0f, -0.75f}, {30, 0, 67.5f}, 2.6875f, false},
        {4, {2.0f, 4.0f, -1.0f}, {30, 0, 90}, 3.0f, false},        // past the end: the last pose holds
    };
    for (const Row& row : rows) {
        Step(row.frames);
        SCOPED_TRACE(animator->GetCurrentAnimatorStateInfo().normalizedTime);
        ExpectNear(hand->transform()->localPosition(), row.position);
        ExpectRotation(hand->transform(), row.euler);
        EXPECT_NEAR(arm->transform()->localScale().y, row.scaleY, 1e-4f);
        EXPECT_EQ(hand->activeSelf(), row.handActive);
    }
    EXPECT_EQ(rig->transform()->localPosition(), glm::vec3(5, 5, 5));
}

TEST_F(AnimatorTest, LoopingStateWrapsItsClip) {
    Use(R"({"states": [{"name": "Swing", "loop": true, "clip": {"curves": {"Arm": {
      "localEulerAngles.y": {"keys": [[0, 0], [1, 80]], "interpolation": "linear"}}}}}]})");
    // The pose uses the wrapped time, 0.25 of the way to 80 degrees and so 20. The reported
    // normalizedTime is not wrapped and keeps counting loops.
    Step(10);   // 1.25 s
    ExpectRotation(arm->transform(), {0, 20, 0});
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.25f, 1e-5f);
}

TEST_F(AnimatorTest, TriggerStartsTransitionAndIsConsumedOnce) {
    Use(kThrowController);
    Step();
    EXPECT_EQ(State(), "Idle");
    animator->SetTrigger("Throw");
    animator->SetTrigger("Throw");
    // GetBool also reads a trigger, true while it is pending. The transition that uses it clears
    // it in the same frame.
    EXPECT_TRUE(animator->GetBool("Throw"));
    // The new state's pose is applied in the frame of the transition, so the hand is at x 1
    // already although the throw is still at time 0.
    Step();
    EXPECT_EQ(State(), "Throw");
    EXPECT_FALSE(animator->GetBool("Throw"));
    EXPECT_EQ(hand->transform()->localPosition().x, 1.0f);
    // Three more frames bring the throw to 0.375 s of 0.5. The fourth reaches exit time 1, and the
    // return to Idle shows Idle's pose in that same frame.
    Step(3);
    EXPECT_EQ(State(), "Throw");
    Step();   // 0.5 s in: the exit time
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(hand->transform()->localPosition().x, 0.0f);
    Step(12);
    EXPECT_EQ(State(), "Idle");   // a second trigger in the same frame did not queue a second throw
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    Use(kThrowController);
    animator->SetTrigger("Throw");
    animator->ResetTrigger("Throw");
    // Four frames are more than enough, since a pending trigger would be taken in the first.
    Step(4);
    EXPECT_EQ(State(), "Idle");
}

struct ExitCase {
    const char* what;
    bool loop;
    float exitTime;
    int setRunAtFrame;   // the condition "Run" is set at this frame (0: before the first)
    int expectedFrame;   // first frame (of 1/8 s) after which the state is "Done"
};

class ExitTimeTest : public AnimatorTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTimeTest, TransitionWaitsForExitTime) {
    const ExitCase& c = GetParam();
    // The exit time is a fraction of the 1 s clip, so here it equals seconds. The transition needs
    // both the condition and the exit time.
    Use(std::string(R"({"parameters": [{"name": "Run", "type": "Bool"}],
      "states": [{"name": "Spin", "loop": )") + (c.loop ? "true" : "false") +
        R"(, "clip": {"length": 1}}, {"name": "Done"}],
      "transitions": [{"from": "Spin", "to": "Done", "conditions": ["Run"], "exitTime": )" +
        std::to_string(c.exitTime) + "}]}");
    int frame = 0;
    // The limit of 100 frames turns a transition that does not fire into a failed comparison
    // instead of an endless loop.
    while (State() != "Done" && frame < 100) {
        // Checked before the step, so the value n means that n frames have already run when the
        // condition becomes true.
        if (frame == c.setRunAtFrame) animator->SetBool("Run", true);
        Step();
        ++frame;
    }
    EXPECT_EQ(frame, c.expectedFrame);
}

// On a held clip the exit time stays passed: Run set after 9 frames fires in the next one. On a
// loop an exit time below 1 comes round again: Run set at 1.25 s waits for 1.5 s, which is frame
// 12, and Run set at 1.125 s waits for 1.25 s, frame 10. An exit time of 2 is counted from the
// state's start, so 16 frames. Tests are named by index because test names may not hold spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ExitTimeTest, testing::Values(
    ExitCase{"once", false, 0.75f, 0, 6},
    ExitCase{"held clip waits the same", false, 0.75f, 3, 6},
    ExitCase{"late condition on a held clip", false, 0.75f, 9, 10},
    ExitCase{"after two loops", true, 2.0f, 0, 16},
    ExitCase{"every loop: the next loop's moment", true, 0.5f, 10, 12},
    ExitCase{"every loop: within the same loop", true, 0.25f, 9, 10}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct ConditionCase {
    const char* conditions;                  // JSON list
    // Runs after the controller is in place and before the first frame, so it works on parameters
    // that have their defaults.
    std::function<void(Animator&)> set;
    bool fires;
};

class ConditionTest : public AnimatorTest, public testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, TransitionFollowsParameters) {
    const ConditionCase& c = GetParam();
    // The transition has no exit time, so one frame decides whether the conditions hold. Movement
    // starts at 1 and Run at false, which the cases with an empty setter rely on.
    Use(std::string(R"({"parameters": [{"name": "Run", "type": "Bool"}, {"name": "Speed", "type": "Float"},
      {"name": "Movement", "type": "Int", "default": 1}],
      "states": [{"name": "A", "loop": true}, {"name": "B", "loop": true}],
      "transitions": [{"from": "A", "to": "B", "conditions": )") + c.conditions + "}]}");
    c.set(*animator);
    Step();
    EXPECT_EQ(State(), c.fires ? "B" : "A") << c.conditions;
}

// Comparisons are strict: 0.5 is neither above nor below 0.5. Conditions in one list must hold
// together, so Run alone does not fire the pair with Movement. The object form with parameter,
// mode and threshold means the same as the short text, here Speed < -1.
INSTANTIATE_TEST_SUITE_P(Cases, ConditionTest, testing::Values(
    ConditionCase{R"(["Run"])", [](Animator& a) { a.SetBool("Run", true); }, true},
    ConditionCase{R"(["Run"])", [](Animator&) {}, false},
    ConditionCase{R"(["!Run"])", [](Animator&) {}, true},
    ConditionCase{R"(["!Run"])", [](Animator& a) { a.SetBool("Run", true); }, false},
    ConditionCase{R"(["Speed > 0.5"])", [](Animator& a) { a.SetFloat("Speed", 0.6f); }, true},
    ConditionCase{R"(["Speed > 0.5"])", [](Animator& a) { a.SetFloat("Speed", 0.5f); }, false},
    ConditionCase{R"(["Speed < 0.5"])", [](Animator& a) { a.SetFloat("Speed", 0.4f); }, true},
    ConditionCase{R"(["Speed < 0.5"])", [](Animator& a) { a.SetFloat("Speed", 0.5f); }, false},
    ConditionCase{R"(["Movement == 2"])", [](Animator& a) { a.SetInteger("Movement", 2); }, true},
    ConditionCase{R"(["Movement == 2"])", [](Animator&) {}, false},
    ConditionCase{R"(["Movement != 1"])", [](Animator& a) { a.SetInteger("Movement", 2); }, true},
    ConditionCase{R"(["Movement != 1"])", [](Animator&) {}, false},
    ConditionCase{R"(["Movement > 1"])", [](Animator& a) { a.SetInteger("Movement", 2); }, true},
    ConditionCase{R"(["Movement < 1"])", [](Animator& a) { a.SetInteger("Movement", 1); }, false},
    ConditionCase{R"([{"parameter": "Speed", "mode": "Less", "threshold": -1}])",
                  [](Animator& a) { a.SetFloat("Speed", -2.0f); }, true},
    ConditionCase{R"(["Run", "Movement == 2"])", [](Animator& a) { a.SetBool("Run", true); }, false},
    ConditionCase{R"(["Run", "Movement == 2"])",
                  [](Animator& a) { a.SetBool("Run", true); a.SetInteger("Movement", 2); }, true},
    ConditionCase{R"(["Run"])", [](Animator& a) { a.SetFloat("Run", 1.0f); }, false}));   // wrong type: ignored

// Idle holds the hand at the origin, Walk at x 2 turned 90 degrees about y.
const char* kFadeController = R"({
  "parameters": [{"name": "Run", "type": "Bool"}, {"name": "fail", "type": "Trigger"}],
  "clips": {
    "Still": {"length": 2, "curves": {"Arm/Hand": {"localPosition": [[0, [0, 0, 0]]], "localEulerAngles": [[0, [0, 0, 0]]]}}},
    "Walk": {"curves": {"Arm/Hand": {"localPosition": [[0, [2, 0, 0]]], "localEulerAngles": [[0, [0, 90, 0]]]}}},
    "Fall": {"curves": {"Arm/Hand": {"localPosition": [[0, [-1, 0, 0]]]}}}
  },
  "states": [{"name": "Idle", "clip": "Still", "loop": true}, {"name": "Walk", "clip": "Walk", "loop": true},
             {"name": "Walk slowly", "clip": "Walk", "loop": true}, {"name": "Fail", "clip": "Fall"}],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": ["Run"], "duration": 0.5},
    {"from": "Idle", "to": "Walk slowly", "conditions": ["!Run"], "exitTime": 0.5, "duration": 0.25, "fixedDuration": false},
    {"from": "AnyState", "to": "Fail", "conditions": ["fail"], "duration": 0.25}
  ]
})";

struct FadeCase {
    const char* what;
    // Begins the fade in its own way: by setting a parameter, by a direct call, or by doing
    // nothing and letting the exit time come.
    std::function<void(Animator&)> start;
    const char* target;
};

class CrossFadeTest : public AnimatorTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(CrossFadeTest, PoseBlendsOverTheDuration) {
    Use(kFadeController);
    // Idle has to be running before the fade, since it is the source the checks below expect.
    Step();
    GetParam().start(*animator);
    // Direct calls are in transition at once and skip the loop. A parameter needs one frame, and
    // the exit time of 0.5 on the 2 s Idle clip is reached at 1 s. The limit of 40 frames, or 5 s,
    // ends the wait if no fade begins.
    int frames = 0;
    while (!animator->IsInTransition() && frames++ < 40) Step();
    // During a fade the source stays the current state and the target is the next one. They change
    // over when the fade ends.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo().IsName(GetParam().target));
    Step(2);   // 0.25 s of a 0.5 s fade
    ExpectNear(hand->transform()->localPosition(), {1, 0, 0});
    ExpectRotation(hand->transform(), {0, 45, 0});
    Step(2);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(State(), GetParam().target);
    ExpectNear(hand->transform()->localPosition(), {2, 0, 0});
    ExpectRotation(hand->transform(), {0, 90, 0});
}

// The four ways must give the same 0.5 s fade. CrossFade and the transition without fixed duration
// count in lengths of the source clip, so 0.25 of Idle's 2 s, while the other two give seconds
// directly.
INSTANTIATE_TEST_SUITE_P(Cases, CrossFadeTest, testing::Values(
    FadeCase{"transition in seconds", [](Animator& a) { a.SetBool("Run", true); }, "Walk"},
    FadeCase{"transition in source lengths", [](Animator&) {}, "Walk slowly"},   // 0.25 of a 2 s clip
    FadeCase{"CrossFadeInFixedTime", [](Animator& a) { a.CrossFadeInFixedTime("Walk", 0.5f); }, "Walk"},
    FadeCase{"CrossFade", [](Animator& a) { a.CrossFade("Walk", 0.25f); }, "Walk"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(AnimatorTest, AnyStateInterruptsAFadeFromThePoseShown) {
    Use(kFadeController);
    animator->SetBool("Run", true);
    // The first frame starts the fade at weight 0 and two more cover 0.25 of its 0.5 s.
    Step(3);   // fading Idle -> Walk, halfway: hand at x 1
    ExpectNear(hand->transform()->localPosition(), {1, 0, 0});
    animator->SetTrigger("fail");
    Step();
    // The interrupted fade's target becomes the current state although it was not fully reached.
    // The new fade starts from the mixed pose on screen, not from Walk's own pose at x 2.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Walk"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo().IsName("Fail"));
    ExpectNear(hand->transform()->localPosition(), {1, 0, 0});   // no jump
    // Half of the 0.25 s fade is over. Starting from Walk's x 2 would give 0.5 here, so 0 shows
    // that the blend begins at x 1.
    Step();
    ExpectNear(hand->transform()->localPosition(), {0, 0, 0});   // halfway from x 1 to x -1
    Step();
    EXPECT_EQ(State(), "Fail");
    ExpectNear(hand->transform()->localPosition(), {-1, 0, 0});
    ExpectRotation(hand->transform(), {0, 0, 0});   // Fail animates no rotation: back to the rest pose
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtOnce) {
    Use(std::string(R"({"states": [{"name": "Idle", "loop": true},
      {"name": "Victory", "clip": {"curves": {"Arm/Hand": {"localPosition.x": {"keys": [[0, 0], [1, 4]], "interpolation": "linear"}}}}}]})"));
    Step();
    // Leaves a long fade running so that Play has something to cut short.
    animator->CrossFadeInFixedTime("Victory", 1.0f);
    Step();
    ASSERT_TRUE(animator->IsInTransition());
    // Takes effect without a frame in between: the fade is dropped and Victory stands at half its
    // length, even though it was already the fade's target.
    animator->Play("Victory", 0.5f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(State(), "Victory");
    // One frame adds 0.125 to 0.5, and on the line from 0 to 4 the time 0.625 gives x 2.5.
    Step();
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.625f, 1e-5f);
    EXPECT_NEAR(hand->transform()->localPosition().x, 2.5f, 1e-4f);
    // An unknown name leaves the running state alone.
    animator->Play("No such state");
    Step();
    EXPECT_EQ(State(), "Victory");
}

struct SpeedCase {
    float attackSpeed;
    float animatorSpeed;
    float normalizedAfterOneFrame;   // of the 0.5 s throw
};

class SpeedTest : public AnimatorTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTest, SpeedParameterScalesPlayback) {
    Use(kThrowController);
    animator->SetFloat("Attack speed", GetParam().attackSpeed);
    animator->speed = GetParam().animatorSpeed;
    // Play avoids the transition, so the single frame below counts in full towards the throw.
    animator->Play("Throw");
    Step();
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, GetParam().normalizedAfterOneFrame, 1e-5f);
    // The state reports the value of its own speed parameter: the animator's speed is not
    // multiplied in and a negative value is shown as it is.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().speed, GetParam().attackSpeed);
}

// The expected value is 0.125 s times both speeds, divided by the 0.5 s length: 2 and 0.5 give
// 0.25. A negative speed on either side holds the clip at its start and does not run it backwards.
INSTANTIATE_TEST_SUITE_P(Cases, SpeedTest, testing::Values(
    SpeedCase{1.0f, 1.0f, 0.25f}, SpeedCase{2.0f, 1.0f, 0.5f}, SpeedCase{2.0f, 0.5f, 0.25f},
    SpeedCase{0.0f, 1.0f, 0.0f}, SpeedCase{-1.0f, 1.0f, 0.0f}, SpeedCase{1.0f, -2.0f, 0.0f}));

struct EventCase {
    const char* clip;
    float dt;
    int frames;
    int expected;
};

class ClipEventTest : public AnimatorTest, public testing::WithParamInterface<EventCase> {};

TEST_P(ClipEventTest, EventIsRaisedOncePerPass) {
    // The state itself does not set loop, so in the looping cases the flag comes from the clip.
    Use(std::string(R"({"states": [{"name": "A", "clip": )") + GetParam().clip + "}]}");
    int count = 0;
    animator->onEvent += [&](const std::string& name) {
        // Runs inside the frame, so a wrong name is reported for the pass that raised it.
        EXPECT_EQ(name, "Tick");
        ++count;
    };
    Frames(GetParam().frames, GetParam().dt);
    EXPECT_EQ(count, GetParam().expected);
}

const char* kLoopTick = R"({"length": 0.5, "loop": true, "events": [{"time": 0.25, "name": "Tick"}]})";
const char* kOnceTick = R"({"length": 0.5, "events": [{"time": 0.5, "name": "Tick"}]})";
const char* kStartTick = R"({"length": 0.5, "loop": true, "events": [{"time": 0, "name": "Tick"}]})";

// Looping ticks fall at 0.25, 0.75, 1.25 and 1.75 s. Seven frames of 0.3 s reach 2.1 s and 39
// frames of 0.05 s reach 1.95 s, so both see these four and not the one at 2.25 s. The start event
// comes at 0 and again at 0.5 s, hence two within five frames.
INSTANTIATE_TEST_SUITE_P(Cases, ClipEventTest, testing::Values(
    EventCase{kLoopTick, 0.125f, 16, 4},   // 2 s: four loops
    EventCase{kLoopTick, 0.3f, 7, 4},      // frames longer than half a loop still raise each pass once
    EventCase{kLoopTick, 0.05f, 39, 4},
    EventCase{kOnceTick, 0.125f, 16, 1},   // a held clip raises its last event once
    EventCase{kStartTick, 0.125f, 1, 1},   // an event at the start is raised on entry
    EventCase{kStartTick, 0.125f, 5, 2}));

TEST_F(AnimatorTest, StateEnterAndExitFollowTheFade) {
    Use(kFadeController);
    std::vector<std::string> seen;
    animator->onStateEnter += [&](const std::string& s) { seen.push_back("enter " + s); };
    animator->onStateExit += [&](const std::string& s) { seen.push_back("exit " + s); };
    // The default state's enter callback comes with the first frame, so handlers added after the
    // controller was set still receive it.
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"enter Idle"}));
    animator->SetBool("Run", true);
    // The target is entered when the fade begins and the source is left when it ends, four frames
    // or 0.5 s later. Between the two calls both states are active.
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"enter Idle", "enter Walk"}));
    Step(4);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter Idle", "enter Walk", "exit Idle"}));
}

TEST_F(AnimatorTest, CallbackMayPlayAnotherState) {
    Use(kThrowController);
    animator->onStateEnter += [&](const std::string& s) {
        // Calls back into the animator while it is still carrying out the transition to Throw. The
        // newer request must win, and Idle must stay exactly at 0.5 because the rest of that frame
        // adds no time.
        if (s == "Throw") animator->Play("Idle", 0.5f);
    };
    animator->SetTrigger("Throw");
    Step();
    EXPECT_EQ(State(), "Idle");
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-5f);
}

// Sets the throw trigger in the Update of frame 3 and records where the hand is in Update and LateUpdate.
class Driver : public Behaviour {
public:
    Animator* animator = nullptr;
    Transform* hand = nullptr;
    int frame = 0;
    // Filled once per frame each, so index 2 is the frame in which the trigger is set.
    std::vector<float> inUpdate, inLateUpdate;
    void Update() override {
        // The count goes up before the comparison, so the first Update is frame 1.
        if (++frame == 3) animator->SetTrigger("Throw");
        inUpdate.push_back(hand->localPosition().x);
    }
    void LateUpdate() override { inLateUpdate.push_back(hand->localPosition().x); }
};

TEST_F(AnimatorTest, AnimatorsRunAfterUpdateAndBeforeLateUpdate) {
    Use(kThrowController);
    auto* driver = rig->AddComponent<Driver>();
    driver->animator = animator;
    driver->hand = hand->transform();
    Step(4);
    // The trigger set in frame 3 moves the hand after that frame's Update, so Update sees x 1 in
    // frame 4, while LateUpdate sees it in frame 3 already.
    EXPECT_EQ(driver->inUpdate, (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(driver->inLateUpdate, (std::vector<float>{0, 0, 1, 1}));
}

TEST_F(AnimatorTest, UnscaledAnimatorPlaysWhileTheGameIsPaused) {
    Use(kThrowController);
    GameObject* other = Instantiate(rig);
    // The copy has its own Animator with its own time. Both get the same controller, so the update
    // mode is the difference that counts.
    auto* unscaled = other->GetComponent<Animator>();
    unscaled->SetController(animator->controller());
    unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
    // Scaled time stands still while frames keep coming, so four frames move the unscaled animator
    // by 0.5 s of the 1 s Idle clip and leave the other at 0.
    Time::timeScale = 0.0f;
    animator->Play("Idle");
    unscaled->Play("Idle");
    Step(4);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
    EXPECT_NEAR(unscaled->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, ControllerChangeKeepsParametersAndRestoresWhatItNoLongerAnimates) {
    // Set before the controller arrives, so that 0.3 is the hand's rest value and not something a
    // clip wrote.
    hand->transform()->SetLocalPosition({0.3f, 0, 0});
    Use(kThrowController);
    animator->SetFloat("Attack speed", 2.5f);
    animator->Play("Throw");
    Step();
    EXPECT_EQ(hand->transform()->localPosition().x, 1.0f);
    // The new controller moves the arm alone and does not touch the hand, which is what sends the
    // hand back. Its single state is also the one it starts in.
    animator->SetController({"Other", AnimatorController::FromJson(R"({
      "parameters": [{"name": "Attack speed", "type": "Float", "default": 1}, {"name": "Throw", "type": "Bool"}],
      "states": [{"name": "Take Weapon", "clip": {"curves": {"Arm": {"localPosition.y": [[0, -2]]}}}}]})", "Other")});
    // Parameters are carried over inside SetController, before a frame runs. The pose changes with
    // the next one.
    EXPECT_EQ(animator->GetFloat("Attack speed"), 2.5f);   // same name and type: kept
    EXPECT_FALSE(animator->GetBool("Throw"));              // now a bool: its default
    Step();
    EXPECT_EQ(State(), "Take Weapon");
    EXPECT_EQ(hand->transform()->localPosition().x, 0.3f);
    EXPECT_EQ(arm->transform()->localPosition().y, -2.0f);
}

TEST_F(AnimatorTest, ReenablingStartsAtTheDefaultStateUnlessKept) {
    Use(kThrowController);
    // The pass that keeps the state comes last, because the time check after the loop looks at
    // what it leaves behind.
    for (bool keep : {false, true}) {
        animator->keepStateOnDisable = keep;
        animator->Play("Throw");
        Step();
        animator->SetEnabled(false);
        Step(8);   // a disabled animator does not advance
        animator->SetEnabled(true);
        // Read without a frame in between: the state is already chosen when the animator is
        // enabled.
        EXPECT_EQ(State(), keep ? "Throw" : "Idle");
    }
    // One frame of 0.125 s in the 0.5 s throw. The eight disabled frames, long enough to finish
    // it, added nothing.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-5f);
}

TEST_F(AnimatorTest, DestroyedChildIsSkipped) {
    Use(kThrowController);
    Step();
    // Removed after the first frame, when the animator has already been posing it. Both states
    // address the hand, so the throw and the return must run with their target gone.
    DestroyImmediate(hand);
    animator->SetTrigger("Throw");
    Step(6);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, UnknownNamesAreIgnored) {
    Use(kThrowController);
    // Names are compared with case, so this is not the trigger "Throw", and Idle must still be
    // running at the end.
    animator->SetTrigger("throw");
    // A setter of the wrong type is not converted: the value stays at its default of 1.
    animator->SetInteger("Attack speed", 3);   // a float
    animator->Play("Nowhere");
    EXPECT_EQ(animator->GetFloat("Attack speed"), 1.0f);
    EXPECT_FALSE(animator->HasParameter("throw"));
    EXPECT_TRUE(animator->HasState("Throw"));
    Step();
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, NoControllerDoesNothing) {
    animator->SetTrigger("Throw");
    animator->Play("Throw");
    Step();
    // With no controller the current state has an empty name, and the calls above neither fail nor
    // start anything.
    EXPECT_EQ(State(), "");
    EXPECT_FALSE(animator->IsInTransition());
}

} // namespace
} // namespace engine::test
