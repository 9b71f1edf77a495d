/*
 * Runs coroutines across frames. Start wraps a routine in a RoutineState, puts it in one registry
 * and runs it to its first wait; SetWait records what it waits for, and the Resume calls step
 * those whose wait is over. Nested routines share the state, with leaf moving to the inner frame
 * and back to its parent when that ends. Compact erases finished states only while no pass or
 * Start is active, so references to them hold while routines start and stop one another.
 */
#include "engine/core/Routine.h"

#include <memory>
#include <vector>
#include "engine/core/Time.h"

namespace engine {

struct RoutineState {
    Behaviour* owner = nullptr;
    uint64_t id = 0;
    // Owns the outermost frame; destroying it also destroys a nested Routine held as a temporary
    // in that frame.
    Routine root;
    std::coroutine_handle<> leaf;   // the innermost suspended frame, resumed next
    WaitKind wait = WaitKind::None;
    double until = 0;
    long long frame = 0;            // frame in which the wait began
    long long fixedStep = 0;        // physics step in which the wait began
    std::function<bool()> predicate;
    // Set while the routine's code is executing, when its frames must not be destroyed.
    bool running = false;
    bool finished = false;
};

namespace {

struct Registry {
    // Held by pointer so that a state keeps its address when the vector grows; promises and Step
    // refer to it directly.
    std::vector<std::unique_ptr<RoutineState>> states;
    uint64_t nextId = 1;
    // A count and not a flag, since a routine resumed by a pass may itself call Start.
    int iterating = 0;
    bool needsCompaction = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Only marks the state and leaves the frames alone, so it can be used on a routine that is
// executing; Step releases the frames once control returns.
void Finish(RoutineState& s) {
    s.finished = true;
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    registry().needsCompaction = true;
}

// Destroys the frames of a routine that is not executing right now.
void Release(RoutineState& s) {
    s.root = Routine();
    s.leaf = {};
    Finish(s);
}

void Compact() {
    auto& r = registry();
    if (r.iterating > 0 || !r.needsCompaction) return;
    std::erase_if(r.states, [](const auto& s) { return s->finished && !s->running; });
    r.needsCompaction = false;
}

void RethrowIfFailed(RoutineState& s) {
    if (!s.root.valid()) return;
    // Copied out first, because Release destroys the promise that holds the error.
    auto error = s.root.handle().promise().error;
    if (!error) return;
    s.root.handle().promise().error = nullptr;
    Release(s);
    std::rethrow_exception(error);
}

// Runs the routine from its leaf until its next wait or its end.
void Step(RoutineState& s) {
    // Cleared before resuming, since the resumed code may set its next wait through SetWait.
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    s.running = true;
    s.leaf.resume();
    s.running = false;
    if (s.finished) {       // stopped from inside itself
        Release(s);
        return;
    }
    RethrowIfFailed(s);
    if (s.root.handle().done()) Release(s);
}

bool WaitIsOver(RoutineState& s) {
    // A wait never ends in the frame it began: one begun in frame 10 is first tested in frame 11,
    // even for zero seconds.
    if (s.frame >= Time::frameCount) return false;
    switch (s.wait) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return Time::time >= s.until;
    case WaitKind::SecondsRealtime: return Time::unscaledTime >= s.until;
    case WaitKind::Until: return s.predicate();
    case WaitKind::While: return !s.predicate();
    // EndOfFrame and FixedStep waits have their own passes and are not ended here.
    default: return false;
    }
}

template <class Ready> void ResumeWhere(Ready ready) {
    auto& r = registry();
    ++r.iterating;
    // Restores the count and compacts even when Step rethrows a routine's exception.
    struct Guard { ~Guard() { --registry().iterating; Compact(); } } guard;
    // Fixed up front, so routines started during this pass, which Start has already run to their
    // first wait, are not stepped again in it.
    const size_t count = r.states.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = *r.states[i];
        if (!s.finished && !s.running && ready(s)) Step(s);
    }
}

} // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Hands the started routine's state to the inner frame and makes it the leaf. Returning its handle
// runs it at once, within the same Step.
std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    RoutineState* state = parent.promise().state;
    handle_.promise().state = state;
    handle_.promise().continuation = parent;
    if (state) state->leaf = handle_;
    return handle_;
}

