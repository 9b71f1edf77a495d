/*
 * Logs each vibration and keeps the newest 64, oldest first, while cancels are only counted.
 */
#include "engine/services/VibrationRecorder.h"
#include <fmt/ranges.h>
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr size_t kHistory = 64;
} // namespace

void VibrationRecorder::Play(const Vibration& vibration) {
    Log::Debug("vibration: {} ms, amplitudes {}, repeat {}", vibration.timings, vibration.amplitudes, vibration.repeat);
    // The 65th request drops the first, so the list never grows past kHistory.
    if (history_.size() == kHistory) history_.erase(history_.begin());
    history_.push_back(vibration);
}

void VibrationRecorder::Cancel() {
    Log::Debug("vibration: cancel");
    ++cancels_;
}

} // namespace engine
