/*
 * Looks layer names up in the physics settings and combines named layers into a bit mask.
 */
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) { return Physics::settings().NameToLayer(name); }

std::string LayerMask::LayerToName(int layer) { return Physics::settings().LayerToName(layer); }

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    // Layers 3 and 5 give 8 | 32 = 40; a repeated name changes nothing.
    for (std::string_view name : names)
        if (const int layer = NameToLayer(name); layer >= 0) mask |= 1 << layer;
    return mask;
}

} // namespace engine
