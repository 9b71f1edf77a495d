#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/services/Vibrator.h"

namespace engine {

// Plays waveforms on a rumble motor (a game controller's), one segment at a time as frames pass:
// each segment drives the motor at its amplitude (0 for the pauses, the default strength when the
// request has none) until the next one begins. The motor itself is the backend's.
class RumbleVibrator : public Vibrator {
public:
    static constexpr float defaultStrength = 0.6f;   // 0..1, for requests without amplitudes

    bool hasVibrator() const override { return HasMotor(); }
    void Cancel() override;
    void Update(float unscaledSeconds) override;

    // A waveform is playing.
    bool playing() const { return playing_; }

protected:
    void Play(const Vibration& vibration) override;

    // A motor is there to drive.
    virtual bool HasMotor() const = 0;
    // Drives the motor at `strength` (0..1; 0 stops it) for at most `milliseconds`.
    virtual void Rumble(float strength, uint32_t milliseconds) = 0;

private:
    void StartSegment(double late);

    Vibration wave_;
    bool playing_ = false;
    size_t segment_ = 0;
    double segmentLeft_ = 0.0;   // ms of the current segment still to play
};

} // namespace engine
