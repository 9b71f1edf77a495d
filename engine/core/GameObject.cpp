/*
 * Builds game objects, attaches their components and keeps activeInHierarchy_ in step with the
 * parent chain. Creation registers the object with its scene, attaches the transform and only then
 * wakes it, so that components added to a sleeping object are not activated early. Activation
 * changes pass down from SetActive through RefreshActiveInHierarchy.
 */
#include "engine/core/GameObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

GameObject* GameObject::Create(std::string name) { return Create(std::move(name), SceneManager::activeScene()); }

GameObject* GameObject::Create(std::string name, Scene* scene) {
    GameObject* go = CreateAsleep(std::move(name), scene);
    scene->Wake(go);
    return go;
}

GameObject* GameObject::CreateAsleep(std::string name, Scene* scene) {
    // The constructor is private, so make_unique cannot call it.
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.release();
    scene->Register(go);
    auto transform = std::unique_ptr<Transform>(new Transform());
    // The transform is attached before anything else, which makes it components_[0]; the
    // destructor's order relies on that.
    go->transform_ = transform.get();
    go->Attach(std::move(transform));
    return go;
}

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    // Components go in reverse order so that the transform, the first, is the last to go.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // In a dormant scene only the flag changes; no component is called.
    if (scene_ && scene_->dormant()) return;
    Transform* p = transform_->parent();
    RefreshActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
}

// A child with activeSelf_ true under an inactive parent becomes inactive but keeps its own flag,
// so it returns with the parent.
void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool active = parentActive && activeSelf_;
    if (active != activeInHierarchy_) {
        activeInHierarchy_ = active;
        // Walks by index because a callback may add a component and reallocate the vector.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (active) c->Activate();
            else c->Deactivate();
        }
    }
    for (size_t i = 0; i < transform_->childCount(); ++i)
        transform_->GetChild(i)->gameObject()->RefreshActiveInHierarchy(active);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    auto component = ComponentRegistry::Create(typeName);
    if (!component) return nullptr;
    return Attach(std::move(component));
}

// The back pointer and the list entry are set before Activate, so the component's callbacks can
// already reach its object and be found on it.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    if (auto* b = dynamic_cast<Behaviour*>(c); b && scene_ && !scene_->dormant()) scene_->Register(b);
    if (activeInHierarchy_) c->Activate();
    return c;
}

// Compares names exactly, whereas the GetComponent template uses dynamic_cast and so accepts
// derived types too.
Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->TypeName() == typeName) return c.get();
    return nullptr;
}

// Defined here because the conversion needs the complete GameObject, which FieldVisitor.h only
// forward-declares.
Object* detail::AsObject(GameObject* go) { return go; }

Object* detail::FindComponent(GameObject* go, bool (*matches)(Object*)) {
    if (!go) return nullptr;
    if (matches(go->transform())) return go->transform();
    for (const auto& c : go->components())
        if (matches(c.get())) return c.get();
    return nullptr;
}

void GameObject::RemoveComponentImmediate(Component* component) {
    // Other methods use transform_ without a null check, so it must last as long as the object.
    if (component == transform_) {
        Log::Error("the transform of '{}' cannot be removed", name);
        return;
    }
    scene_->DestroyComponentImmediate(component);
}

} // namespace engine
