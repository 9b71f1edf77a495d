#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// How much the renderer spends on a frame; the player's choice, remembered between launches.
enum class RenderQuality : uint8_t {
    Low = 0,  // weak phones: no multisampling, no shadow maps, light and fog worked out per vertex
    High = 1, // 4× multisampling, a shadow map, light, shadows and fog per pixel
};

// "low" or "high"; nothing for any other text.
std::optional<RenderQuality> ParseRenderQuality(std::string_view name);
const char* RenderQualityName(RenderQuality quality);

} // namespace engine
