/*
 * Every call checks tapticOn at that moment, so a change of the switch applies from the next call
 * on, and an engine reset turns it back on.
 */
#include "game/services/Taptic.h"

#include "engine/core/Engine.h"
#include "game/services/AndroidTaptic.h"

namespace {

void Play(HapticTypes type) {
    if (Taptic::tapticOn) AndroidTaptic::Haptic(type);
}

// The constant exists for its initialiser, which subscribes the reset handler once during static
// initialisation.
[[maybe_unused]] const bool resetHooked = [] {
    engine::Engine::onReset() += [] { Taptic::tapticOn = true; };
    return true;
}();

} // namespace

void Taptic::Light() { Play(HapticTypes::LightImpact); }
void Taptic::Medium() { Play(HapticTypes::MediumImpact); }
void Taptic::Heavy() { Play(HapticTypes::HeavyImpact); }
void Taptic::Selection() { Play(HapticTypes::Selection); }
void Taptic::Success() { Play(HapticTypes::Success); }
void Taptic::Warning() { Play(HapticTypes::Warning); }
void Taptic::Failure() { Play(HapticTypes::Failure); }

void Taptic::Vibrate() {
    if (tapticOn) AndroidTaptic::Vibrate();
}
