#include "game/services/EventsManager.h"

// The events reach the analytics service once the events vocabulary is built; until then the
// session's calls are accepted and dropped.
void EventsManager::SendEvent_LevelStart(int, const std::string&, int, const std::string&, int, bool,
                                         const std::string&, const std::string&) {}

void EventsManager::SendEvent_LevelFinish(int, const std::string&, int, const std::string&, int, bool,
                                          const std::string&, const std::string&, int, int, int,
                                          const std::string&) {}
