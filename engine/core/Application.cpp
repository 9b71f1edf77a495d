#include "engine/core/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"

namespace engine {

void Application::NotifyLevelEnded() {
    ++levelsEnded;
    // The soak runs read these lines to see that memory stays flat over hundreds of levels.
    Log::Info("level {} ended; resident {:.1f} MB", levelsEnded, Memory::ResidentBytes() / 1048576.0);
    if (quitAfterLevels > 0 && levelsEnded >= quitAfterLevels) Engine::Quit();
}

void Application::NotifyLevelResumed() {
    if (levelsEnded > 0) --levelsEnded;
}

void Application::Quit() { Engine::Quit(); }

} // namespace engine
