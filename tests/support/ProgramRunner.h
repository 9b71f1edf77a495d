#pragma once
#include <sqlite3.h>
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

// Runs the built program as a player's shell would, for the tests of whole runs.
struct ProgramRun {
    int status = -1;       // exit status; -1 when it did not exit normally
    std::string output;    // stdout and stderr together
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command line, with its words already quoted where they need it.
inline ProgramRun RunShell(const std::string& commandLine) {
    const std::string command = commandLine + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// `args` are shell words, already quoted where they need it.
inline ProgramRun RunSteelwind(const std::string& args) {
    return RunShell(ShellQuote(STEELWIND_BINARY_DIR "/steelwind") + " " + args);
}

// The parameters of every analytics event of that name in analytics.jsonl, in order.
inline std::vector<nlohmann::json> AnalyticsEvents(const std::filesystem::path& dataDir, const std::string& name) {
    std::vector<nlohmann::json> events;
    std::ifstream in(dataDir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto event = nlohmann::json::parse(line);
        if (event["event"] == name) events.push_back(event["params"]);
    }
    return events;
}

// Rows of the store as (kind, value text), read after the program has quit.
inline std::map<std::string, std::pair<std::string, std::string>> StoredRows(const std::filesystem::path& db) {
    std::map<std::string, std::pair<std::string, std::string>> rows;
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT key, kind, CAST(value AS TEXT) FROM prefs", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        auto text = [&](int c) {
            const auto* t = sqlite3_column_text(st, c);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        rows[text(0)] = {text(1), text(2)};
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return rows;
}
