/*
 * Drives a rumble motor through SDL, on a game controller if one can rumble and otherwise on a
 * haptic device. Open sets at most one of controller_ and haptic_, and Rumble uses whichever is
 * set. When that device fails, Rumble closes it, and the next call searches again.
 */
#include "engine/services/SdlRumbleVibrator.h"
#include <algorithm>
#include <SDL.h>
#include "engine/core/Log.h"

namespace engine {

SdlRumbleVibrator::SdlRumbleVibrator() {
    initialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0;
    if (!initialised_) Log::Info("vibration: no game controllers ({})", SDL_GetError());
    else if (Open()) Log::Info("vibration: rumble on {}", controller_ ? SDL_GameControllerName(controller_) : SDL_HapticName(0));
}

SdlRumbleVibrator::~SdlRumbleVibrator() {
    // The device is closed while the subsystem it belongs to is still running.
    Close();
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

bool SdlRumbleVibrator::HasMotor() const { return controller_ || haptic_; }

void SdlRumbleVibrator::Rumble(float strength, uint32_t milliseconds) {
    // With no motor held, each call searches first, so a controller plugged in later is found.
    if (!initialised_ || (!HasMotor() && !Open())) return;
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (controller_) {
        // Both motors get the same level; a strength of 0.5 gives 32767 after truncation.
        const auto level = Uint16(strength * 65535.0f);
        if (SDL_GameControllerRumble(controller_, level, level, milliseconds) == 0) return;
    } else if (haptic_) {
        if (strength <= 0.0f ? SDL_HapticRumbleStop(haptic_) == 0 : SDL_HapticRumblePlay(haptic_, strength, milliseconds) == 0)
            return;
    }
    // The device went away: look again at the next vibration.
    Log::Info("vibration: the rumble device stopped answering ({})", SDL_GetError());
    Close();
}

bool SdlRumbleVibrator::Open() {
    // Lets SDL notice controllers that came or went before they are counted.
    SDL_GameControllerUpdate();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (controller && SDL_GameControllerHasRumble(controller)) {
            controller_ = controller;
            return true;
        }
        if (controller) SDL_GameControllerClose(controller);
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        // SDL_HapticRumblePlay needs SDL_HapticRumbleInit first, so a device is kept only when
        // that succeeds too.
        if (haptic && SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            haptic_ = haptic;
            return true;
        }
        if (haptic) SDL_HapticClose(haptic);
    }
    return false;
}

void SdlRumbleVibrator::Close() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (haptic_) SDL_HapticClose(haptic_);
    // Clearing both pointers makes HasMotor false, which lets Rumble call Open again and prevents
    // a second close.
    controller_ = nullptr;
    haptic_ = nullptr;
}

} // namespace engine
