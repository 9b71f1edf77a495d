#pragma once
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

// Copies an object's whole tree into the active scene (or under `parent`). References inside the
// copy point at the copy's own objects; references to assets and outside objects are kept. The
// copy's Awake and OnEnable run inside the call; its Start runs before its first Update.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
template <class T> T* Instantiate(const T* original, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(original->gameObject(), parent);
    return copy->GetComponent<T>();
}
template <class T> T* Instantiate(const T* original, const glm::vec3& position, const glm::quat& rotation,
                                  Transform* parent = nullptr) {
    GameObject* copy = Instantiate(original->gameObject(), position, rotation, parent);
    return copy->GetComponent<T>();
}
// Copies a tree into a given scene without waking it (the data layer builds templates with it).
GameObject* CloneAsleep(const GameObject* original, Scene* scene, Transform* parent);

// Destroys a game object (with its children) or a component at the end of the frame, or after
// `delay` seconds of game time.
void Destroy(Object* object, float delay = 0.0f);
// Destroys at once; prefer Destroy during play.
void DestroyImmediate(Object* object);
// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* root);

// Runs the destructions that are due (the engine loop calls this at the end of each frame).
void ProcessPendingDestroys();

template <class T> T* FindObjectOfType(bool includeInactive = false) {
    if (T* t = SceneManager::activeScene()->FindObjectOfType<T>(includeInactive)) return t;
    return SceneManager::persistentScene()->FindObjectOfType<T>(includeInactive);
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    SceneManager::activeScene()->FindObjectsOfType(out, includeInactive);
    SceneManager::persistentScene()->FindObjectsOfType(out, includeInactive);
    return out;
}

} // namespace engine
