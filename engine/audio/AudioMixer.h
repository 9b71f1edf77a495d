#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The output mixer that every audio source plays through. It exposes two float parameters by
// name, as a sound designer's mixer would:
//   "masterPitch"  playback speed factor of everything, 1 = normal (range 0.01..10)
//   "masterVolume" master attenuation in dB, 0 = unchanged, -80 = silent (range -80..20)
// Names are case-sensitive. All mixers share the one master bus of the AudioServer.
class AudioMixer {
public:
    explicit AudioMixer(std::string name = "Master") : name_(std::move(name)) {}

    // The mixer asset called `name` (any name gives a mixer on the master bus).
    static std::shared_ptr<AudioMixer> Named(std::string_view name);

    const std::string& name() const { return name_; }

    // Sets an exposed parameter, clamped to its range; false for an unknown name or NaN.
    bool SetFloat(std::string_view parameter, float value);
    // Reads an exposed parameter; false (value untouched) for an unknown name.
    bool GetFloat(std::string_view parameter, float& value) const;
    // Returns a parameter to its default; false for an unknown name.
    bool ClearFloat(std::string_view parameter);

private:
    std::string name_;
};

} // namespace engine
