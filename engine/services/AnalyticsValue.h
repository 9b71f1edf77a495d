#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// One parameter value of an analytics event: a string, a 32-bit integer or a boolean, nothing
// else (other types do not compile, so a size_t or a double never slips in unnoticed).
class AnalyticsValue {
public:
    AnalyticsValue(std::string v) : value_(std::move(v)) {}
    AnalyticsValue(std::string_view v) : value_(std::string(v)) {}
    AnalyticsValue(const char* v) : value_(std::string(v)) {}
    AnalyticsValue(int v) : value_(v) {}
    AnalyticsValue(bool v) : value_(v) {}
    template <class T> AnalyticsValue(T) = delete;

    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isInt() const { return std::holds_alternative<int>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    const std::string& asString() const { return std::get<std::string>(value_); }
    int asInt() const { return std::get<int>(value_); }
    bool asBool() const { return std::get<bool>(value_); }
    const std::variant<std::string, int, bool>& value() const { return value_; }

    bool operator==(const AnalyticsValue&) const = default;

private:
    std::variant<std::string, int, bool> value_;
};

// An event's parameters, in the order they are reported.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

} // namespace engine