void Routine::await_resume() {
    // Raises the inner routine's error inside the awaiting one, which may catch it; uncaught, it
    // climbs to the root and leaves through RethrowIfFailed.
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->leaf = p.continuation;
        return p.continuation;
    }
    // The root has no continuation, so control goes back to Step, which then finds it done.
    return std::noop_coroutine();
}

void detail::SetWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> predicate) {
    RoutineState* s = h.promise().state;
    if (!s) return;
    s->leaf = h;
    s->wait = kind;
    s->frame = Time::frameCount;
    s->fixedStep = Time::fixedStepCount;
    s->predicate = std::move(predicate);
    // At game time 10, a wait of 2 seconds ends on the first check at 12 or later.
    if (kind == WaitKind::Seconds) s->until = Time::time + seconds;
    if (kind == WaitKind::SecondsRealtime) s->until = Time::unscaledTime + seconds;
}

bool Coroutine::IsRunning() const { return Routines::IsRunning(*this); }

Coroutine Routines::Start(Behaviour* owner, Routine routine) {
    // The empty result has id 0, which IsRunning reports as not running; real ids start at 1.
    if (!routine.valid()) return {};
    auto& r = registry();
    auto state = std::make_unique<RoutineState>();
    state->owner = owner;
    state->id = r.nextId++;
    state->leaf = routine.handle();
    // Must be set before the first step, because SetWait and nested awaits find the state through
    // the promise.
    routine.handle().promise().state = state.get();
    state->root = std::move(routine);
    RoutineState& s = *state;
    r.states.push_back(std::move(state));
    ++r.iterating;   // keeps s alive while it runs, whatever it starts or stops
    struct Guard { ~Guard() { --registry().iterating; Compact(); } } guard;
    Step(s);
    return {s.id};
}

void Routines::Stop(Coroutine coroutine) {
    for (auto& s : registry().states) {
        if (s->id != coroutine.id || s->finished) continue;
        // A routine stopping itself is still executing, so it is only marked here and runs on to
        // its next suspension or end.
        if (s->running) Finish(*s);
        else Release(*s);
        break;
    }
    Compact();
}

void Routines::StopAll(Behaviour* owner) {
    for (auto& s : registry().states) {
        if (s->owner != owner || s->finished) continue;
        if (s->running) Finish(*s);
        else Release(*s);
    }
    Compact();
}

bool Routines::IsRunning(Coroutine coroutine) {
    if (coroutine.id == 0) return false;
    for (auto& s : registry().states)
        if (s->id == coroutine.id) return !s->finished;
    return false;
}

void Routines::ResumeAfterUpdate() { ResumeWhere(WaitIsOver); }

void Routines::ResumeFixedStep() {
    // The step counter must have moved past the one recorded when the wait began.
    ResumeWhere([](RoutineState& s) { return s.wait == WaitKind::FixedStep && s.fixedStep < Time::fixedStepCount; });
}

void Routines::ResumeEndOfFrame() {
    // No frame check here, so a wait begun earlier in this frame ends in this frame.
    ResumeWhere([](RoutineState& s) { return s.wait == WaitKind::EndOfFrame; });
}

size_t Routines::count() {
    size_t n = 0;
    // Finished states can linger until the next compaction and are not counted.
    for (auto& s : registry().states) n += s->finished ? 0 : 1;
    return n;
}

void Routines::StopEverything() {
    for (auto& s : registry().states)
        if (!s->finished) {
            if (s->running) Finish(*s);
            else Release(*s);
        }
    Compact();
}

} // namespace engine
