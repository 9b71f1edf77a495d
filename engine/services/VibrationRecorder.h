#pragma once
#include <vector>
#include "engine/services/Vibrator.h"

namespace engine {

// The headless vibrator: writes each request to the log at Debug level and remembers the last
// ones, for tests to read.
class VibrationRecorder final : public Vibrator {
public:
    void Cancel() override;
    const std::vector<Vibration>& history() const { return history_; }
    int cancelCount() const { return cancels_; }

protected:
    void Play(const Vibration& vibration) override;

private:
    std::vector<Vibration> history_;
    int cancels_ = 0;
};

} // namespace engine
