#pragma once
#include <string>
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {

// A template loaded as a resource ("Enemies/Classic"): a tree of objects kept asleep in the
// template scene, copied into play by Instantiate.
class Template {
public:
    Template(std::string name, GameObject* root) : name_(std::move(name)), root_(root) {}
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& name() const { return name_; }
    GameObject* root() const { return root_.get(); }
    template <class T> T* GetComponent() const { return root_ ? root_->GetComponent<T>() : nullptr; }

private:
    std::string name_;
    Handle<GameObject> root_;
};

} // namespace engine
