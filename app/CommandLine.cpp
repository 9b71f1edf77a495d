#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace {

template <class T> bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "steelwind";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "steelwind";
    return std::filesystem::current_path() / "steelwind-data";
}

} // namespace

const char* CommandLine::Usage() {
    return "usage: steelwind [--data-dir DIR] [--content DIR] [--headless] [--autoplay[=idle]] [--levels N]\n"
           "                 [--frames N] [--level N] [--fixed-dt SECONDS] [--seed N] [--screenshot FILE.png]\n"
           "                 [--size WxH] [--booster NAME] [--ads watch|skip|nofill|off] [--consent-region]\n"
           "                 [--offline] [--log-level debug|info|warning|error|off]\n"
           "                 [--help] [--version]\n";
}

std::optional<std::string> CommandLine::Parse(const std::vector<std::string>& args, CommandLine& out) {
    out.dataDir = DefaultDataDir();
    out.contentDir = STEELWIND_CONTENT_DIR;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasValue = false;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto next = [&](std::string& v) -> bool {
            if (hasValue) { v = value; return true; }
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        auto needs = [&](const char* what) { return "option " + arg + " needs " + what; };
        if (arg == "--help" || arg == "-h") out.help = true;
        else if (arg == "--version") out.version = true;
        else if (arg == "--headless") out.headless = true;
        else if (arg == "--offline") out.offline = true;
        else if (arg == "--consent-region") out.consentRegion = true;
        else if (arg == "--ads") {
            if (!next(v)) return needs("watch, skip, nofill or off");
            if (v == "watch") out.adsMode = engine::SimulatedAdMode::Watch;
            else if (v == "skip") out.adsMode = engine::SimulatedAdMode::Skip;
            else if (v == "nofill") out.adsMode = engine::SimulatedAdMode::NoFill;
            else if (v == "off") out.adsOff = true;
            else return needs("watch, skip, nofill or off");
        }
        else if (arg == "--autoplay") {
            out.autoplay = true;
            if (hasValue) {
                if (value != "idle") return "unknown autoplay mode '" + value + "' (only 'idle')";
                out.autoplayIdle = true;
            }
        } else if (arg == "--data-dir") {
            if (!next(v) || v.empty()) return needs("a folder");
            out.dataDir = v;
        } else if (arg == "--content") {
            if (!next(v) || v.empty()) return needs("a folder");
            out.contentDir = v;
        } else if (arg == "--levels") {
            if (!next(v) || !ParseNumber(v, out.levels) || out.levels < 1) return needs("a positive number");
        } else if (arg == "--frames") {
            if (!next(v) || !ParseNumber(v, out.frames) || out.frames < 1) return needs("a positive number");
        } else if (arg == "--level") {
            if (!next(v) || !ParseNumber(v, out.level) || out.level < 1) return needs("a level number from 1");
        } else if (arg == "--fixed-dt") {
            double dt = 0;
            if (!next(v) || !ParseDouble(v, dt) || !(dt > 0.0 && dt <= 1.0)) return needs("seconds in (0, 1]");
            out.fixedDt = dt;
        } else if (arg == "--seed") {
            uint64_t seed = 0;
            if (!next(v) || !ParseNumber(v, seed)) return needs("a non-negative integer");
            out.seed = seed;
        } else if (arg == "--screenshot") {
            if (!next(v) || v.empty()) return needs("a file name");
            out.screenshot = v;
        } else if (arg == "--size") {
            const size_t x = (next(v), v.find('x'));
            if (v.empty() || x == std::string::npos || !ParseNumber(v.substr(0, x), out.width) ||
                !ParseNumber(v.substr(x + 1), out.height) || out.width < 64 || out.height < 64 || out.width > 8192 ||
                out.height > 8192)
                return needs("a size WxH, e.g. 540x960");
        } else if (arg == "--booster") {
            if (!next(v) || v.empty()) return needs("a booster name");
            out.booster = v;
        } else if (arg == "--log-level") {
            if (!next(v) || !engine::Log::ParseLevel(v, out.logLevel)) return needs("debug, info, warning, error or off");
        } else {
            return "unknown argument '" + args[i] + "'";
        }
    }
    return std::nullopt;
}
