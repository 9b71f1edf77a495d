/*
 * Marks attribution as started on the first Start; later calls change and log nothing.
 */
#include "engine/services/AttributionService.h"
#include "engine/core/Log.h"

namespace engine {

void AttributionService::Start() {
    if (started_) return;
    started_ = true;
    Log::Info("attribution: started (no attribution backend on this platform)");
}

} // namespace engine
