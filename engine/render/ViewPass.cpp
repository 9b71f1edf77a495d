/*
 * Packs vertex colours into 32 bits and empties a view's draw lists for reuse.
 */
#include "engine/render/ViewPass.h"

#include <algorithm>

namespace engine {

uint32_t DynamicVertex::Pack(const Color& c) {
    // Clamping keeps a channel from spilling into its neighbour's bits; adding 0.5 rounds, so 0.5
    // becomes 128.
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

void ViewPass::Clear() {
    instances.clear();
    opaqueBatches.clear();
    shadowBatches.clear();
    transparentBatches.clear();
    dynamicVertices.clear();
    dynamicIndices.clear();
    dynamicBatches.clear();
    transparentOrder.clear();
}

} // namespace engine
