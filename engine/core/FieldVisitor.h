#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/quaternion.hpp>
#include "engine/core/Color.h"
#include "engine/core/Handle.h"

namespace engine {

class GameObject;

// A field that refers to a game object or one of its components. The visitor sees only the
// referenced object; `resolve` turns a game object into what the field's type wants.
struct ObjectRef {
    Object* target = nullptr;
    Object* (*resolve)(GameObject*) = nullptr;
};

// A field that names an asset (material, clip, template, curve...) loaded through Assets.
struct AssetRef {
    std::string name;
    std::shared_ptr<void> asset;
    std::type_index type = typeid(void);
};

// A shared, named asset held by a field; empty when the field names nothing.
template <class T> struct Asset {
    std::string name;
    std::shared_ptr<T> ptr;

    T* get() const { return ptr.get(); }
    T* operator->() const { return ptr.get(); }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }
};

// Walks the fields a component (or a nested record) declares once, in `Fields`. Readers, writers
// and the cloner of Instantiate are visitors; no field is parsed or copied by hand.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Value(const char* name, bool& v) = 0;
    virtual void Value(const char* name, int& v) = 0;
    virtual void Value(const char* name, float& v) = 0;
    virtual void Value(const char* name, double& v) = 0;
    virtual void Value(const char* name, std::string& v) = 0;
    virtual void Value(const char* name, glm::vec2& v) = 0;
    virtual void Value(const char* name, glm::vec3& v) = 0;
    virtual void Value(const char* name, glm::vec4& v) = 0;
    virtual void Value(const char* name, glm::quat& v) = 0;
    virtual void Value(const char* name, Color& v) = 0;
    virtual void Value(const char* name, ObjectRef& v) = 0;
    virtual void Value(const char* name, AssetRef& v) = 0;

    // A nested record: returns false when the visitor has nothing for it (its fields are skipped).
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;
    // An array: given the current size, returns the size the array must have; elements follow
    // with a null name.
    virtual size_t BeginArray(const char* name, size_t size) = 0;
    virtual void EndArray() = 0;

    template <class T> void Field(const char* name, T& value);
};

namespace detail {
template <class T> concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsHandle : std::false_type {};
template <class T> struct IsHandle<Handle<T>> : std::true_type {};
template <class T> struct IsAsset : std::false_type {};
template <class T> struct IsAsset<Asset<T>> : std::true_type {};
Object* AsObject(GameObject* go);
// The first component of the object that `matches` accepts, or null.
Object* FindComponent(GameObject* go, bool (*matches)(Object*));
template <class T> Object* ResolveAs(GameObject* go) {
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return AsObject(go);
    else return FindComponent(go, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
}
} // namespace detail

template <class T> void FieldVisitor::Field(const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        int raw = static_cast<int>(value);
        Value(name, raw);
        value = static_cast<T>(raw);
    } else if constexpr (detail::IsVector<T>::value) {
        if constexpr (std::is_same_v<typename T::value_type, bool>) {
            std::vector<int> bits(value.begin(), value.end());
            Field(name, bits);
            value.assign(bits.begin(), bits.end());
        } else {
            const size_t size = BeginArray(name, value.size());
            value.resize(size);
            for (auto& element : value) Field(nullptr, element);
            EndArray();
        }
    } else if constexpr (detail::IsHandle<T>::value) {
        using Target = std::remove_pointer_t<decltype(value.get())>;
        ObjectRef ref{value.get(), &detail::ResolveAs<Target>};
        Value(name, ref);
        value = static_cast<Target*>(ref.target);
    } else if constexpr (detail::IsAsset<T>::value) {
        using Target = typename decltype(value.ptr)::element_type;
        AssetRef ref{value.name, value.ptr, typeid(Target)};
        Value(name, ref);
        value.name = std::move(ref.name);
        value.ptr = std::static_pointer_cast<Target>(ref.asset);
    } else if constexpr (detail::HasFields<T>) {
        if (BeginRecord(name)) {
            value.Fields(*this);
            EndRecord();
        }
    } else {
        Value(name, value);
    }
}

} // namespace engine
