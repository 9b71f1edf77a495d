#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

class Behaviour;
struct RoutineState;

// A routine: a C++20 coroutine that waits over frames (`co_await WaitForSeconds(t)`) and may await
// another routine (`co_await Other()`), which then runs as one of its steps.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;           // the started routine this frame runs for
        std::coroutine_handle<> continuation;    // the frame awaiting this one, if nested
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume();

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Names a started routine so that it can be stopped; reads finished once it ends or is stopped.
struct Coroutine {
    uint64_t id = 0;
    bool IsRunning() const;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, Until, While, EndOfFrame, FixedStep };

namespace detail {
void SetWait(Routine::Handle h, WaitKind kind, double seconds = 0, std::function<bool()> predicate = {});
}

// The waits. Each is used as `co_await Wait...`.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
// Until `seconds` of game time have passed (never while the time scale is 0).
struct WaitForSeconds : WaitBase {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    void await_suspend(Routine::Handle h) { detail::SetWait(h, WaitKind::Seconds, seconds); }
};
// Until `seconds` of unscaled time have passed.
struct WaitForSecondsRealtime : WaitBase {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    void await_suspend(Routine::Handle h) { detail::SetWait(h, WaitKind::SecondsRealtime, seconds); }
};
// Checked after each later frame's Update until the condition holds.
struct WaitUntil : WaitBase {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(Routine::Handle h) { detail::SetWait(h, WaitKind::Until, 0, std::move(predicate)); }
};
// Checked after each later frame's Update until the condition fails.
struct WaitWhile : WaitBase {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(Routine::Handle h) { detail::SetWait(h, WaitKind::While, 0, std::move(predicate)); }
};
// Until after the next frame's Update.
struct NextFrame : WaitBase {
    void await_suspend(Routine::Handle h) { detail::SetWait(h, WaitKind::NextFrame); }
};
// Until the end of this frame, after rendering.
struct EndOfFrame : WaitBase {
    void await_suspend(Routine::Handle h) { detail::SetWait(h, WaitKind::EndOfFrame); }
};
// Until after the next physics step.
struct NextFixedStep : WaitBase {
    void await_suspend(Routine::Handle h) { detail::SetWait(h, WaitKind::FixedStep); }
};

// The engine's list of started routines.
class Routines {
public:
    // Starts a routine owned by `owner` (may be null for engine-owned ones) and runs it to its first wait.
    static Coroutine Start(Behaviour* owner, Routine routine);
    static void Stop(Coroutine coroutine);
    static void StopAll(Behaviour* owner);
    static bool IsRunning(Coroutine coroutine);
    // Resumes every routine whose wait of this kind is over (the engine loop calls these).
    static void ResumeAfterUpdate();
    static void ResumeFixedStep();
    static void ResumeEndOfFrame();
    static size_t count();
    static void StopEverything();
};

} // namespace engine
