#pragma once
#include "engine/services/Platform.h"

namespace engine {

// The desktop: pages open in the user's browser through SDL.
class DesktopPlatform final : public Platform {
public:
    std::string operatingSystem() const override;

protected:
    bool Open(std::string_view url) override;
};

} // namespace engine
