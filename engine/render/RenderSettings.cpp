/*
 * Gathers the static settings into one tuple of references, which serves both to copy the declared
 * values at startup and to write them back in Reset.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/ComponentRegistry.h"

#include <tuple>

namespace engine {

namespace {

auto Values() {
    using R = RenderSettings;
    // A new setting has to be listed here, or Reset leaves it unchanged, and in Fields, or the
    // visitor does not see it.
    return std::tie(R::fog, R::fogColor, R::fogDensity, R::ambientLight, R::skyTopColor, R::skyHorizonColor,
                    R::skyBottomColor, R::skyExponent, R::skybox, R::shadowDistance);
}

// The values as declared, taken before any script or scene changes them.
const auto defaults = std::apply([](const auto&... v) { return std::make_tuple(v...); }, Values());

} // namespace

void RenderSettings::Reset() { Values() = defaults; }

void RenderSettings::Fields(FieldVisitor& v) {
    v.Field("fog", fog);
    v.Field("fogColor", fogColor);
    v.Field("fogDensity", fogDensity);
    v.Field("ambientLight", ambientLight);
    v.Field("skyTopColor", skyTopColor);
    v.Field("skyHorizonColor", skyHorizonColor);
    v.Field("skyBottomColor", skyBottomColor);
    v.Field("skyExponent", skyExponent);
    v.Field("skybox", skybox);
    v.Field("shadowDistance", shadowDistance);
}

STEELWIND_COMPONENT(RenderSettings);

} // namespace engine
