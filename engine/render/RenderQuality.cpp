/*
 * Converts quality levels to and from their lowercase names; matching is exact, so "High" is not
 * recognised and gives nothing.
 */
#include "engine/render/RenderQuality.h"

namespace engine {

std::optional<RenderQuality> ParseRenderQuality(std::string_view name) {
    if (name == "low") return RenderQuality::Low;
    if (name == "high") return RenderQuality::High;
    return std::nullopt;
}

const char* RenderQualityName(RenderQuality quality) { return quality == RenderQuality::Low ? "low" : "high"; }

} // namespace engine
