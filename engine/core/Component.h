#pragma once
#include <string>
#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

// A piece of behaviour or data attached to a game object. Components declare their authored fields
// once in `Fields`; the data layer builds them from JSON by type name and Instantiate copies them.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    // The registered type name ("Rigidbody"), or the C++ name when the type is not registered.
    std::string TypeName() const;

    // Whether this component takes part (updates, physics, drawing). Transform is always enabled.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    // Authored fields, in declaration order.
    virtual void Fields(FieldVisitor&) {}
    // After content has set the fields: throws FieldProblem when they make no sense together (a
    // list that must not be empty, a name of something that does not exist).
    virtual void CheckFields() const {}

    // Life cycle, called by the engine (see DESIGN.md).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // After Instantiate has copied this component's fields from its original (ids, caches).
    virtual void OnCloned(const Component& /*original*/) {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    void Activate();     // the object became active in the hierarchy
    void Deactivate();
    void EnableNow();
    void DisableNow();
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;   // OnEnable ran without a matching OnDisable
};

} // namespace engine
