/*
 * Turns the argument list into a CommandLine, or into a sentence that says what is wrong with it.
 * Parse sets the default folders, then walks the arguments once from left to right, taking values
 * through a shared helper and numbers through ReadNumber or ReadStep, which check the range and
 * word the complaint. The first problem ends the walk and leaves the result partly filled, so it
 * must not be used after an error. Program also sends the options stored in a replay file through
 * Parse, so changing what is accepted here changes which replays can be played.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include "game/session/User.h"

namespace {

// The shortest frame step: below it a float step rounds away to nothing, or a level takes days.
constexpr double kMinFixedDt = 1e-4; // s

// Why a number option's text is not a number in [min, max], or nothing when it is one.
template <class T> std::optional<std::string> ReadNumber(const std::string& text, T min, T max, T& out) {
    // from_chars takes no leading blank or plus sign and stops at the first character that does
    // not fit, so the text counts only when ptr reaches end: '12abc' stops after 12 and is
    // refused. out is written only on success.
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    const bool negative = !text.empty() && text[0] == '-';
    // There are two ways to be out of range: the type cannot hold the number, or it can and the
    // limits exclude it. With limits 64 to 8192, '9000' breaks the limits, while '99999999999'
    // overflows an int. After an overflow value tells nothing, so the sign alone decides between
    // too small and too large.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && ptr == end && (value < min || value > max))) {
        const bool small = negative || (ec == std::errc() && value < min);
        return small ? text + " is too small (the least is " + std::to_string(min) + ")"
                     : text + " is too large (the most is " + std::to_string(max) + ")";
    }
    // An unsigned number reads no sign: a negative one is below it, not a word.
    if (std::is_unsigned_v<T> && negative && text.size() > 1 &&
        text.find_first_not_of("0123456789", 1) == std::string::npos)
        return text + " is too small (the least is 0)";
    if (ec != std::errc() || ptr != end) return "'" + text + "' is not a whole number";
    out = value;
    return std::nullopt;
}

// The same for a step in seconds.
std::optional<std::string> ReadStep(const std::string& text, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops quietly at leftover text, so the whole text has to be consumed: '0.5s' is
    // refused. It also reads 'nan', refused here, and 'inf', which the next test turns away.
    if (text.empty() || end != text.c_str() + text.size() || std::isnan(value)) return "'" + text + "' is not a number";
    if (value > 1.0) return text + " is too large (the most is 1)";
    // The game steps by a float: the step it will take is what counts.
    if (!(static_cast<float>(value) >= kMinFixedDt)) return text + " is too small (the least is 0.0001)";
    out = value;
    return std::nullopt;
}

std::filesystem::path DefaultDataDir() {
    // The first variable that is set and not empty wins. With only HOME=/home/user the folder is
    // /home/user/.local/share/steelwind.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "steelwind";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "steelwind";
    return std::filesystem::current_path() / "steelwind-data";
}

// An installed game keeps its content beside its own executable, so that it runs from any folder
// and wherever the package is unpacked; a build-tree program has none there and reads the sources'.
std::filesystem::path DefaultContentDir() {
    std::error_code ec;
    // The link names the running executable. For /opt/game/bin/steelwind the two parent_path()
    // calls give /opt/game, and the content is looked for in /opt/game/share/steelwind/content. If
    // the link cannot be read or that folder is not there, the built-in path is used.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = exe.parent_path().parent_path() / "share" / "steelwind" / "content";
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return STEELWIND_CONTENT_DIR;
}

} // namespace

// Parse does not use this text: an option added there has to be added here by hand.
const char* CommandLine::Usage() {
    return "usage: steelwind [--data-dir DIR] [--content DIR] [--headless] [--autoplay[=idle|human]] [--levels N]\n"
           "                 [--frames N] [--level N] [--fixed-dt SECONDS] [--seed N] [--screenshot FILE.png]\n"
           "                 [--size WxH] [--quality low|high] [--booster NAME] [--ads watch|skip|nofill|off]\n"
           "                 [--consent-region] [--offline] [--record FILE] [--replay FILE]\n"
           "                 [--log-level debug|info|warning|error|off] [--help] [--version]\n";
}

std::optional<std::string> CommandLine::Parse(const std::vector<std::string>& args, CommandLine& out) {
    out.dataDir = DefaultDataDir();
    out.contentDir = DefaultContentDir();
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasValue = false;
        // Splits '--size=540x960' at the first '=', so the value itself may hold more of them.
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Gives the option's value: the part after '=', or else the next argument, which is
        // consumed by moving i on. It fails only at the end of the list; '--data-dir=' succeeds
        // with an empty text, hence the empty() tests further down.
        auto next = [&](std::string& v) -> bool {
            if (hasValue) { v = value; return true; }
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        auto needs = [&](const char* what) { return "option " + arg + " needs " + what; };
        // Reads the option's number into `out`, or says what is wrong with it.
        auto number = [&](auto& out, auto min, auto max, const char* what) -> std::optional<std::string> {
            if (!next(v)) return needs(what);
            // The limits come in as plain ints or wider types; casting them to the number's own
            // type lets ReadNumber deduce a single T.
            if (auto problem = ReadNumber(v, static_cast<std::decay_t<decltype(out)>>(min),
                                          static_cast<std::decay_t<decltype(out)>>(max), out))
                return needs(what) + ": " + *problem;
            return std::nullopt;
        };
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
            // The mode is read only from the '=' form, so a bare --autoplay does not swallow the
            // next argument. Both flags are assigned, so of two modes the last one counts.
            if (hasValue) {
                if (value != "idle" && value != "human")
                    return "unknown autoplay mode '" + value + "' (only 'idle' or 'human')";
                out.autoplayIdle = value == "idle";
                out.autoplayHuman = value == "human";
            }
        } else if (arg == "--data-dir") {
            if (!next(v) || v.empty()) return needs("a folder");
            out.dataDir = v;
        } else if (arg == "--content") {
            if (!next(v) || v.empty()) return needs("a folder");
            std::error_code ec;
            if (!std::filesystem::is_directory(v, ec)) return needs("a folder") + ": there is none at " + v;
            out.contentDir = v;
        } else if (arg == "--levels") {
            if (auto e = number(out.levels, 1, std::numeric_limits<int>::max(), "a positive number")) return e;
        } else if (arg == "--frames") {
            if (auto e = number(out.frames, 1, std::numeric_limits<long long>::max(), "a positive number")) return e;
        } else if (arg == "--level") {
            // Levels past what a save can hold would be cut back at the next launch.
            if (auto e = number(out.level, 1, User::kMaxStage, "a level number from 1")) return e;
        } else if (arg == "--fixed-dt") {
            double dt = 0;
            if (!next(v)) return needs("seconds in (0, 1]");
            if (auto problem = ReadStep(v, dt)) return needs("seconds in (0, 1]") + ": " + *problem;
            out.fixedDt = dt;
        } else if (arg == "--seed") {
            // out.seed is set only once the number is good. 0 is a valid seed; an unset one makes
            // Program take it from the clock.
            uint64_t seed = 0;
            if (auto e = number(seed, 0, std::numeric_limits<uint64_t>::max(), "a non-negative integer")) return e;
            out.seed = seed;
        } else if (arg == "--screenshot" || arg == "--record") {
            // Both are written at exit: a folder that is not there would lose the whole run's.
            if (!next(v) || v.empty()) return needs("a file name");
            // A bare name such as 'shot.png' has an empty parent and means the current folder, so
            // there is nothing to look for.
            const std::filesystem::path folder = std::filesystem::path(v).parent_path();
            std::error_code ec;
            if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
                return needs("a file name") + ": there is no folder " + folder.string();
            (arg == "--record" ? out.record : out.screenshot) = v;
        } else if (arg == "--replay") {
            if (!next(v) || v.empty()) return needs("a file name");
            out.replay = v;
        } else if (arg == "--size") {
            // The result of next() is not needed: without a value v stays empty, holds no 'x' and
            // gets the same message.
            const size_t x = (next(v), v.find('x'));
            if (x == std::string::npos) return needs("a size WxH, e.g. 540x960");
            // '540x960' gives the pairs ('540', width) and ('960', height), each limited to 64 to
            // 8192. '540x' fails on its empty second half.
            for (auto [text, side] : {std::pair{v.substr(0, x), &out.width}, std::pair{v.substr(x + 1), &out.height}})
                if (auto problem = ReadNumber(text, 64, 8192, *side)) return needs("a size WxH, e.g. 540x960") + ": " + *problem;
        } else if (arg == "--quality") {
            if (!next(v) || !(out.quality = engine::ParseRenderQuality(v))) return needs("low or high");
        } else if (arg == "--booster") {
            if (!next(v) || v.empty()) return needs("a booster name");
            out.booster = v;
        } else if (arg == "--log-level") {
            if (!next(v) || !engine::Log::ParseLevel(v, out.logLevel)) return needs("debug, info, warning, error or off");
        } else {
            return "unknown argument '" + args[i] + "'";
        }
    }
    // These wait until the whole list is read, since either option of a pair may come first.
    if (!out.replay.empty() && out.autoplay) return "--replay plays the recorded pointer: it takes no --autoplay";
    if (!out.replay.empty() && !out.record.empty()) return "--replay and --record go in separate runs";
    return std::nullopt;
}
