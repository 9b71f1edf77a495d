#pragma once
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel : int { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

// The development log: lines go to steelwind.log in the data dir (once opened), each written
// through, and, from the chosen level up, to stderr. Lines have no effect on play.
class Log {
public:
    // Opens (appends to) the log file; until then lines go only to stderr.
    static void OpenFile(const std::filesystem::path& file);
    static void CloseFile();
    // Lowest level written to stderr; the file receives everything from Info up.
    static void SetConsoleLevel(LogLevel level);
    static bool ParseLevel(std::string_view text, LogLevel& level);

    static void Write(LogLevel level, std::string_view message);
    // A message as one line: control characters and NULs (from stored data or content) escaped,
    // and a very long one cut with a note of its length.
    static std::string Printable(std::string_view message);
    static constexpr size_t kMaxMessage = 2000; // bytes shown of a message

    template <class... Args> static void Debug(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args> static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args> static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args> static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }
};

} // namespace engine
