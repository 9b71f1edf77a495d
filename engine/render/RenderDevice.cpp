/*
 * Keeps a list of live devices, joined on construction and left on destruction, so that a
 * destroyed asset can be released on each of them.
 */
#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Never destroyed, so assets released during static destruction still find it.
std::vector<RenderDevice*>& LiveDevices() {
    static auto* devices = new std::vector<RenderDevice*>();
    return *devices;
}
} // namespace

RenderDeviceSettings RenderDeviceSettings::For(RenderQuality quality) {
    if (quality == RenderQuality::High) return {};
    return {.msaaSamples = 1, .shadowMapSize = 0, .perPixelLighting = false};
}

RenderDevice::RenderDevice() { LiveDevices().push_back(this); }

RenderDevice::~RenderDevice() {
    auto& devices = LiveDevices();
    devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
}

void RenderDevice::ReleaseEverywhere(ResourceKind kind, uint64_t serial) {
    // Release must not create or destroy a device, as that would change the list during this loop.
    for (RenderDevice* device : LiveDevices()) device->Release(kind, serial);
}

} // namespace engine
