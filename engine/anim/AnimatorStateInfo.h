#pragma once
#include <string_view>

namespace engine {

// What one state of an animator is doing, as read by game code.
struct AnimatorStateInfo {
    std::string_view name;        // the state's name ("" when nothing plays); valid while its controller is
    float normalizedTime = 0.0f;  // time in the state over the clip's length; the integer part counts loops
    float length = 0.0f;          // the clip's length, s
    float speed = 1.0f;           // the state's speed times its speed parameter (not the animator's speed)
    bool loop = false;

    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

} // namespace engine
