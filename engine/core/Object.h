#pragma once
#include <memory>

namespace engine {

// Base of everything a handle can point at (game objects and components). Each object owns a
// token that outlives it; handles keep the token and read empty once the object is gone.
class Object {
public:
    Object() : token_(std::make_shared<Object*>(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *token_ = nullptr; }

    const std::shared_ptr<Object*>& token() const { return token_; }
    // True once Destroy was asked for this object (or an owner), before it is actually gone.
    bool IsDestroying() const { return destroying_; }
    void MarkDestroying() { destroying_ = true; }

private:
    friend class Scene;
    friend class GameObject;
    std::shared_ptr<Object*> token_;
    bool destroying_ = false;
};

} // namespace engine
