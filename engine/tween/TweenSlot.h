#pragma once
// Internal to engine/tween: the pooled record behind every Tween and Sequence handle.
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/quaternion.hpp>
#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine::detail {

inline constexpr uint32_t NoSlot = UINT32_MAX;

// Times, speeds and scales from callers: negative and NaN read as 0, so no step can go wrong.
inline float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }
inline double NonNegative(double v) { return v > 0.0 ? v : 0.0; }

enum class SlotState : uint8_t { Free, Active, Killed };
enum class SlotKind : uint8_t { Tweener, Sequence };

// What a tweener does with its eased progress.
enum class Plugin : uint8_t {
    None,        // nothing (delayed calls, intervals)
    Value,       // start + change * t, for numbers, vectors and colours
    Alpha,       // only the alpha of a colour
    Quaternion,  // spherical interpolation, the shortest way
    Euler,       // Euler angles (see RotateMode) written as a rotation
    Offsets,     // a chain of offsets from the start (shakes and punches)
    Jump,        // arcs to an end point
    Path,        // along waypoints at constant speed
};

// How a move in time treats callbacks.
enum class GotoMode : uint8_t {
    Play,    // time running: every callback fires
    Jump,    // Complete and Goto: the animations' own callbacks fire, a sequence's inserted ones do not
    Rewind,  // silent
};

template <class T> struct Accessor {
    using Value = T;
    std::function<T()> get;
    std::function<void(const T&)> set;
};
using AnyAccessor = std::variant<std::monostate, Accessor<float>, Accessor<int>, Accessor<glm::vec2>,
                                 Accessor<glm::vec3>, Accessor<glm::vec4>, Accessor<glm::quat>, Accessor<Color>>;

// An entry of a sequence's timeline: a nested animation or a callback.
struct SequenceItem {
    double start = 0.0;              // s from the sequence's start
    uint32_t child = NoSlot;         // nested animation, or NoSlot for a callback
    std::function<void()> callback;
};

struct Slot {
    // Identity and links.
    uint32_t index = NoSlot;         // own place in the pool
    uint32_t generation = 1;
    SlotState state = SlotState::Free;
    SlotKind kind = SlotKind::Tweener;
    bool linked = false;             // in the list of root animations
    uint32_t prev = NoSlot;          // root list, or free list (next only)
    uint32_t next = NoSlot;
    uint32_t parent = NoSlot;        // the sequence this animation is nested in

    // Settings.
    float delay = 0.0f;              // s before the first pass
    float duration = 0.0f;           // s of one pass (units per second while speed-based, until start)
    int loops = 1;                   // passes; -1 endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float overshoot = Easing::DefaultOvershoot;
    float period = Easing::DefaultPeriod;
    bool hasCurve = false;
    AnimationCurve curve;
    UpdateType updateType = UpdateType::Normal;
    bool independentUpdate = false;  // advances with unscaled time
    float timeScale = 1.0f;          // own speed factor
    bool relative = false;
    bool speedBased = false;
    bool autoKill = true;
    bool from = false;
    const void* target = nullptr;
    int id = 0;
    std::shared_ptr<Object*> link;   // set: the animation dies with this object

    // Progress.
    bool playing = true;
    bool delayComplete = false;
    bool startedUp = false;          // start values taken
    bool startFired = false;
    bool complete = false;
    bool freshIteration = true;      // a sequence pass has not run yet: callbacks at its start are due
    float elapsedDelay = 0.0f;
    double elapsed = 0.0;            // s since the first pass began, all passes included
    int completedLoops = 0;

    std::function<void()> onStart, onPlay, onUpdate, onStepComplete, onComplete, onKill;
    std::function<void()> passAction;  // a delayed call's action, at the end of each pass

    // Tweener values. Numbers, vectors, colours and quaternions are kept as vec4.
    Plugin plugin = Plugin::None;
    AnyAccessor access;
    glm::vec4 startValue{0.0f};
    glm::vec4 endValue{0.0f};
    glm::vec4 changeValue{0.0f};
    RotateMode rotateMode = RotateMode::Fast;
    std::vector<glm::vec3> points;   // offsets (shake, punch) or path points
    std::vector<float> marks;        // offsets: end of each step as a share of the pass; path: arc lengths
    float jumpPower = 0.0f;
    int numJumps = 1;
    PathType pathType = PathType::Linear;
    bool closedPath = false;
    float lookAhead = -1.0f;         // share of the path looked ahead; negative: no orientation
    std::function<void(const glm::quat&)> orient;

    // Sequence timeline.
    std::vector<SequenceItem> items;
    double lastInsertStart = 0.0;    // where Join places the next animation
};

} // namespace engine::detail
