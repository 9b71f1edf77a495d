/*
 * Turns the four forms of Vibrate into one waveform and lets it reach the backend's Play only
 * after IsValid has passed it; a refused request is logged and dropped.
 */
#include "engine/services/Vibrator.h"
#include <algorithm>
#include <fmt/ranges.h>
#include "engine/core/Log.h"

namespace engine {
namespace {

bool IsValid(const Vibration& v) {
    if (v.timings.empty()) return false;
    if (std::any_of(v.timings.begin(), v.timings.end(), [](int64_t t) { return t < 0; })) return false;
    if (!v.amplitudes.empty()) {
        if (v.amplitudes.size() != v.timings.size()) return false;
        // 0 is allowed here, unlike in the one-shot call, because pauses have it.
        if (std::any_of(v.amplitudes.begin(), v.amplitudes.end(), [](int a) { return a < 0 || a > 255; })) return false;
    }
    // The size is cast to int because, compared as unsigned, a repeat of -1 would become a huge
    // number and fail.
    return v.repeat >= -1 && v.repeat < int(v.timings.size());
}

} // namespace

// The leading pause of 0 ms makes the length count as vibration: 200 becomes {0, 200}, played
// once.
void Vibrator::Vibrate(int64_t milliseconds) { Request({{0, milliseconds}, {}, -1}); }

void Vibrator::Vibrate(int64_t milliseconds, int amplitude) {
    // A one-shot's amplitude is 1..255; 0 would be no vibration at all.
    if (amplitude < 1 || amplitude > 255) {
        Log::Warning("vibration: amplitude {} is outside 1..255; ignored", amplitude);
        return;
    }
    Request({{0, milliseconds}, {0, amplitude}, -1});
}

void Vibrator::Vibrate(std::span<const int64_t> pattern, int repeat) {
    Request({{pattern.begin(), pattern.end()}, {}, repeat});
}

void Vibrator::Vibrate(std::span<const int64_t> pattern, std::span<const int> amplitudes, int repeat) {
    Request({{pattern.begin(), pattern.end()}, {amplitudes.begin(), amplitudes.end()}, repeat});
}

void Vibrator::Request(Vibration vibration) {
    if (!IsValid(vibration)) {
        Log::Warning("vibration: pattern {} with amplitudes {} and repeat {} makes no sense; ignored",
                     vibration.timings, vibration.amplitudes, vibration.repeat);
        return;
    }
    Play(vibration);
}

} // namespace engine
