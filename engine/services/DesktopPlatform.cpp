/*
 * Names the system and opens addresses through SDL, logging SDL's reason when that fails.
 */
#include "engine/services/DesktopPlatform.h"
#include <string>
#include <SDL.h>
#include "engine/core/Log.h"

namespace engine {

std::string DesktopPlatform::operatingSystem() const { return SDL_GetPlatform(); }

bool DesktopPlatform::Open(std::string_view url) {
    // The copy supplies the terminating null that a string_view does not promise.
    if (SDL_OpenURL(std::string(url).c_str()) == 0) return true;
    Log::Warning("open url: {} could not be opened: {}", url, SDL_GetError());
    return false;
}

} // namespace engine
