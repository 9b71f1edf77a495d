/*
 * Turns a kind of feedback into a call on the vibration service. Haptic builds the patterns at
 * first use and picks a pulse or a pattern; the AndroidVibrate overloads then choose, by API
 * level, between the call with amplitudes and the one without. Patterns and level are kept in
 * static members, so a duration changed after the first Haptic alters the single pulses but not
 * the patterns already built.
 */
#include "game/services/AndroidTaptic.h"

#include <cctype>
#include <charconv>
#include <exception>
#include <string>
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace {

constexpr int kLastLevelWithoutAmplitudes = 25;

engine::Vibrator& Device() { return engine::Services::vibrator(); }

// Level 25 gives false and 26 true; noApiLevel, being 2^30, gives true as well.
bool HasAmplitudes() { return AndroidTaptic::AndroidSDKVersion() > kLastLevelWithoutAmplitudes; }

// Initializing this constant is what runs the lambda and hooks Reset into the engine's reset; the
// value itself is not used.
[[maybe_unused]] const bool resetHooked = [] {
    engine::Engine::onReset() += &AndroidTaptic::Reset;
    return true;
}();

} // namespace

void AndroidTaptic::Haptic(HapticTypes type) {
    // The patterns are empty until this has run.
    Initialize();
    try {
        switch (type) {
        case HapticTypes::Selection:
        case HapticTypes::LightImpact: AndroidVibrate(LightDuration, LightAmplitude); break;
        case HapticTypes::MediumImpact: AndroidVibrate(MediumDuration, MediumAmplitude); break;
        case HapticTypes::HeavyImpact: AndroidVibrate(HeavyDuration, HeavyAmplitude); break;
        case HapticTypes::Success: AndroidVibrate(_successPattern, _successPatternAmplitude, -1); break;
        case HapticTypes::Warning: AndroidVibrate(_warningPattern, _warningPatternAmplitude, -1); break;
        case HapticTypes::Failure: AndroidVibrate(_failurePattern, _failurePatternAmplitude, -1); break;
        }
    } catch (const std::exception& e) {
        // Only Haptic catches: an exception from a direct call to Vibrate or AndroidVibrate
        // reaches the caller.
        engine::Log::Warning("haptics: {}", e.what());
    }
}

void AndroidTaptic::Vibrate() { AndroidVibrate(MediumDuration); }

void AndroidTaptic::AndroidVibrate(int64_t milliseconds) { Device().Vibrate(milliseconds); }

void AndroidTaptic::AndroidVibrate(int64_t milliseconds, int amplitude) {
    if (HasAmplitudes()) Device().Vibrate(milliseconds, amplitude);
    else AndroidVibrate(milliseconds);
}

void AndroidTaptic::AndroidVibrate(const std::vector<int64_t>& pattern, int repeat) { Device().Vibrate(pattern, repeat); }

void AndroidTaptic::AndroidVibrate(const std::vector<int64_t>& pattern, const std::vector<int>& amplitudes, int repeat) {
    if (HasAmplitudes()) Device().Vibrate(pattern, amplitudes, repeat);
    else AndroidVibrate(pattern, repeat);
}

void AndroidTaptic::AndroidCancelVibrations() { Device().Cancel(); }

int AndroidTaptic::AndroidSDKVersion() {
    // -1 can stand for "not read yet" because ApiLevelIn never returns a negative number.
    if (_sdkVersion == -1) _sdkVersion = ApiLevelIn(engine::Services::platform().operatingSystem());
    return _sdkVersion;
}

int AndroidTaptic::ApiLevelIn(std::string_view description) {
    const size_t dash = description.find('-');
    if (dash == std::string_view::npos) return noApiLevel;
    // A dash at the very end leaves an empty text, which from_chars rejects below.
    std::string_view digits = description.substr(dash + 1, 3);
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back()))) digits.remove_suffix(1);
    int level = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    // The whole text must be a number: "2a1" stops after the 2 and gives noApiLevel. from_chars
    // accepts a minus sign, hence the test for a negative level.
    if (error != std::errc() || end != digits.data() + digits.size() || level < 0) return noApiLevel;
    return level;
}

void AndroidTaptic::Reset() {
    // These values repeat the initializers in the header, so a change has to be made in both
    // places.
    LightDuration = 20;
    MediumDuration = 40;
    HeavyDuration = 80;
    LightAmplitude = 40;
    MediumAmplitude = 120;
    HeavyAmplitude = 255;
    _sdkVersion = -1;
    initialized_ = false;
}

void AndroidTaptic::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    // With the default durations this is 0, 20, 20, 80: no wait, a light pulse, a 20 ms pause, a
    // heavy pulse. The amplitudes match entry by entry, with 0 for each pause.
    _successPattern = {0, LightDuration, LightDuration, HeavyDuration};
    _successPatternAmplitude = {0, LightAmplitude, 0, HeavyAmplitude};
    _warningPattern = {0, HeavyDuration, LightDuration, MediumDuration};
    _warningPatternAmplitude = {0, HeavyAmplitude, 0, MediumAmplitude};
    // Four pulses, medium, medium, heavy and light, with 20 ms between them by default.
    _failurePattern = {0, MediumDuration, LightDuration, MediumDuration, LightDuration, HeavyDuration, LightDuration, LightDuration};
    _failurePatternAmplitude = {0, MediumAmplitude, 0, MediumAmplitude, 0, HeavyAmplitude, 0, LightAmplitude};
}
