#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Event.h"

namespace engine {

class Scene;

// A scene load that runs over frames: progress reaches 0.9 once the scene is built and stays there
// until allowSceneActivation lets it replace the active scene.
struct AsyncOperation {
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
};

// The running scenes: the active one (replaced by each load), the one that survives loads
// (DontDestroyOnLoad) and the dormant scene that holds templates loaded as resources.
class SceneManager {
public:
    // Builds a scene asleep from its build index and name; throws on bad content.
    using Loader = std::function<std::unique_ptr<Scene>(int buildIndex, const std::string& name)>;

    static void SetLoader(Loader loader);
    static void SetBuildScenes(std::vector<std::string> names);
    static int sceneCountInBuildSettings();
    static int BuildIndexOf(const std::string& name);

    static Scene* activeScene();
    static Scene* persistentScene();
    static Scene* templateScene();

    // Replaces the active scene at the end of this frame.
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Replaces the active scene at once (start-up and tests).
    static void LoadSceneNow(int buildIndex);

    // Raised after a loaded scene has woken.
    static inline Event<Scene*> sceneLoaded;

    // Runs the loads that are due (the engine loop calls this at the end of each frame).
    static void ProcessPendingLoads();
    // Destroys every scene and forgets pending loads.
    static void Shutdown();
};

} // namespace engine
