#pragma once
#include "engine/services/RumbleVibrator.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace engine {

// The desktop's vibrator: the rumble of the first game controller that has one (SDL's game
// controller rumble), or else of a joystick with a haptic rumble. Devices are looked for when a
// vibration starts, so one plugged in later is used; with none, nothing happens.
class SdlRumbleVibrator final : public RumbleVibrator {
public:
    SdlRumbleVibrator();
    ~SdlRumbleVibrator() override;

protected:
    bool HasMotor() const override;
    void Rumble(float strength, uint32_t milliseconds) override;

private:
    void Close();
    bool Open();

    bool initialised_ = false;
    _SDL_GameController* controller_ = nullptr;
    _SDL_Haptic* haptic_ = nullptr;
};

} // namespace engine
