/*
 * Builds components from a registered name or from the type of an existing one. Register fills two
 * tables with the same entry, one keyed by name and one by C++ type, and the other calls only read
 * them.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>
#include <unordered_map>
#include "engine/core/Transform.h"

namespace engine {

namespace {
struct Entry {
    std::string name;
    ComponentRegistry::Factory factory;
};
struct Tables {
    // The transparent comparator allows lookup by string_view without building a string, and the
    // ordering makes Names return sorted names.
    std::map<std::string, Entry, std::less<>> byName;
    std::unordered_map<std::type_index, Entry> byType;
};
Tables& tables() {
    // Created on first use, so registration can run during static initialisation in any order.
    static Tables t;
    return t;
}
} // namespace

void ComponentRegistry::Register(std::string name, std::type_index type, Factory factory) {
    Entry e{name, factory};
    tables().byType[type] = e;
    tables().byName[std::move(name)] = e;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto& t = tables().byName;
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.factory();
}

std::unique_ptr<Component> ComponentRegistry::CreateLike(const Component& original) {
    auto& t = tables().byType;
    // Uses the object's dynamic type and needs an exact match: an unregistered subclass of a
    // registered type yields null.
    auto it = t.find(typeid(original));
    return it == t.end() ? nullptr : it->second.factory();
}

bool ComponentRegistry::Has(std::string_view name) { return tables().byName.contains(name); }

std::string ComponentRegistry::NameOf(const Component& component) {
    if (dynamic_cast<const Transform*>(&component)) return "Transform";
    auto& t = tables().byType;
    auto it = t.find(typeid(component));
    return it == t.end() ? typeid(component).name() : it->second.name;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, e] : tables().byName) names.push_back(name);
    return names;
}

} // namespace engine
