#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// One request to the vibration service, as a waveform: alternating pause and vibration lengths in
// milliseconds (starting with a pause) and the amplitude of each segment, 1..255 (0 for a pause);
// no amplitudes means the device's default strength.
struct Vibration {
    std::vector<int64_t> timings;
    std::vector<int> amplitudes;
    int repeat = -1;   // index in timings to loop from, -1 for once
};

// The device's vibration service. This base has no vibrator and does nothing; backends override
// Play and Cancel. Requests that make no sense (negative lengths, amplitudes out of 1..255, a
// repeat index past the pattern, amplitudes not matching the timings) are refused with a warning.
class Vibrator {
public:
    virtual ~Vibrator() = default;

    virtual bool hasVibrator() const { return false; }
    // Vibrates for that long at the default strength.
    void Vibrate(int64_t milliseconds);
    // One shot at an amplitude of 1..255.
    void Vibrate(int64_t milliseconds, int amplitude);
    void Vibrate(std::span<const int64_t> pattern, int repeat);
    void Vibrate(std::span<const int64_t> pattern, std::span<const int> amplitudes, int repeat);
    virtual void Cancel() {}
    // The frame's work of a backend that plays waveforms itself; `unscaledSeconds` since the last.
    virtual void Update(float /*unscaledSeconds*/) {}

protected:
    // A checked request.
    virtual void Play(const Vibration& /*vibration*/) {}

private:
    void Request(Vibration vibration);
};

} // namespace engine
