/*
 * Turns each message into one printable, time-stamped line and sends it to stderr and the log
 * file, each with its own threshold. Both outputs share a single Sink, built on first use, so
 * logging works even during static initialisation.
 */
#include "engine/core/Log.h"

#include <algorithm>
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

// Matches exact lower-case names; on failure `level` is left untouched.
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

std::string Log::Printable(std::string_view message) {
    std::string out;
    out.reserve(std::min(message.size(), kMaxMessage) + 16);
    // The limit counts output bytes, so escapes use it up faster than plain text, and one begun
    // just below the limit may run a few bytes over.
    for (size_t i = 0; i < message.size() && out.size() < kMaxMessage; ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get escaped as
        // control characters.
        const auto c = static_cast<unsigned char>(message[i]);
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) out += fmt::format("\\x{:02x}", c);
        else out += static_cast<char>(c);
    }
    if (out.size() >= kMaxMessage) out += fmt::format("... (cut; {} bytes in all)", message.size());
    return out;
}

void Log::Write(LogLevel level, std::string_view message) {
    Sink& s = sink();
    // Uses unscaled time, which keeps advancing while the game is paused; 12.3456 prints as "[
    // 12.346]".
    const std::string line = fmt::format("[{:10.3f}] {}: {}\n", Time::unscaledTime, LevelName(level), Printable(message));
    // The separate Off test matters for a message written at level Off itself, which would pass
    // the comparison.
    if (level >= s.consoleLevel && s.consoleLevel != LogLevel::Off) std::fputs(line.c_str(), stderr);
    // Written through: a crash or a kill must not take the lines that led to it.
    if (s.file.is_open() && level >= LogLevel::Info) s.file << line << std::flush;
}

} // namespace engine
