/*
 * Maps named float parameters onto the audio server's master pitch and volume, converting volume
 * between decibels and linear gain. A mixer object holds just its name, so a value set through one
 * is read back through another.
 */
#include "engine/audio/AudioMixer.h"
#include <algorithm>
#include <cmath>
#include "engine/audio/AudioServer.h"
#include "engine/data/Assets.h"

namespace engine {
namespace {

constexpr std::string_view kPitch = "masterPitch";
constexpr std::string_view kVolume = "masterVolume";
constexpr float kSilentDb = -80.0f;

// At -80 dB the gain is exactly 0 rather than 0.0001, so the bottom of the range is true silence;
// 20 dB gives 10.
float DbToGain(float db) { return db <= kSilentDb ? 0.0f : std::pow(10.0f, db / 20.0f); }
float GainToDb(float gain) { return gain <= 0.0f ? kSilentDb : std::max(kSilentDb, 20.0f * std::log10(gain)); }

[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader<AudioMixer>([](const std::string& name) { return AudioMixer::Named(name); });
    return true;
}();

} // namespace

std::shared_ptr<AudioMixer> AudioMixer::Named(std::string_view name) {
    return std::make_shared<AudioMixer>(std::string(name));
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    // std::clamp would pass NaN on, and the server would ignore it while this returned true.
    if (std::isnan(value)) return false;
    if (parameter == kPitch) {
        AudioServer::SetMasterPitch(std::clamp(value, 0.01f, 10.0f));
        return true;
    }
    if (parameter == kVolume) {
        AudioServer::SetMasterVolume(DbToGain(std::clamp(value, kSilentDb, 20.0f)));
        return true;
    }
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    if (parameter == kPitch) {
        value = AudioServer::masterPitch();
        return true;
    }
    if (parameter == kVolume) {
        value = GainToDb(AudioServer::masterVolume());
        return true;
    }
    return false;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    if (parameter == kPitch) return SetFloat(parameter, 1.0f);
    if (parameter == kVolume) return SetFloat(parameter, 0.0f);
    return false;
}

} // namespace engine
