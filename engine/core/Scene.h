#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

// A set of game objects that live and die together. The running scenes are updated by the engine
// loop; a dormant scene (the templates loaded as resources) keeps its objects asleep forever, so
// their copies can be instantiated without the originals ever running.
class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1, bool dormant = false);
    ~Scene();   // destroys every object at once
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool dormant() const { return dormant_; }
    size_t objectCount() const { return objects_.size(); }
    std::vector<GameObject*> GetRootGameObjects() const;

    // Wakes a tree built asleep (Awake and OnEnable where active); no-op in a dormant scene.
    void Wake(GameObject* root);
    // Runs the whole scene's wake after it was built asleep.
    void WakeAll();
    // Moves a root object and its tree into this scene.
    void Adopt(GameObject* root);

    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

    // Frame phases (the engine loop calls these).
    void RunStarts();
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // Destroys an object of this scene and its children now.
    void DestroyObjectImmediate(GameObject* go);

private:
    friend class GameObject;
    friend class Component;
    template <class F> void ForEachBehaviour(F f);
    void Register(GameObject* go);
    void Register(Behaviour* b);
    void Unregister(Behaviour* b);
    void QueueStart(Behaviour* b);
    void DestroyComponentImmediate(Component* c);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) const;

    std::string name_;
    int buildIndex_ = -1;
    bool dormant_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;   // null slots are compacted after each phase
    std::vector<Behaviour*> startQueue_;
    int iterating_ = 0;
    bool hasHoles_ = false;
};

template <class T> T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& go : objects_) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) {
            if constexpr (std::is_base_of_v<Component, T>)
                if (!includeInactive && !c->enabled()) continue;
            return c;
        }
    }
    return nullptr;
}

template <class T> void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& go : objects_) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        go->GetComponents(out);
    }
}

} // namespace engine
