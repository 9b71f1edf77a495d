/*
 * Moves a clip-based state machine forward for each enabled animator and writes the blended result
 * to the objects its clips name. AdvanceAll walks a shared registry and calls Advance, which steps
 * the playback times, ends a fade that is due, tests transitions, writes the pose and only then
 * raises callbacks. Rebuild resets the runtime state when a different controller is assigned. Bind
 * has to run before the next pose, because the channels index into targets_ and point into that
 * controller's clips. State changes are queued as notices, so game code hears of them after the
 * pose has been written.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

namespace engine {
STEELWIND_COMPONENT(Animator);

namespace {

// The enabled animators. While the phase runs, leaving animators leave a hole instead of moving
// others, and the holes are closed afterwards.
struct Registry {
    // The slot_ of each non-null entry is its index here; OnDisable relies on that to leave
    // without a search.
    std::vector<Animator*> list;
    bool running = false;
    bool holes = false;
};
// Never destroyed: scenes torn down at process exit still unregister their animators.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// Initialising this constant registers the phase callback during static initialisation. Its value
// is not read, hence the attribute.
[[maybe_unused]] const int hook = Engine::AddHook(FramePhase::Animators, &Animator::AdvanceAll);

// The most loops of one clip whose events a single step raises.
constexpr int kMaxEventLoops = 16;

const char* TypeLabel(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "";
}

// Reads the property as it is now, in the layout WriteTarget expects: an active flag travels as 1
// or 0 in x.
glm::vec3 RestValue(Transform& t, AnimatedProperty property) {
    switch (property) {
    case AnimatedProperty::LocalPosition: return t.localPosition();
    case AnimatedProperty::LocalEulerAngles: return t.localEulerAngles();
    case AnimatedProperty::LocalScale: return t.localScale();
    case AnimatedProperty::Active: return glm::vec3(t.gameObject()->activeSelf() ? 1.0f : 0.0f, 0.0f, 0.0f);
    }
    return glm::vec3(0.0f);
}

} // namespace

// --- life cycle ---

void Animator::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("controller", controller_);
    v.Field("speed", speed);
    v.Field("updateMode", updateMode, AnimatorUpdateMode::Normal, AnimatorUpdateMode::UnscaledTime);
    v.Field("keepStateOnDisable", keepStateOnDisable);
    // The visitor may have replaced the controller. Comparing with bound_ keeps the running state
    // when the visit left it as it was.
    if (controller_.ptr != bound_) Rebuild();
}

void Animator::OnEnable() {
    // The first enable skips the restart: Rebuild has already begun the default state, and a
    // second Restart would queue another Enter and clear triggers set before enabling.
    if (everEnabled_ && !keepStateOnDisable) Restart();
    everEnabled_ = true;
    if (bindingsDirty_) Bind();
    Registry& r = registry();
    slot_ = r.list.size();
    r.list.push_back(this);
}

void Animator::OnDisable() {
    Registry& r = registry();
    // slot_ is SIZE_MAX while unregistered, so an animator that is not in the list leaves here.
    if (slot_ >= r.list.size()) return;
    if (r.running) {
        r.list[slot_] = nullptr;
        r.holes = true;
    } else {
        // Outside the phase the last entry fills the gap, so removal takes constant time. Its
        // slot_ must follow it; when this animator is itself the last one, the copy changes
        // nothing and the pop removes it.
        r.list[slot_] = r.list.back();
        r.list[slot_]->slot_ = slot_;
        r.list.pop_back();
    }
    slot_ = SIZE_MAX;
}

void Animator::AdvanceAll() {
    Registry& r = registry();
    r.running = true;
    // The size is read again on each pass because callbacks can enable animators. Those are
    // appended and still advance in this same phase.
    for (size_t i = 0; i < r.list.size(); ++i) {
        Animator* a = r.list[i];
        if (a) a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
    }
    r.running = false;
    if (!r.holes) return;
    r.holes = false;
    std::erase(r.list, nullptr);
    // Closing the holes shifted later entries down, so their stored indexes are renumbered before
    // any OnDisable uses them.
    for (size_t i = 0; i < r.list.size(); ++i) r.list[i]->slot_ = i;
}

// --- controller and parameters ---

void Animator::SetController(Asset<AnimatorController> controller) {
    controller_ = std::move(controller);
    if (controller_.ptr != bound_) Rebuild();
}

// Starts over on the controller now in controller_. The old one is held locally because its
// parameter names and types are needed to carry values across, matched by name and not by index.
// Clearing warned_ lets the new controller log its own unknown names.
void Animator::Rebuild() {
    const std::shared_ptr<const AnimatorController> old = bound_;
    const std::vector<Value> oldValues = std::move(values_);
    bound_ = controller_.ptr;
    values_.clear();
    warned_.clear();
    notices_.clear();
    bindingsDirty_ = true;
    if (!bound_) {
        current_ = next_ = Playback{};
        fading_ = false;
        return;
    }
    values_.resize(bound_->parameters.size());
    for (size_t i = 0; i < values_.size(); ++i) {
        const AnimatorParameter& p = bound_->parameters[i];
        const int before = old ? old->FindParameter(p.name) : -1;
        if (before >= 0 && old->parameters[before].type == p.type) {
            // For example, a float "Speed" at index 2 in the old controller and index 0 in the new
            // one keeps its number. If it has become an int, it takes the new default.
            values_[i] = oldValues[before];
        } else {
            values_[i] = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
        }
    }
    Restart();
}

// Returns to the default state without an Exit notice for the state left. Other parameters keep
// their values but triggers are cleared, including those Rebuild has just carried over.
void Animator::Restart() {
    if (!bound_) return;
    for (size_t i = 0; i < values_.size(); ++i)
        if (bound_->parameters[i].type == AnimatorParameterType::Trigger) values_[i].b = false;
    fading_ = fromSnapshot_ = false;
    next_ = Playback{};
    current_ = Begin(bound_->defaultState, 0.0f);
    Notify(NoticeKind::Enter, current_.state);
}

// The key joins kind and name, so "float parameter X" and "state X" are each logged once. It is
// const because the getters report through it too, which is why warned_ is mutable.
void Animator::Warn(std::string_view what, std::string_view name) const {
    std::string key = std::string(what) + " " + std::string(name);
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    Log::Warning("Animator on '{}' ({}): no {} '{}'", gameObject()->name,
                 bound_ ? bound_->name : std::string("no controller"), what, name);
    warned_.push_back(std::move(key));
}

// A parameter of the right name but another type counts as missing, so callers can use the one
// field of Value that belongs to their type.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type) const {
    const int index = bound_ ? bound_->FindParameter(name) : -1;
    if (index >= 0 && bound_->parameters[index].type == type) return index;
    Warn(std::string(TypeLabel(type)) + " parameter", name);
    return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = ParameterIndex(name, AnimatorParameterType::Float); i >= 0) values_[i].f = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const int i = ParameterIndex(name, AnimatorParameterType::Int); i >= 0) values_[i].i = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = ParameterIndex(name, AnimatorParameterType::Bool); i >= 0) values_[i].b = value;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = ParameterIndex(name, AnimatorParameterType::Trigger); i >= 0) values_[i].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = ParameterIndex(name, AnimatorParameterType::Trigger); i >= 0) values_[i].b = false;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[i].f : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Int);
    return i >= 0 ? values_[i].i : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const int index = bound_ ? bound_->FindParameter(name) : -1;
    // Triggers are handled first, since ParameterIndex would log a trigger as a missing bool.
    if (index >= 0 && bound_->parameters[index].type == AnimatorParameterType::Trigger) return values_[index].b;
    const int i = ParameterIndex(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[i].b;
}

bool Animator::HasParameter(std::string_view name) const { return bound_ && bound_->FindParameter(name) >= 0; }
bool Animator::HasState(std::string_view stateName) const { return bound_ && bound_->FindState(stateName) >= 0; }

// --- playing states directly ---

int Animator::StateOrWarn(std::string_view stateName) {
    const int state = bound_ ? bound_->FindState(stateName) : -1;
    if (state < 0) Warn("state", stateName);
    return state;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const int state = StateOrWarn(stateName);
    if (state >= 0) SwitchTo(state, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, float normalizedTime) {
    const int state = StateOrWarn(stateName);
    // The fade length is a share of the current clip's own length, without regard to playback
    // speed: 0.25 on a 2 s clip gives 0.5 s.
    if (state >= 0) BeginFade(state, normalizedDuration * StateLength(current_), normalizedTime);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, float normalizedTime) {
    const int state = StateOrWarn(stateName);
    if (state >= 0) BeginFade(state, seconds, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const { return Info(current_); }
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const { return fading_ ? Info(next_) : AnimatorStateInfo{}; }
bool Animator::IsInTransition(int) const { return fading_; }

AnimatorStateInfo Animator::Info(const Playback& p) const {
    if (!bound_ || p.state < 0) return {};
    const AnimatorState& s = bound_->states[p.state];
    const float length = s.clip->length;
    // The normalized time is not wrapped: 5 s into a looping 2 s clip reads 2.5. The speed is the
    // authored one and can be negative even though playback then holds still.
    return {s.name, p.time / length, length, AuthoredSpeed(s), s.loop};
}

// --- the state machine ---

void Animator::Advance(float deltaTime) {
    if (!bound_) return;
    // Callbacks may change the controller or destroy this animator: keep what they could free.
    const std::shared_ptr<const AnimatorController> keep = bound_;
    const std::shared_ptr<Object*> alive = token();
    if (bindingsDirty_) Bind();
    // Both factors are clamped, so time cannot run backwards. With 0.0f as the first argument,
    // std::max also turns NaN into 0.
    const float seconds = std::max(0.0f, deltaTime) * std::max(0.0f, speed);

    windowCount_ = 0;
    // Each step records the span of clip time it covered. Events are raised from these records
    // later, so a state left during this same advance still delivers the events it passed.
    Step(current_, seconds, windows_[windowCount_++]);
    if (fading_) {
        Step(next_, seconds, windows_[windowCount_++]);
        fadeElapsed_ += seconds;
        // The fade ends before transitions are checked, so the state just reached can use its own
        // transitions in the same advance.
        if (fadeElapsed_ >= fadeDuration_) FinishFade();
    }
    CheckTransitions();
    ApplyPose();
    RaiseEvents(alive);
    // An event callback may have destroyed this animator, in which case no member may be touched
    // any more.
    if (*alive) RaiseNotices(alive);
}

// The parameter multiplies the state's speed: 0.5 with a parameter value of 3 plays at 1.5.
// Without a parameter the factor is 1.
float Animator::AuthoredSpeed(const AnimatorState& s) const {
    return s.speed * (s.speedParameter >= 0 ? values_[s.speedParameter].f : 1.0f);
}

// Playback never runs backwards; a negative or NaN speed holds the state.
float Animator::StateSpeed(const AnimatorState& s) const { return std::max(0.0f, AuthoredSpeed(s)); }

float Animator::StateLength(const Playback& p) const {
    return bound_ && p.state >= 0 ? bound_->states[p.state].clip->length : 0.0f;
}

// Turns a normalized start into clip seconds, so 0.25 on a 2 s clip starts at 0.5 s; negative
// starts become 0. The result is marked fresh so that an event exactly at the start is still
// raised by the first step.
Animator::Playback Animator::Begin(int state, float normalizedTime) {
    const float time = std::max(0.0f, normalizedTime) * bound_->states[state].clip->length;
    return Playback{state, time, time, true};
}

void Animator::Step(Playback& p, float seconds, EventWindow& window) {
    const AnimatorState& s = bound_->states[p.state];
    p.stepFrom = p.time;
    p.time += seconds * StateSpeed(s);
    // The window takes the fresh flag before it is cleared below; the other way round, events at
    // the start time would be lost.
    window = {s.clip.get(), p.stepFrom, p.time, p.fresh, s.loop};
    p.fresh = false;
}

void Animator::CheckTransitions() {
    // During a fade the state being entered counts as the playing one when deciding whether a
    // transition leads back to itself.
    const int entering = fading_ ? next_.state : current_.state;
    for (int index : bound_->anyStateTransitions) {
        const AnimatorTransition& t = bound_->transitions[index];
        // Without this skip, a bool condition that stays set would restart its state on each
        // advance.
        if (t.to == entering && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t)) return StartTransition(t);
    }
    // A running fade can be interrupted by an any-state transition, but not by the transitions of
    // either state in it.
    if (fading_) return;
    for (int index : bound_->states[current_.state].transitions) {
        const AnimatorTransition& t = bound_->transitions[index];
        if (ExitTimeReached(t) && ConditionsHold(t)) return StartTransition(t);
    }
}

// Conditions are joined by "and", so an empty list holds.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[c.parameter];
        const bool isInt = bound_->parameters[c.parameter].type == AnimatorParameterType::Int;
        // Greater and Less work on ints and floats alike through this number, while the equality
        // modes compare the int with the rounded threshold.
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: holds = v.b; break;
        case AnimatorConditionMode::IfNot: holds = !v.b; break;
        case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
        case AnimatorConditionMode::Less: holds = number < c.threshold; break;
        case AnimatorConditionMode::Equals: holds = v.i == static_cast<int>(std::lround(c.threshold)); break;
        case AnimatorConditionMode::NotEqual: holds = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!holds) return false;
    }
    return true;
}

// An exit time below 1 on a looping state comes round every loop; otherwise it is reached once.
bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
    if (!t.hasExitTime) return true;
    const float length = StateLength(current_);
    const float now = current_.time / length;
    // Here the time counts from the start of the state, across loops: an exit time of 2.5 is
    // reached halfway through the third loop and stays reached.
    if (!bound_->states[current_.state].loop || t.exitTime >= 1.0f) return now >= t.exitTime;
    const float before = current_.stepFrom / length;
    // The second test catches a step that jumps over the end of a loop. With an exit time of 0.9,
    // going from 0.85 to 1.05 leaves a fraction of 0.05, but the loop count rose from 0 to 1, so
    // 0.9 was passed.
    return now - std::floor(now) >= t.exitTime || std::floor(now) > std::floor(before);
}

// Uses up only the triggers this transition tests; others stay set for later ones. The length is
// worked out before BeginFade can replace current_: a duration of 0.5 on a 2 s source fades for 1
// s unless it is fixed.
void Animator::StartTransition(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (bound_->parameters[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter].b = false;
    const float seconds = t.fixedDuration ? t.duration : t.duration * StateLength(current_);
    BeginFade(t.to, seconds, t.offset);
}

void Animator::BeginFade(int state, float seconds, float normalizedTime) {
    // Written as a negation so that NaN also takes the immediate switch. It guarantees
    // fadeDuration_ is above zero, which ApplyPose divides by.
    if (!(seconds > 0.0f)) return SwitchTo(state, normalizedTime);
    if (fading_) {
        // Interrupted: fade from the pose shown now; the state that was faded to becomes the source.
        snapshot_ = out_;
        fromSnapshot_ = true;
        Notify(NoticeKind::Exit, current_.state);
        // If C interrupts a fade from A to B, A exits now, B becomes current and C is next. B
        // keeps stepping and raising its events, though the picture fades from the snapshot; its
        // Exit comes when the fade to C ends.
        current_ = next_;
    } else {
        fromSnapshot_ = false;
    }
    next_ = Begin(state, normalizedTime);
    Notify(NoticeKind::Enter, state);
    fading_ = true;
    fadeElapsed_ = 0.0f;
    fadeDuration_ = seconds;
}

// Both states of a running fade get their Exit, since both were announced with an Enter. Switching
// to the state already playing therefore gives an Exit followed by an Enter.
void Animator::SwitchTo(int state, float normalizedTime) {
    Notify(NoticeKind::Exit, current_.state);
    if (fading_) Notify(NoticeKind::Exit, next_.state);
    fading_ = fromSnapshot_ = false;
    next_ = Playback{};
    current_ = Begin(state, normalizedTime);
    Notify(NoticeKind::Enter, state);
}

// No Enter is queued here, because BeginFade announced the destination when the fade began. The
// destination keeps the time it has already played.
void Animator::FinishFade() {
    Notify(NoticeKind::Exit, current_.state);
    current_ = next_;
    next_ = Playback{};
    fading_ = fromSnapshot_ = false;
}

// Only queues; RaiseNotices invokes the callbacks. The controller is stored as well because a
// state index means nothing in another controller.
void Animator::Notify(NoticeKind kind, int state) {
    if (state >= 0) notices_.push_back({kind, state, bound_.get()});
}

// --- binding and the pose ---

void Animator::Rebind() {
    bindingsDirty_ = true;
    if (bound_) Bind();
}

// Resolves the curves of all states into channels. Curves for the same property of the same object
// share one target, so x, y and z curves of a position fill one vector. The channels hold raw
// pointers into clips owned by bound_, so Rebuild marks the bindings dirty whenever that changes.
void Animator::Bind() {
    bindingsDirty_ = false;
    std::vector<Target> old = std::move(targets_);
    targets_.clear();
    stateChannels_.assign(bound_ ? bound_->states.size() : 0, {});
    std::vector<std::string> missing;
    auto targetFor = [&](Transform* t, AnimatedProperty property) -> uint32_t {
        for (uint32_t i = 0; i < targets_.size(); ++i)
            if (targets_[i].transform.get() == t && targets_[i].property == property) return i;
        // The value before any animation survives a change of controller.
        glm::vec3 rest = RestValue(*t, property);
        for (const Target& o : old)
            if (o.transform.get() == t && o.property == property) rest = o.rest;
        targets_.push_back({t, property, rest});
        return static_cast<uint32_t>(targets_.size() - 1);
    };
    for (size_t s = 0; s < stateChannels_.size(); ++s) {
        for (const ClipCurve& c : bound_->states[s].clip->curves) {
            Transform* t = c.path.empty() ? transform() : transform()->Find(c.path);
            if (!t) {
                // Several curves often name the same path; collecting it once gives one warning
                // per path. The curves concerned are skipped and the rest still play.
                if (std::find(missing.begin(), missing.end(), c.path) == missing.end()) missing.push_back(c.path);
                continue;
            }
            stateChannels_[s].push_back({&c.curve, targetFor(t, c.property), c.axis});
        }
    }
    for (const std::string& path : missing)
        Log::Warning("Animator on '{}' ({}): no object at path '{}'", gameObject()->name, bound_->name, path);

    // What the new controller no longer animates goes back to how it was before animation.
    for (const Target& o : old) {
        const bool kept = std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) {
            return t.transform.get() == o.transform.get() && t.property == o.property;
        });
        if (!kept) WriteTarget(o, o.rest);
    }
    // All pose buffers have one entry per target, in the order of targets_, and start from the
    // rest values.
    out_.resize(targets_.size());
    for (size_t i = 0; i < targets_.size(); ++i) out_[i] = targets_[i].rest;
    poseA_ = poseB_ = snapshot_ = out_;
}

void Animator::Evaluate(const Playback& p, std::vector<glm::vec3>& pose) const {
    // Starting from rest fills what this state does not animate: a state with only a y curve for a
    // position keeps x and z at their rest values.
    for (size_t i = 0; i < targets_.size(); ++i) pose[i] = targets_[i].rest;
    const AnimatorState& s = bound_->states[p.state];
    const float clipTime = s.clip->ClipTime(p.time, s.loop);
    for (const Channel& c : stateChannels_[p.state]) pose[c.target][c.axis] = c.curve->Evaluate(clipTime);
}

void Animator::ApplyPose() {
    if (targets_.empty()) return;
    if (!fading_) {
        Evaluate(current_, out_);
        return Write();
    }
    // A frozen source needs no evaluation; snapshot_ already holds the pose shown when the fade
    // was interrupted.
    if (!fromSnapshot_) Evaluate(current_, poseA_);
    const std::vector<glm::vec3>& from = fromSnapshot_ ? snapshot_ : poseA_;
    Evaluate(next_, poseB_);
    const float w = Mathf::Clamp01(fadeElapsed_ / fadeDuration_);
    for (size_t i = 0; i < targets_.size(); ++i) {
        switch (targets_[i].property) {
        case AnimatedProperty::LocalPosition:
        case AnimatedProperty::LocalScale:
            // With 0.1 s of a 0.4 s fade gone, w is 0.25, and a value going from 2 to 6 becomes 3.
            out_[i] = from[i] + (poseB_[i] - from[i]) * w;
            break;
        case AnimatedProperty::LocalEulerAngles:
            // Angles are blended as rotations, because mixing the numbers from 350 to 10 degrees
            // would sweep back through 340 degrees.
            out_[i] = Mathf::EulerAngles(Mathf::Slerp(Mathf::Euler(from[i]), Mathf::Euler(poseB_[i]), w));
            break;
        case AnimatedProperty::Active:
            // A flag has no values in between, so it changes over at the middle of the fade.
            out_[i] = w < 0.5f ? from[i] : poseB_[i];
            break;
        }
    }
    Write();
}

void Animator::Write() {
    for (size_t i = 0; i < targets_.size(); ++i) WriteTarget(targets_[i], out_[i]);
}

void Animator::WriteTarget(const Target& target, const glm::vec3& v) {
    Transform* t = target.transform.get();
    // The object may have been destroyed since binding; its target then stays in the list and is
    // passed over.
    if (!t) return;
    switch (target.property) {
    case AnimatedProperty::LocalPosition:
        if (t->localPosition() != v) t->SetLocalPosition(v);
        break;
    case AnimatedProperty::LocalEulerAngles: {
        const glm::quat q = Mathf::Euler(v);
        // Compares rotations and not angles, as different Euler angles can describe the same
        // rotation. Like the other cases, it calls the setter only on a change.
        if (t->localRotation() != q) t->SetLocalRotation(q);
        break;
    }
    case AnimatedProperty::LocalScale:
        if (t->localScale() != v) t->SetLocalScale(v);
        break;
    case AnimatedProperty::Active:
        if (t->gameObject()->activeSelf() != (v.x > 0.5f)) t->gameObject()->SetActive(v.x > 0.5f);
        break;
    }
}

// --- callbacks ---

void Animator::RaiseEvents(const std::shared_ptr<Object*>& alive) {
    // Works on copies, because a callback may call Advance, which refills windows_ and
    // windowCount_.
    const std::array<EventWindow, 2> windows = windows_;
    const size_t count = windowCount_;
    for (size_t w = 0; w < count; ++w) {
        const EventWindow& win = windows[w];
        const AnimationClip& clip = *win.clip;
        if (clip.events.empty() || win.to < win.from) continue;
        const int firstLoop = win.loop ? static_cast<int>(std::floor(win.from / clip.length)) : 0;
        // A step can span several loops: from 1.9 to 2.1 s on a 2 s clip covers loops 0 and 1. The
        // cap bounds the work when a long step meets a very short clip.
        const int lastLoop = win.loop ? std::min(static_cast<int>(std::floor(win.to / clip.length)), firstLoop + kMaxEventLoops) : 0;
        for (int loop = firstLoop; loop <= lastLoop; ++loop) {
            for (const ClipEvent& e : clip.events) {
                const float at = static_cast<float>(loop) * clip.length + e.time;
                // The start is left out and the end included, so an event exactly where two steps
                // meet is raised once. A fresh window includes its start. In the 1.9 to 2.1 s
                // step, an event at 0 falls at 2.0 in loop 1 and is raised.
                const bool passed = (win.fresh ? at >= win.from : at > win.from) && at <= win.to;
                if (!passed) continue;
                onEvent.Invoke(e.name);
                if (!*alive) return;
            }
        }
    }
}

void Animator::RaiseNotices(const std::shared_ptr<Object*>& alive) {
    if (raising_) return;   // an Advance inside a callback leaves its notices to the outer one
    raising_ = true;
    // Callbacks may queue further notices by calling Play, for example. Swapping lets them append
    // to notices_ while flushing_ is read, and the loop goes on until none are left.
    while (!notices_.empty()) {
        flushing_.swap(notices_);
        for (size_t i = 0; i < flushing_.size(); ++i) {
            const Notice n = flushing_[i];
            if (n.owner != bound_.get()) continue;   // the controller changed since
            const std::string& name = bound_->states[n.state].name;
            (n.kind == NoticeKind::Enter ? onStateEnter : onStateExit).Invoke(name);
            if (!*alive) return;
        }
        flushing_.clear();
    }
    raising_ = false;
}

} // namespace engine
