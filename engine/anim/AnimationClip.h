#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/AnimationCurve.h"

namespace engine {

// What a curve of a clip drives on the transform (or object) it is bound to.
enum class AnimatedProperty : uint8_t {
    LocalPosition = 0,      // metres, relative to the parent
    LocalEulerAngles = 1,   // degrees about Z, then X, then Y; curves interpolate the angles
    LocalScale = 2,
    Active = 3,             // the object's active flag: on while the curve reads above 0.5
};

// One animated number: a component (x, y, z; 0 for Active) of a property of the object at `path`.
struct ClipCurve {
    std::string path;       // names below the animator's object ("Arm/Hand"); "" is the object itself
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    int axis = 0;           // 0 = x, 1 = y, 2 = z
    AnimationCurve curve;   // value over clip time, s
};

// A named moment of a clip: the animator raises `onEvent` with the name when playback passes it.
struct ClipEvent {
    float time = 0.0f;      // clip time, s
    std::string name;
};

// Keyframed motion of an object and its children: curves over clip time plus named events.
//
// Clip file content/Animators/Clips/<name>.json (or an entry of a controller's "clips"):
//   {"length": 0.8,                      optional, s; default: the last key or event time (1 s if 0)
//    "loop": true,                       optional, default false
//    "curves": {
//      "Arm/Hand": {                     path below the animator's object; "" is the object itself
//        "localPosition": [[0, [0, 0, 0]], [0.4, [0, 0.1, 0.2]]],   all three axes per key
//        "localEulerAngles.x": [[0, 0], [0.3, -60], [0.8, 0]],      one axis
//        "localScale.y": {"keys": [[0, 1], [0.5, 2]], "interpolation": "linear"},
//        "active": [[0, 1], [0.5, 0]]}},
//    "events": [{"time": 0.35, "name": "Release"}]}
// A key is [time, value] (tangents from "interpolation") or [time, value, inTangent, outTangent].
// "interpolation" is "smooth" (default: flat at the ends and at turning points, no overshoot),
// "linear" or "constant" (steps; the default for "active").
class AnimationClip {
public:
    std::string name;
    float length = 1.0f;                  // s, > 0
    bool loop = false;                    // playback wraps at the end instead of holding the last pose
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;        // sorted by time, within [0, length]

    // The clip at content/Animators/Clips/<name>.json; null when there is no such file. Throws
    // ContentError for a broken file. Also registered as the loader of Asset<AnimationClip>.
    static std::shared_ptr<AnimationClip> Load(const std::string& name);
    // Reads a clip from JSON text; `shownName` names it in errors.
    static std::shared_ptr<AnimationClip> FromJson(std::string_view text, const std::string& shownName);

    // Where a playback position (s, unwrapped; may run past the end) falls in the clip: wrapped
    // when looping, else held at the end.
    float ClipTime(float playbackTime, bool looping) const;
};

} // namespace engine
