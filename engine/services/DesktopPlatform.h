#pragma once
#include "engine/services/Platform.h"

namespace engine {

// The desktop: pages open in the user's browser through SDL.
class DesktopPlatform final : public Platform {
protected:
    bool Open(std::string_view url) override;
};

} // namespace engine
