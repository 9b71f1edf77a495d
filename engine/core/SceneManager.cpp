/*
 * Keeps the running scenes and a queue of loads in one process-wide state. LoadScene and
 * LoadSceneAsync only append a request; ProcessPendingLoads later builds the front one and, once
 * allowed, swaps it in through Activate. LoadSceneNow skips the queue and does both steps at once.
 * The active, persistent and template scenes are created on first request if they do not exist
 * yet.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// built stays null until the loader has run, which is how ProcessPendingLoads tells a new request
// from one waiting for permission to activate.
struct PendingLoad {
    int buildIndex = -1;
    std::shared_ptr<AsyncOperation> operation;
    std::unique_ptr<Scene> built;
};

struct State {
    SceneManager::Loader loader;
    std::vector<std::string> buildScenes;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> templates;
    std::vector<PendingLoad> pending;
};

// A function-local static, so the state is constructed on first use, whatever the order in which
// other globals are initialised.
State& state() {
    static State s;
    return s;
}

void Activate(std::unique_ptr<Scene> scene) {
    auto& s = state();
    s.active.reset();   // the old scene's objects get OnDisable and OnDestroy first
    s.active = std::move(scene);
    // The level clock is reset before WakeAll, so that Awake and OnEnable already see the new
    // scene's times.
    Time::levelLoadTime = Time::time;
    Time::timeSinceLevelLoad = 0.0;
    s.active->WakeAll();
    SceneManager::sceneLoaded.Invoke(s.active.get());
}

// Returns a scene that is still asleep. With three build scenes the valid indices are 0 to 2; with
// no loader set, the result is an empty scene bearing the listed name.
std::unique_ptr<Scene> Build(int buildIndex) {
    auto& s = state();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(s.buildScenes.size()))
        throw std::out_of_range("no scene with build index " + std::to_string(buildIndex));
    if (!s.loader) return std::make_unique<Scene>(s.buildScenes[buildIndex], buildIndex);
    return s.loader(buildIndex, s.buildScenes[buildIndex]);
}
} // namespace

void SceneManager::SetLoader(Loader loader) { state().loader = std::move(loader); }
void SceneManager::SetBuildScenes(std::vector<std::string> names) { state().buildScenes = std::move(names); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(state().buildScenes.size()); }

// The first match wins if a name is listed twice; -1 means not found.
int SceneManager::BuildIndexOf(const std::string& name) {
    auto& b = state().buildScenes;
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i] == name) return static_cast<int>(i);
    return -1;
}

Scene* SceneManager::activeScene() {
    auto& s = state();
    if (!s.active) s.active = std::make_unique<Scene>("Untitled");
    return s.active.get();
}

Scene* SceneManager::persistentScene() {
    auto& s = state();
    if (!s.persistent) s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    return s.persistent.get();
}

Scene* SceneManager::templateScene() {
    auto& s = state();
    if (!s.templates) s.templates = std::make_unique<Scene>("Templates", -1, true);
    return s.templates.get();
}

// The index is not checked here but in Build, when the request is processed. The operation is not
// handed out, so its default permission to activate stands.
void SceneManager::LoadScene(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    state().pending.push_back({buildIndex, op, nullptr});
}

void SceneManager::LoadScene(const std::string& name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("scene '{}' is not in the build", name);
        return;
    }
    LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    state().pending.push_back({buildIndex, op, nullptr});
    return op;
}

void SceneManager::LoadSceneNow(int buildIndex) { Activate(Build(buildIndex)); }

// Handles at most one load per call, in request order; a front load that is held back also holds
// those behind it.
void SceneManager::ProcessPendingLoads() {
    auto& pending = state().pending;
    if (pending.empty()) return;
    PendingLoad& load = pending.front();
    if (!load.built) {
        load.built = Build(load.buildIndex);
        load.operation->progress = 0.9f;
    }
    if (!load.operation->allowSceneActivation) return;
    // Scene and operation are taken out before the erase, which ends the life of load. Removing
    // the entry first also lets code that wakes in Activate queue further loads.
    std::unique_ptr<Scene> scene = std::move(load.built);
    auto op = load.operation;
    pending.erase(pending.begin());
    Activate(std::move(scene));
    op->progress = 1.0f;
    // Set after Activate, so Awake and sceneLoaded handlers still see the operation as unfinished.
    op->isDone = true;
}

// Clearing the queue also destroys a scene that was built but not activated. The loader and the
// build list are kept.
void SceneManager::Shutdown() {
    auto& s = state();
    s.pending.clear();
    s.active.reset();
    s.persistent.reset();
    s.templates.reset();
}

} // namespace engine
