#pragma once
#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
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

// A field whose content cannot be used, found after reading (see Component::CheckFields); the
// loader adds the file, the object and the component.
struct FieldProblem : std::runtime_error {
    FieldProblem(std::string fieldPath, const std::string& problem)
        : std::runtime_error(problem), field(std::move(fieldPath)) {}
    std::string field;   // "stagesPacks[2].stageData"
};

// The values a number field may take, given where the field is declared; readers of content refuse
// anything outside them. Say in a comment where a bound comes from when it is not obvious.
template <class T> struct Range {
    T min;
    T max;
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
    // Bounded numbers: visitors that only copy values need not care, so these default to the
    // unbounded forms.
    virtual void ValueIn(const char* name, int& v, Range<int> range);
    virtual void ValueIn(const char* name, float& v, Range<float> range);

    // A nested record: returns false when the visitor has nothing for it (its fields are skipped).
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;
    // An array: given the current size, returns the size the array must have; elements follow
    // with a null name.
    virtual size_t BeginArray(const char* name, size_t size) = 0;
    virtual void EndArray() = 0;

    template <class T> void Field(const char* name, T& value);
    // A number, an enumeration or an array of them, held to [min, max]:
    //   v.Field("maxParticles", maxParticles, 0, 10000);
    //   v.Field("stageType", stageType, StageType::DefaultStage, StageType::BossStage);
    template <class T, class B> void Field(const char* name, T& value, B min, B max);
};

inline void FieldVisitor::ValueIn(const char* name, int& v, Range<int>) { Value(name, v); }
inline void FieldVisitor::ValueIn(const char* name, float& v, Range<float>) { Value(name, v); }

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
        // Without declared bounds an enumeration still never takes a value its type cannot hold.
        using Raw = std::underlying_type_t<T>;
        constexpr auto lowest = std::max<long long>(std::numeric_limits<Raw>::min(), std::numeric_limits<int>::min());
        constexpr auto highest = std::min<long long>(std::numeric_limits<Raw>::max(), std::numeric_limits<int>::max());
        Field(name, value, static_cast<T>(lowest), static_cast<T>(highest));
    } else if constexpr (detail::IsVector<T>::value) {
        if constexpr (std::is_same_v<typename T::value_type, bool>) {
            std::vector<int> bits(value.begin(), value.end());
            Field(name, bits, 0, 1);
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

template <class T, class B> void FieldVisitor::Field(const char* name, T& value, B min, B max) {
    if constexpr (std::is_enum_v<T>) {
        static_assert(std::is_same_v<T, B>, "bound an enumeration by two of its own values");
        int raw = static_cast<int>(value);
        ValueIn(name, raw, {static_cast<int>(min), static_cast<int>(max)});
        value = static_cast<T>(raw);
    } else if constexpr (detail::IsVector<T>::value) {
        const size_t size = BeginArray(name, value.size());
        value.resize(size);
        for (auto& element : value) Field(nullptr, element, min, max);
        EndArray();
    } else if constexpr (std::is_same_v<T, int>) {
        ValueIn(name, value, {static_cast<int>(min), static_cast<int>(max)});
    } else if constexpr (std::is_same_v<T, float>) {
        ValueIn(name, value, {static_cast<float>(min), static_cast<float>(max)});
    } else {
        static_assert(std::is_same_v<T, int>, "only numbers, enumerations and arrays of them have bounds");
    }
}

} // namespace engine
