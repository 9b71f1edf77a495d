#pragma once
#include <filesystem>
#include <string>
#include <vector>
#include "engine/services/AnalyticsService.h"

namespace engine {

// The local analytics sink: each event becomes one line of JSON, {"event": NAME, "params": {...}}
// with the parameters in their order, appended to a file (analytics.jsonl in the data dir) when
// flushed and when the sink is destroyed.
class JsonlAnalytics final : public AnalyticsService {
public:
    explicit JsonlAnalytics(std::filesystem::path file);
    ~JsonlAnalytics() override;

    void LogEvent(std::string_view name, const AnalyticsParams& params) override;
    // Appends the buffered lines; on a write failure (logged) they stay for the next flush.
    void Flush() override;

    size_t bufferedCount() const { return lines_.size(); }
    const std::filesystem::path& file() const { return file_; }

    // The line an event becomes (without the newline).
    static std::string ToJsonLine(std::string_view name, const AnalyticsParams& params);

private:
    std::filesystem::path file_;
    std::vector<std::string> lines_;
    bool warned_ = false;
};

} // namespace engine
