#pragma once
#include <string>
#include <vector>
#include "engine/services/AnalyticsService.h"

// An analytics service that keeps what it is told, in lists the test owns.
class RecordingAnalytics : public engine::AnalyticsService {
public:
    struct Event {
        std::string name;
        engine::AnalyticsParams params;
        // The value of a text parameter, empty when there is none.
        std::string Text(const std::string& key) const {
            for (const auto& [k, v] : params)
                if (k == key && v.isString()) return v.asString();
            return {};
        }
    };
    RecordingAnalytics(std::vector<Event>* e, int* f) : events(e), flushes(f) {}

    void LogEvent(std::string_view name, const engine::AnalyticsParams& params) override {
        events->push_back({std::string(name), params});
    }
    void Flush() override { ++*flushes; }

    std::vector<Event>* events;
    int* flushes;
};
