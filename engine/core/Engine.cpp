/*
 * Drives each frame over the persistent scene and then the active one, with hooks run between
 * their callbacks. Frame sets the clocks first, so that later phases see this frame's values, and
 * RunFixedSteps nests zero or more physics steps inside it. Hooks and the physics backlog share
 * one Loop object; Reset clears its backlog but keeps the hooks.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <vector>
#include "engine/core/Objects.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct HookEntry {
    int id;
    FramePhase phase;
    int order;
    Engine::Hook hook;
};

struct Loop {
    std::vector<HookEntry> hooks;   // sorted by phase, then order, then id
    int nextId = 1;
    double fixedAccumulator = 0.0;
};

Loop& loop() {
    static Loop l;
    return l;
}

void RunHooks(FramePhase phase) {
    for (const HookEntry& h : loop().hooks)
        if (h.phase == phase) h.hook();
}

// The running scenes, the surviving one first, as the engine updates them.
template <class F> void ForEachRunningScene(F f) {
    f(*SceneManager::persistentScene());
    f(*SceneManager::activeScene());
}

// Pays off scaled time in whole steps and carries the rest over: with a step of 0.02 s, a 0.05 s
// frame runs two steps and leaves 0.01 s. The 1e-7 slack lets a step run when rounding leaves the
// backlog a hair short.
void RunFixedSteps() {
    Loop& l = loop();
    l.fixedAccumulator += Time::deltaTime;
    const float frameDelta = Time::deltaTime;
    int steps = 0;
    while (Time::timeScale > 0.0f && l.fixedAccumulator >= Time::fixedDeltaTime - 1e-7) {
        if (steps++ == Engine::maxFixedStepsPerFrame) {
            l.fixedAccumulator = 0.0;   // too far behind: drop the backlog instead of spiralling
            break;
        }
        const float step = Time::fixedDeltaTime;
        l.fixedAccumulator -= step;
        ++Time::fixedStepCount;
        Time::fixedTime += step;
        // Code called within a step reads the step length as deltaTime; the frame's own value is
        // put back after the loop.
        Time::deltaTime = step;
        Time::inFixedTimeStep = true;
        ForEachRunningScene([](Scene& s) { s.RunStarts(); });
        ForEachRunningScene([](Scene& s) { s.FixedUpdate(); });
        RunHooks(FramePhase::FixedStep);
        Routines::ResumeFixedStep();
        Time::inFixedTimeStep = false;
    }
    // Paused time owes no steps, so a leftover is not replayed on resuming.
    if (Time::timeScale <= 0.0f) l.fixedAccumulator = 0.0;
    Time::deltaTime = frameDelta;
}
} // namespace

int Engine::AddHook(FramePhase phase, Hook hook, int order) {
    Loop& l = loop();
    const int id = l.nextId++;
    l.hooks.push_back({id, phase, order, std::move(hook)});
    // The new entry starts out last and the sort is stable, so equal orders keep the order added
    // without comparing ids.
    std::stable_sort(l.hooks.begin(), l.hooks.end(), [](const HookEntry& a, const HookEntry& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    return id;
}

void Engine::RemoveHook(int id) {
    std::erase_if(loop().hooks, [id](const HookEntry& h) { return h.id == id; });
}

void Engine::Frame(float unscaledDeltaTime) {
    ++Time::frameCount;
    Time::unscaledDeltaTime = unscaledDeltaTime;
    Time::unscaledTime += unscaledDeltaTime;
    // With a maximum of 0.1 s and a timeScale of 0.5, a 0.3 s hitch advances game time by 0.05 s,
    // while unscaledTime gains the full 0.3 s.
    Time::deltaTime = std::min(unscaledDeltaTime, Time::maximumDeltaTime) * Time::timeScale;
    Time::time += Time::deltaTime;
    Time::timeSinceLevelLoad = Time::time - Time::levelLoadTime;

    ForEachRunningScene([](Scene& s) { s.RunStarts(); });
    RunFixedSteps();
    RunHooks(FramePhase::Input);
    ForEachRunningScene([](Scene& s) { s.RunStarts(); });
    ForEachRunningScene([](Scene& s) { s.Update(); });
    Routines::ResumeAfterUpdate();
    RunHooks(FramePhase::Tweens);
    RunHooks(FramePhase::Animators);
    ForEachRunningScene([](Scene& s) { s.LateUpdate(); });
    RunHooks(FramePhase::Render);
    Routines::ResumeEndOfFrame();
    RunHooks(FramePhase::EndOfFrame);
    // Destruction and loads wait until here, when Frame is no longer walking the scenes.
    ProcessPendingDestroys();
    SceneManager::ProcessPendingLoads();
}

void Engine::SendApplicationPause(bool paused) {
    ForEachRunningScene([paused](Scene& s) { s.SendApplicationPause(paused); });
}

void Engine::SendApplicationQuit() {
    ForEachRunningScene([](Scene& s) { s.SendApplicationQuit(); });
}

Event<>& Engine::onReset() {
    static Event<> event;
    return event;
}

void Engine::Reset() {
    // Listeners run first, while the scenes still exist.
    onReset().Invoke();
    ProcessPendingDestroys();
    SceneManager::Shutdown();
    Routines::StopEverything();
    loop().fixedAccumulator = 0.0;
    quitRequested_ = false;
    Time::Reset();
}

} // namespace engine
