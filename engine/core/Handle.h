#pragma once
#include "engine/core/Object.h"

namespace engine {

// A weak reference to a game object or component: reads empty once its object is destroyed, so a
// reference between objects never dangles.
template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : token_(object ? static_cast<const Object*>(object)->token() : nullptr) {}
    template <class U> requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

    T* get() const { return token_ && *token_ ? static_cast<T*>(*token_) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void Reset() { token_.reset(); }

private:
    std::shared_ptr<Object*> token_;
};

} // namespace engine
