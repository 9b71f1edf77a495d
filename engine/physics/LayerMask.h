#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include "engine/core/FieldVisitor.h"

namespace engine {

// A set of physics layers, bit n for layer n; names come from content/physics.json.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }
    void Fields(FieldVisitor& v) { v.Field("value", value); }

    // -1 when no layer has the name.
    static int NameToLayer(std::string_view name);
    // "" for a layer without a name.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

} // namespace engine
