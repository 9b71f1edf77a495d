#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include "engine/core/Component.h"

namespace engine {

// Builds components by their type name (data files) and by their C++ type (Instantiate).
class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    static void Register(std::string name, std::type_index type, Factory factory);
    static std::unique_ptr<Component> Create(std::string_view name);
    static std::unique_ptr<Component> CreateLike(const Component& original);
    static bool Has(std::string_view name);
    static std::string NameOf(const Component& component);
    static std::vector<std::string> Names();
};

namespace detail {
template <class T> struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* name) {
        ComponentRegistry::Register(name, typeid(T), [] { return std::unique_ptr<Component>(new T()); });
    }
};
} // namespace detail

} // namespace engine

// Registers a component type under its own name; written once in the type's .cpp file.
#define STEELWIND_COMPONENT(Type) \
    static const ::engine::detail::ComponentRegistrar<Type> steelwindRegistrar_##Type(#Type)
