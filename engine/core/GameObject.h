#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// A named object in a scene: a transform, a list of components, a tag and a layer. Objects are
// owned by their scene; code keeps raw pointers only for the moment and Handles across frames.
class GameObject final : public Object {
public:
    // Creates an empty, active object at the scene root of the active scene.
    static GameObject* Create(std::string name = "GameObject");
    static GameObject* Create(std::string name, Scene* scene);
    // Creates an object that stays asleep (no Awake, no OnEnable) until its scene wakes it.
    static GameObject* CreateAsleep(std::string name, Scene* scene);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;   // 0..31

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activates or deactivates this object; children follow through activeInHierarchy.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T> T* AddComponent();
    // Adds a component by its registered type name; null when the name is unknown.
    Component* AddComponent(std::string_view typeName);
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }
    template <class T> T* GetComponent() const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* GetComponentByTypeName(std::string_view typeName) const;

    // Destroys the component now (with its OnDisable and OnDestroy).
    void RemoveComponentImmediate(Component* component);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);
    Component* Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);

    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;   // becomes true when the scene wakes the object
    bool dying_ = false;               // its destruction has begun
    size_t sceneSlot_ = SIZE_MAX;
};

template <class T> T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
    return static_cast<T*>(Attach(std::make_unique<T>()));
}

template <class T> T* GameObject::GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return transform_;
    } else {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
}

template <class T> void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T> T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy_) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* c = GetComponent<T>()) return c;
    for (Transform* child : transform_->children())
        if (T* c = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_->children())
        child->gameObject()->GetComponentsInChildren(out, includeInactive);
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    gameObject_->GetComponentsInChildren(out, includeInactive);
}


} // namespace engine
