#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include "engine/core/Time.h"

namespace engine {

namespace {
struct Sink {
    std::ofstream file;
    LogLevel consoleLevel = LogLevel::Warning;
};
Sink& sink() {
    static Sink s;
    return s;
}
const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "";
    }
}
} // namespace

void Log::OpenFile(const std::filesystem::path& file) {
    sink().file.close();
    sink().file.open(file, std::ios::app);
}

void Log::CloseFile() { sink().file.close(); }

void Log::SetConsoleLevel(LogLevel level) { sink().consoleLevel = level; }

bool Log::ParseLevel(std::string_view text, LogLevel& level) {
    static constexpr std::pair<std::string_view, LogLevel> names[] = {
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warning", LogLevel::Warning},
        {"error", LogLevel::Error}, {"off", LogLevel::Off}};
    for (auto& [name, value] : names)
        if (name == text) {
            level = value;
            return true;
        }
    return false;
}

void Log::Write(LogLevel level, std::string_view message) {
    Sink& s = sink();
    const std::string line = fmt::format("[{:10.3f}] {}: {}\n", Time::unscaledTime, LevelName(level), message);
    if (level >= s.consoleLevel && s.consoleLevel != LogLevel::Off) std::fputs(line.c_str(), stderr);
    if (s.file.is_open() && level >= LogLevel::Info) {
        s.file << line;
        if (level >= LogLevel::Warning) s.file.flush();
    }
}

} // namespace engine
