#pragma once
#include <string_view>
#include "engine/services/AnalyticsValue.h"

namespace engine {

// An analytics service: named events with a flat, ordered map of parameters, buffered until
// flushed. This base reports nothing (no analytics); backends override it. Fire-and-forget:
// nothing is reported back to the caller.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // Sets the service up with its application key (a setting).
    virtual void Initialize(std::string_view /*appKey*/) {}
    virtual void LogEvent(std::string_view /*name*/, const AnalyticsParams& /*params*/) {}
    // Sends what is buffered at once.
    virtual void Flush() {}
};

} // namespace engine
