#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

// A named input of the state machine, set by game code.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;    // bools only; triggers start unset
};

enum class AnimatorConditionMode : uint8_t {
    If = 0,        // bool set, or trigger fired
    IfNot = 1,     // bool clear
    Greater = 2,   // float or int above the threshold
    Less = 3,      // float or int below the threshold
    Equals = 4,    // int equal to the threshold
    NotEqual = 5,  // int different from the threshold
};

struct AnimatorCondition {
    int parameter = 0;   // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    static constexpr int AnyState = -1;

    int from = AnyState;                 // state index, or AnyState
    int to = 0;                          // state index
    std::vector<AnimatorCondition> conditions;   // all must hold
    bool hasExitTime = false;            // also waits for the source state to reach exitTime
    float exitTime = 1.0f;               // normalized source time (below 1 on a loop: every loop)
    float duration = 0.0f;               // cross-fade length: s, or source lengths if !fixedDuration
    bool fixedDuration = true;
    float offset = 0.0f;                 // normalized time the destination starts at
    bool canTransitionToSelf = false;    // AnyState only: may restart the state being played
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;   // never null (an empty 1 s clip when none is given)
    float speed = 1.0f;                  // playback speed factor
    int speedParameter = -1;             // index of a float parameter multiplying speed, or -1
    bool loop = false;                   // from the clip unless the state says otherwise
    std::vector<int> transitions;        // indexes into the controller's transitions, in priority order
};

// A state machine of animation clips (one layer), shared by every Animator that plays it.
//
// Controller file content/Animators/<name>.json:
//   {"parameters": [{"name": "Throw", "type": "Trigger"},
//                   {"name": "Attack speed", "type": "Float", "default": 1},
//                   {"name": "Run", "type": "Bool"}, {"name": "Movement", "type": "Int", "default": 1}],
//    "clips": {"Throw": {clip as in AnimationClip.h}},   optional, clips local to this file
//    "defaultState": "Idle",                             optional, default: the first state
//    "states": [{"name": "Idle", "clip": "Hands/Idle", "loop": true},
//               {"name": "Throw", "clip": "Throw", "speedParameter": "Attack speed"},
//               {"name": "Pose", "clip": {inline clip}, "speed": 0.5}],
//    "transitions": [{"from": "Idle", "to": "Throw", "conditions": ["Throw"], "duration": 0.1},
//                    {"from": "Throw", "to": "Idle", "exitTime": 0.9, "duration": 0.1},
//                    {"from": "AnyState", "to": "Fail", "conditions": ["fail", "Movement == 2"]}]}
// A state's "clip" is an inline clip, a name of this file's "clips", or a clip file name. A state
// without a clip is an empty 1 s state. Conditions: "Name" (bool set / trigger fired), "!Name"
// (bool clear), "Name > 0.5", "Name < 0.5" (floats, ints), "Name == 2", "Name != 2" (ints), or
// {"parameter": "Name", "mode": "Greater", "threshold": 0.5}. A transition with "exitTime" waits for
// it; one needs conditions or an exit time. "duration" is in seconds (default 0), or in lengths of
// the source state with "fixedDuration": false; "offset" and "canTransitionToSelf" as above.
// Transitions from "AnyState" are checked first, also during a cross-fade; those of a state are
// checked in file order when no cross-fade runs. One transition starts per frame at most.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions;   // indexes into transitions, in priority order
    int defaultState = 0;

    // The controller at content/Animators/<name>.json; null when there is no such file. Throws
    // ContentError for a broken file. Also registered as the loader of Asset<AnimatorController>.
    static std::shared_ptr<AnimatorController> Load(const std::string& name);
    // Reads a controller from JSON text; `shownName` names it in errors.
    static std::shared_ptr<AnimatorController> FromJson(std::string_view text, const std::string& shownName);

    // Index of the state or parameter of that name, or -1.
    int FindState(std::string_view stateName) const;
    int FindParameter(std::string_view parameterName) const;
};

} // namespace engine
