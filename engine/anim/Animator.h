#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <glm/vec3.hpp>
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

// In JSON: 0 or 1.
enum class AnimatorUpdateMode : uint8_t {
    Normal = 0,        // game time: slowed by the time scale, stopped at 0
    UnscaledTime = 1,  // real time
};

// Plays an AnimatorController on this object and its children: parameters set by game code drive
// the transitions between states, each state plays a keyframe clip, and the resulting local
// positions, Euler angles, scales and active flags are written to the objects the clips name.
// Runs in the frame's Animators phase (after Update and the tweens, before LateUpdate).
//
// Only the properties some clip of the controller animates are written; a state that does not
// animate one of them puts back the value it had when the controller was bound. Changing the
// controller keeps the values of parameters of the same name and type and starts its default state.
class Animator final : public Component {
public:
    float speed = 1.0f;                                         // playback speed factor, >= 0
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;   // re-enabling resumes where it was instead of at the default state

    Event<const std::string&> onEvent;        // playback passed a clip event: its name
    Event<const std::string&> onStateEnter;   // a state began (when a cross-fade into it starts)
    Event<const std::string&> onStateExit;    // a state ended (when a cross-fade out of it ends)

    const Asset<AnimatorController>& controller() const { return controller_; }
    void SetController(Asset<AnimatorController> controller);

    // Parameters; an unknown name or a wrong type is logged once and ignored.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    // A trigger stays set until a transition that tests it starts, or until reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;   // bools and triggers
    bool HasParameter(std::string_view name) const;
    bool HasState(std::string_view stateName) const;

    // Jumps to a state at once, at a normalized time; ends any cross-fade.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    // Cross-fades to a state over a length of the current state's clip (1 = one whole clip).
    void CrossFade(std::string_view stateName, float normalizedDuration, float normalizedTime = 0.0f);
    // Cross-fades to a state over `seconds`.
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, float normalizedTime = 0.0f);

    // The state playing (the source of a cross-fade) and the one being faded to. There is one
    // layer; the index is taken for familiarity and not read.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex = 0) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex = 0) const;
    bool IsInTransition(int layerIndex = 0) const;

    // Finds the animated objects again by their paths (after children were added or renamed).
    void Rebind();
    // Advances the state machine by `deltaTime` seconds and writes the pose; then raises the clip
    // events passed and the state changes. The Animators phase calls it.
    void Advance(float deltaTime);
    // The Animators phase: advances every enabled animator on its clock.
    static void AdvanceAll();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playback {
        int state = -1;
        float time = 0.0f;       // s of clip time since the state began, not wrapped
        float stepFrom = 0.0f;   // time before the last step
        bool fresh = true;       // no step yet: an event at the start time is still due
    };
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Target {
        Handle<Transform> transform;
        AnimatedProperty property = AnimatedProperty::LocalPosition;
        glm::vec3 rest{0.0f};    // the value before any animation (active: 1 or 0 in x)
    };
    struct Channel {
        const AnimationCurve* curve = nullptr;
        uint32_t target = 0;
        int axis = 0;
    };
    struct EventWindow {
        const AnimationClip* clip = nullptr;
        float from = 0.0f;
        float to = 0.0f;
        bool fresh = false;
        bool loop = false;
    };
    enum class NoticeKind : uint8_t { Enter, Exit };
    struct Notice {
        NoticeKind kind;
        int state;
        const AnimatorController* owner;
    };

    void Rebuild();
    void Restart();
    void Bind();
    // Index of the parameter of that name and type; -1 (logged once) when there is none.
    int ParameterIndex(std::string_view name, AnimatorParameterType type) const;
    void Warn(std::string_view what, std::string_view name) const;
    int StateOrWarn(std::string_view stateName);

    float AuthoredSpeed(const AnimatorState& state) const;   // speed × its parameter
    float StateSpeed(const AnimatorState& state) const;
    float StateLength(const Playback& p) const;
    AnimatorStateInfo Info(const Playback& p) const;
    void Step(Playback& p, float seconds, EventWindow& window);
    void CheckTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t) const;
    void StartTransition(const AnimatorTransition& t);
    void BeginFade(int state, float seconds, float normalizedTime);
    void SwitchTo(int state, float normalizedTime);
    void FinishFade();
    Playback Begin(int state, float normalizedTime);
    void Notify(NoticeKind kind, int state);

    void ApplyPose();
    void Evaluate(const Playback& p, std::vector<glm::vec3>& pose) const;
    void Write();
    static void WriteTarget(const Target& target, const glm::vec3& value);
    void RaiseEvents(const std::shared_ptr<Object*>& alive);
    void RaiseNotices(const std::shared_ptr<Object*>& alive);

    Asset<AnimatorController> controller_;
    std::shared_ptr<const AnimatorController> bound_;   // what the state below belongs to
    std::vector<Value> values_;
    Playback current_;
    Playback next_;
    bool fading_ = false;
    bool fromSnapshot_ = false;   // the fade starts from a frozen pose (it interrupted another)
    float fadeElapsed_ = 0.0f;    // s
    float fadeDuration_ = 0.0f;   // s

    bool bindingsDirty_ = true;
    std::vector<Target> targets_;
    std::vector<std::vector<Channel>> stateChannels_;   // per state
    std::vector<glm::vec3> poseA_, poseB_, out_, snapshot_;   // per target

    std::array<EventWindow, 2> windows_{};
    size_t windowCount_ = 0;
    std::vector<Notice> notices_;
    std::vector<Notice> flushing_;
    bool raising_ = false;
    bool everEnabled_ = false;
    mutable std::vector<std::string> warned_;   // names already logged as unknown
    size_t slot_ = SIZE_MAX;                    // index in the list of enabled animators
};

} // namespace engine
