#include "engine/services/JsonlAnalytics.h"
#include <fstream>
#include <nlohmann/json.hpp>
#include "engine/core/Log.h"

namespace engine {
namespace {
// Lines kept while the file cannot be written; older ones are dropped beyond it.
constexpr size_t kMaxBuffered = 10000;
} // namespace

JsonlAnalytics::JsonlAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

JsonlAnalytics::~JsonlAnalytics() { Flush(); }

std::string JsonlAnalytics::ToJsonLine(std::string_view name, const AnalyticsParams& params) {
    nlohmann::ordered_json event;
    event["event"] = name;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params)
        std::visit([&fields, &key](const auto& v) { fields[key] = v; }, value.value());
    event["params"] = std::move(fields);
    // Text that is not valid UTF-8 is replaced rather than refused: analytics never stop the game.
    return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonlAnalytics::LogEvent(std::string_view name, const AnalyticsParams& params) {
    if (lines_.size() >= kMaxBuffered) lines_.erase(lines_.begin());
    lines_.push_back(ToJsonLine(name, params));
}

void JsonlAnalytics::Flush() {
    if (lines_.empty()) return;
    std::ofstream out(file_, std::ios::app);
    for (const auto& line : lines_) out << line << '\n';
    out.flush();
    if (!out) {
        if (!warned_) Log::Warning("analytics: cannot write {}; events wait for the next flush", file_.string());
        warned_ = true;
        return;
    }
    warned_ = false;
    lines_.clear();
}

} // namespace engine
