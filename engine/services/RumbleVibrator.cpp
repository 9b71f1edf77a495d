#include "engine/services/RumbleVibrator.h"
#include <cmath>

namespace engine {

void RumbleVibrator::Play(const Vibration& vibration) {
    wave_ = vibration;
    playing_ = true;
    segment_ = 0;
    StartSegment(0.0);
}

void RumbleVibrator::Cancel() {
    if (playing_) Rumble(0.0f, 0);
    playing_ = false;
}

void RumbleVibrator::Update(float unscaledSeconds) {
    if (!playing_) return;
    segmentLeft_ -= double(unscaledSeconds) * 1000.0;
    if (segmentLeft_ > 0.0) return;
    ++segment_;
    StartSegment(-segmentLeft_);
}

// Starts the segment at segment_, `late` ms after it was due: segments over by then are passed,
// the end of the waveform loops to the repeat index or stops the motor.
void RumbleVibrator::StartSegment(double late) {
    size_t emptyInARow = 0;
    while (emptyInARow <= wave_.timings.size()) {
        if (segment_ >= wave_.timings.size()) {
            if (wave_.repeat < 0) break;
            segment_ = size_t(wave_.repeat);
        }
        const double length = double(wave_.timings[segment_]);
        emptyInARow = length > 0.0 ? 0 : emptyInARow + 1;
        if (length > late) {
            const bool pause = segment_ % 2 == 0;
            const float strength = wave_.amplitudes.empty() ? (pause ? 0.0f : defaultStrength)
                                                            : float(wave_.amplitudes[segment_]) / 255.0f;
            segmentLeft_ = length - late;
            Rumble(strength, uint32_t(std::ceil(segmentLeft_)));
            return;
        }
        late -= length;
        ++segment_;
    }
    // The end, or only empty segments repeated: nothing more to feel.
    playing_ = false;
    Rumble(0.0f, 0);
}

} // namespace engine
