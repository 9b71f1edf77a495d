#include "engine/core/Application.h"

#include "engine/core/Engine.h"

namespace engine {

void Application::NotifyLevelEnded() {
    ++levelsEnded;
    if (quitAfterLevels > 0 && levelsEnded >= quitAfterLevels) Engine::Quit();
}

void Application::Quit() { Engine::Quit(); }

} // namespace engine
