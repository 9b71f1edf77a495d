/*
 * Parses small clip and controller texts and checks both the values read and the errors thrown.
 * Good texts are turned into objects whose curves, indexes and defaults are compared with
 * worked-out values. Broken ones must throw a ContentError that names the file, the object's path
 * and the field, so an author can find the mistake. The clip and controller error tests share one
 * case type, but each puts its text to use differently.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/ContentError.h"

namespace engine::test {
namespace {

// The reference points into the clip, which must outlive it and hold at least one curve. EXPECT is
// used because a function that returns a value cannot use ASSERT.
const AnimationCurve& OnlyCurve(const AnimationClip& clip) {
    EXPECT_EQ(clip.curves.size(), 1u);
    return clip.curves.front().curve;
}

// `curve` is the JSON text of one curve, `time` the moment asked for and `value` the result
// expected there.
struct CurveCase {
    const char* curve;
    float time;
    float value;
};

class CurveShorthandTest : public testing::TestWithParam<CurveCase> {};

TEST_P(CurveShorthandTest, KeysEvaluateAsWritten) {
    // The opening text leaves three braces open, and the "}}}" after the curve closes them.
    const auto clip = AnimationClip::FromJson(
        std::string(R"({"curves": {"A": {"localPosition.y": )") + GetParam().curve + "}}}", "clip");
    EXPECT_NEAR(OnlyCurve(*clip).Evaluate(GetParam().time), GetParam().value, 1e-5f) << GetParam().curve;
}

// Smooth keys follow the cubic Hermite curve. With flat ends, at 0.25 between 0 and 2 the value is
// 2 × (3 × 0.0625 − 2 × 0.015625) = 0.3125. Through [1, 1] the slope is that between its
// neighbours, (2 − 0) / (2 − 0) = 1, so halfway to the flat end the value is 0.5 × 1 + 0.125 × 1 +
// 0.5 × 2 = 1.625. In a key of four numbers the last is the outgoing tangent: 0.125 × 4 = 0.5. A
// constant curve holds 0 until the next key's exact time.
INSTANTIATE_TEST_SUITE_P(Cases, CurveShorthandTest, testing::Values(
    CurveCase{R"({"keys": [[0, 0], [1, 2], [2, 0]], "interpolation": "linear"})", 0.5f, 1.0f},
    CurveCase{R"({"keys": [[0, 0], [1, 2], [2, 0]], "interpolation": "linear"})", 1.5f, 1.0f},
    CurveCase{R"({"keys": [[0, 0], [1, 2]], "interpolation": "constant"})", 0.99f, 0.0f},
    CurveCase{R"({"keys": [[0, 0], [1, 2]], "interpolation": "constant"})", 1.0f, 2.0f},
    CurveCase{R"([[0, 0], [1, 2]])", 0.5f, 1.0f},                     // smooth: flat ends, symmetric
    CurveCase{R"([[0, 0], [1, 2]])", 0.25f, 0.3125f},
    CurveCase{R"([[0, 0], [1, 2], [2, 0]])", 1.0f, 2.0f},             // a turning point stays flat: no overshoot
    CurveCase{R"([[0, 0], [1, 2], [2, 0]])", 0.9f, 1.944f},
    CurveCase{R"([[0, 0], [1, 1], [2, 2]])", 1.5f, 1.625f},           // follows its neighbours through a key
    CurveCase{R"([[0, 0, 0, 4], [1, 0, 0, 0]])", 0.5f, 0.5f}));        // explicit tangents

TEST(AnimationClipFile, VectorKeysMakeThreeCurves) {
    const auto clip = AnimationClip::FromJson(R"({"curves": {"Arm/Hand": {
      "localEulerAngles": {"keys": [[0, [0, 10, 20]], [2, [30, 40, 50]]], "interpolation": "linear"}}}})", "clip");
    // Fatal, because the loop reads three elements. The curves have to come in the order x, y, z.
    ASSERT_EQ(clip->curves.size(), 3u);
    for (int axis = 0; axis < 3; ++axis) {
        const ClipCurve& c = clip->curves[axis];
        EXPECT_EQ(c.path, "Arm/Hand");
        EXPECT_EQ(c.property, AnimatedProperty::LocalEulerAngles);
        EXPECT_EQ(c.axis, axis);
        // Time 1 is halfway between the keys, so x is (0 + 30) / 2 = 15, y is 25 and z is 35.
        EXPECT_NEAR(c.curve.Evaluate(1.0f), 15.0f + 10.0f * axis, 1e-4f);
    }
    EXPECT_EQ(clip->length, 2.0f);
    EXPECT_FALSE(clip->loop);
}

// The first two clips end at their last key, 0.8, and their last event, 1.5. A single key at 0
// would give a clip without length, so it becomes 1 second. A length written in the file wins over
// the last key: 3, not 0.8.
TEST(AnimationClipFile, LengthDefaultsToTheLastKeyOrEvent) {
    EXPECT_EQ(AnimationClip::FromJson(R"({"curves": {"": {"localScale.x": [[0, 1], [0.8, 2]]}}})", "c")->length, 0.8f);
    EXPECT_EQ(AnimationClip::FromJson(R"({"events": [{"time": 1.5, "name": "E"}]})", "c")->length, 1.5f);
    EXPECT_EQ(AnimationClip::FromJson(R"({"curves": {"": {"active": [[0, 0]]}}})", "c")->length, 1.0f);
    EXPECT_EQ(AnimationClip::FromJson(R"({"length": 3, "curves": {"": {"localScale.x": [[0, 1], [0.8, 2]]}}})", "c")->length, 3.0f);
}

// No interpolation is named, and a smooth curve would give 0.972 at 0.9. An object is either on or
// off, so the value has to stay 0 until the key at 1.
TEST(AnimationClipFile, ActiveCurvesStepByDefault) {
    const auto clip = AnimationClip::FromJson(R"({"curves": {"Blade": {"active": [[0, 0], [1, 1]]}}})", "c");
    EXPECT_EQ(OnlyCurve(*clip).Evaluate(0.9f), 0.0f);
    EXPECT_EQ(OnlyCurve(*clip).Evaluate(1.0f), 1.0f);
}

// Looping is an argument and not read from the clip, so a caller can decide it apart from the
// clip's own flag. With a length of 0.5, 1.2 wraps to 1.2 − 2 × 0.5 = 0.2 or stops at the end,
// 0.5.
TEST(AnimationClipFile, PlaybackTimeWrapsOnlyWhenLooping) {
    AnimationClip clip;
    clip.length = 0.5f;
    EXPECT_FLOAT_EQ(clip.ClipTime(1.2f, true), 0.2f);
    EXPECT_FLOAT_EQ(clip.ClipTime(1.2f, false), 0.5f);
    EXPECT_FLOAT_EQ(clip.ClipTime(0.3f, true), 0.3f);
}

// A text that must be refused and the place the error must name. For the clip tests `text` is a
// whole file; for BrokenControllerTest it is only the members that follow a common beginning.
struct BrokenCase {
    const char* what;
    const char* text;
    // Empty for the top level of the file.
    const char* where;   // the ContentError's place in the file
    // Empty when the error belongs to the whole object and not to one of its fields.
    const char* field;
};

class BrokenClipTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenClipTest, NamesTheFieldAndThrows) {
    // Caught by hand because the error's parts are compared, which EXPECT_THROW does not allow.
    // Another exception type is not caught here and fails the test.
    try {
        AnimationClip::FromJson(GetParam().text, "Clips/Bad.json");
        FAIL() << GetParam().what << ": no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, "Clips/Bad.json");
        EXPECT_EQ(e.objectPath, GetParam().where) << GetParam().what;
        EXPECT_EQ(e.field, GetParam().field) << GetParam().what << ": " << e.what();
    }
}

// A fault in one key adds its index to the field: with times 0 and 0 the second key is at fault,
// hence localScale.x[1], as times must strictly increase. A curve written as an object becomes
// part of the path instead, so a bad interpolation is found under curves["A"]/localPosition.x. The
// cases are named by number, because the descriptions contain spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenClipTest, testing::Values(
    BrokenCase{"syntax", R"({"curves": )", "", ""},
    BrokenCase{"unknown key", R"({"loops": true})", "", "loops"},
    BrokenCase{"unknown property", R"({"curves": {"A": {"position.x": [[0, 1]]}}})", "curves[\"A\"]", "position.x"},
    BrokenCase{"bad axis", R"({"curves": {"A": {"localScale.w": [[0, 1]]}}})", "curves[\"A\"]", "localScale.w"},
    BrokenCase{"axis on active", R"({"curves": {"A": {"active.x": [[0, 1]]}}})", "curves[\"A\"]", "active.x"},
    BrokenCase{"times not increasing", R"({"curves": {"A": {"localScale.x": [[0, 1], [0, 2]]}}})",
               "curves[\"A\"]", "localScale.x[1]"},
    BrokenCase{"negative time", R"({"curves": {"A": {"localScale.x": [[-1, 1]]}}})", "curves[\"A\"]", "localScale.x[0]"},
    BrokenCase{"scalar for a vector", R"({"curves": {"A": {"localPosition": [[0, 1]]}}})", "curves[\"A\"]", "localPosition[0]"},
    BrokenCase{"no keys", R"({"curves": {"A": {"localPosition.x": []}}})", "curves[\"A\"]", "localPosition.x"},
    BrokenCase{"bad interpolation", R"({"curves": {"A": {"localPosition.x": {"keys": [[0, 1]], "interpolation": "cubic"}}}})",
               "curves[\"A\"]/localPosition.x", "interpolation"},
    BrokenCase{"zero length", R"({"length": 0})", "", "length"},
    BrokenCase{"event after the end", R"({"length": 1, "events": [{"time": 2, "name": "E"}]})", "", "events"},
    BrokenCase{"event without name", R"({"events": [{"time": 0.5}]})", "events[0]", "name"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(AnimatorControllerFile, ReadsStatesParametersAndTransitions) {
    const auto c = AnimatorController::FromJson(R"({
      "parameters": [{"name": "Throw", "type": "Trigger"}, {"name": "Attack speed", "type": "Float", "default": 2.5},
                     {"name": "Run", "type": "Bool", "default": true}, {"name": "Movement", "type": "Int", "default": 1}],
      "clips": {"Swing": {"loop": true, "length": 0.5}},
      "defaultState": "Idle",
      "states": [{"name": "Throw", "clip": "Swing", "speedParameter": "Attack speed", "loop": false},
                 {"name": "Idle", "clip": "Swing", "speed": 0.5}],
      "transitions": [{"from": "Idle", "to": "Throw", "conditions": ["Throw", "Movement != 2"], "duration": 0.1},
                      {"from": "AnyState", "to": "Idle", "conditions": ["Attack speed > 3"], "canTransitionToSelf": true},
                      {"from": "Throw", "to": "Idle", "exitTime": 0.9, "duration": 0.5, "fixedDuration": false, "offset": 0.25}]
    })", "Hands");
    ASSERT_EQ(c->states.size(), 2u);
    // States, parameters and transitions refer to each other by position in their lists. "Idle" is
    // the second state, so the default is 1.
    EXPECT_EQ(c->defaultState, 1);
    // Each parameter type keeps its default in a member of its own.
    EXPECT_EQ(c->parameters[1].defaultFloat, 2.5f);
    EXPECT_TRUE(c->parameters[2].defaultBool);
    EXPECT_EQ(c->parameters[3].defaultInt, 1);
    const AnimatorState& throwState = c->states[0];
    EXPECT_EQ(throwState.speedParameter, 1);
    EXPECT_FALSE(throwState.loop);           // the state overrides its clip
    EXPECT_TRUE(c->states[1].loop);
    EXPECT_EQ(c->states[1].speed, 0.5f);
    // Compares pointers: two states that name the same clip must share one object, although their
    // loop settings differ.
    EXPECT_EQ(throwState.clip, c->states[1].clip);   // one clip of the file, shared
    // A transition from AnyState is listed here and not under a state. The lists hold positions in
    // `transitions`, so 1 is the second one in the file and Idle's own list holds only 0.
    ASSERT_EQ(c->anyStateTransitions, std::vector<int>{1});
    EXPECT_EQ(c->states[1].transitions, std::vector<int>{0});
    const AnimatorTransition& t0 = c->transitions[0];
    ASSERT_EQ(t0.conditions.size(), 2u);
    EXPECT_EQ(t0.conditions[1].mode, AnimatorConditionMode::NotEqual);
    // The threshold is a float even when the parameter is an Int.
    EXPECT_EQ(t0.conditions[1].threshold, 2.0f);
    // Leaving out exitTime means the transition waits for its conditions alone.
    EXPECT_FALSE(t0.hasExitTime);
    const AnimatorTransition& t2 = c->transitions[2];
    EXPECT_TRUE(t2.hasExitTime);
    EXPECT_EQ(t2.exitTime, 0.9f);
    EXPECT_FALSE(t2.fixedDuration);
    EXPECT_EQ(t2.offset, 0.25f);
    EXPECT_EQ(c->transitions[1].conditions[0].parameter, 1);   // names with spaces
    EXPECT_EQ(c->transitions[1].conditions[0].mode, AnimatorConditionMode::Greater);
}

class BrokenControllerTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenControllerTest, NamesTheFieldAndThrows) {
    // The common beginning declares a trigger "Go", a float "Speed" and the states A and B, so a
    // case has to add only the broken member. The brace at the end closes the object.
    const std::string text = std::string(R"({"parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Speed", "type": "Float"}],
      "states": [{"name": "A"}, {"name": "B"}], )") + GetParam().text + "}";
    try {
        AnimatorController::FromJson(text, "Animators/Bad.json");
        FAIL() << GetParam().what << ": no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, "Animators/Bad.json");
        EXPECT_EQ(e.objectPath, GetParam().where) << GetParam().what;
        EXPECT_EQ(e.field, GetParam().field) << GetParam().what << ": " << e.what();
    }
}

// A condition written as text is refused as a whole, so its field is empty and the path leads to
// it by index. Written as an object, it can name the bad member, as "mode" does. The cases also
// fix the rules: a trigger cannot be negated, a float cannot be tested for equality, a transition
// needs a condition or an exit time, and AnyState takes no exit time.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenControllerTest, testing::Values(
    BrokenCase{"unknown key", R"("layers": [])", "", "layers"},
    BrokenCase{"unknown default state", R"("defaultState": "C")", "", "defaultState"},
    BrokenCase{"unknown target", R"("transitions": [{"from": "A", "to": "C", "conditions": ["Go"]}])", "transitions[0]", "to"},
    BrokenCase{"unknown source", R"("transitions": [{"from": "Z", "to": "A", "conditions": ["Go"]}])", "transitions[0]", "from"},
    BrokenCase{"unknown parameter", R"("transitions": [{"from": "A", "to": "B", "conditions": ["Jump"]}])",
               "transitions[0]/conditions[0]", ""},
    BrokenCase{"IfNot on a trigger", R"("transitions": [{"from": "A", "to": "B", "conditions": ["!Go"]}])",
               "transitions[0]/conditions[0]", ""},
    BrokenCase{"Equals on a float", R"("transitions": [{"from": "A", "to": "B", "conditions": ["Speed == 1"]}])",
               "transitions[0]/conditions[0]", ""},
    BrokenCase{"no number", R"("transitions": [{"from": "A", "to": "B", "conditions": ["Speed > fast"]}])",
               "transitions[0]/conditions[0]", ""},
    BrokenCase{"bad mode", R"("transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Speed", "mode": "Above"}]}])",
               "transitions[0]/conditions[0]", "mode"},
    BrokenCase{"nothing to wait for", R"("transitions": [{"from": "A", "to": "B"}])", "transitions[0]", "conditions"},
    BrokenCase{"exit time from AnyState", R"("transitions": [{"from": "AnyState", "to": "B", "exitTime": 1}])",
               "transitions[0]", "exitTime"},
    BrokenCase{"negative duration", R"("transitions": [{"from": "A", "to": "B", "exitTime": 1, "duration": -1}])",
               "transitions[0]", "duration"},
    BrokenCase{"self transition from a state", R"("transitions": [{"from": "A", "to": "A", "exitTime": 1, "canTransitionToSelf": true}])",
               "transitions[0]", "canTransitionToSelf"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(AnimatorControllerFile, BrokenStatesAndParametersAreNamed) {
    // These faults lie in the states and parameters themselves, so each case is a whole file
    // without the common beginning used above. For a repeated name the second entry is the one
    // reported. A clip written inside a state adds "/clip" to the path, so its unknown key
    // "lenght" is found under states[0]/clip.
    const BrokenCase cases[] = {
        {"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1]", "name"},
        {"reserved name", R"({"states": [{"name": "AnyState"}]})", "states[0]", "name"},
        {"no states", R"({"states": []})", "", "states"},
        {"speed parameter not a float", R"({"parameters": [{"name": "N", "type": "Int"}], "states": [{"name": "A", "speedParameter": "N"}]})",
         "states[0]", "speedParameter"},
        {"bad type", R"({"parameters": [{"name": "N", "type": "Number"}], "states": [{"name": "A"}]})", "parameters[0]", "type"},
        {"duplicate parameter", R"({"parameters": [{"name": "N", "type": "Int"}, {"name": "N", "type": "Bool"}], "states": [{"name": "A"}]})",
         "parameters[1]", "name"},
        {"trigger default", R"({"parameters": [{"name": "N", "type": "Trigger", "default": true}], "states": [{"name": "A"}]})",
         "parameters[0]", "default"},
        {"clip nowhere", R"({"states": [{"name": "A", "clip": "Missing"}]})", "states[0]", "clip"},
        {"broken inline clip", R"({"states": [{"name": "A", "clip": {"lenght": 1}}]})", "states[0]/clip", "lenght"},
    };
    for (const BrokenCase& c : cases) {
        try {
            AnimatorController::FromJson(c.text, "Animators/Bad.json");
            // Not fatal, unlike FAIL in the tests above, because the remaining cases of this loop
            // should still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.objectPath, c.where) << c.what;
            EXPECT_EQ(e.field, c.field) << c.what << ": " << e.what();
        }
    }
}

} // namespace
} // namespace engine::test
