/*
 * Stores a run as one line of JSON and reads it back. Write builds the document with Body, adds a
 * digest of its text under 'check' and saves it; Read tests the format and the digest before
 * FromBody turns the fields into a ReplayFile. Body and FromBody mirror each other, so a field
 * added to one has to be added to the other. CheckPlayable is a separate step that compares the
 * program version and the content files with those of the recording.
 */
#include "app/ReplayFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include "app/CommandLine.h"

using nlohmann::json;
using engine::PointerRecorder;

namespace {

// Read accepts just this number, so a change to the file's layout needs a new one.
constexpr int kFormat = 1;

// FNV-1a, 64 bits: enough to tell versions and accidents apart, which is all it is for.
struct Digest {
    uint64_t value = 0xcbf29ce484222325ull;
    // Bytes are folded in one after another, so adding 'ab' and then 'c' gives the same value as
    // adding 'abc'. A caller that cares where a part ends has to mark it, as ContentDigest does.
    void Add(std::string_view bytes) {
        for (unsigned char c : bytes) value = (value ^ c) * 0x100000001b3ull;
    }
    std::string Hex() const { return fmt::format("{:016x}", value); }
};

// Indexed by PointerRecorder::Kind when writing and turned back into a Kind by position when
// reading, so the order must follow that enum.
constexpr const char* kKindNames[] = {"press", "move", "release"};

// Equal frame times in a row are one [time, count] pair: a fixed-step run is a single one.
json FrameTimesJson(const std::vector<float>& times) {
    json runs = json::array();
    // The inner loop moves j to the first frame with another time: times a, a, b become [[a, 2],
    // [b, 1]].
    for (size_t i = 0; i < times.size();) {
        size_t j = i;
        while (j < times.size() && times[j] == times[i]) ++j;
        runs.push_back({times[i], j - i});
        i = j;
    }
    return runs;
}

json SaveJson(const std::vector<std::pair<std::string, engine::Prefs::Value>>& save) {
    json entries = json::array();
    for (const auto& [key, value] : save)
        std::visit([&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The kind is written beside the value because JSON has one sort of number: SaveValue
            // needs it to tell a float from an int32_t.
            const char* kind = std::is_same_v<T, int32_t> ? "int" : std::is_same_v<T, float> ? "float" : "string";
            entries.push_back({key, kind, v});
        }, value);
    return entries;
}

json Body(const ReplayFile& r) {
    json pointer = json::array();
    for (const auto& step : r.pointer)
        pointer.push_back({step.frame, kKindNames[static_cast<int>(step.kind)], step.position.x, step.position.y});
    return {{"format", kFormat},
            {"steelwind", r.version},
            {"content", r.content},
            {"seed", r.seed},
            {"options", {{"level", r.level}, {"booster", r.booster}, {"ads", r.ads}, {"quality", r.quality}, {"offline", r.offline},
                         {"consentRegion", r.consentRegion}, {"size", {r.width, r.height}}}},
            {"clock", r.clock},
            {"save", SaveJson(r.save)},
            {"adsConsent", r.adsConsent},
            {"frameTimes", FrameTimesJson(r.frameTimes)},
            {"pointer", pointer}};
}

std::string Check(const json& body) {
    // nlohmann::json keeps object keys sorted, so a written document that is parsed and dumped
    // again gives the same text and digest.
    Digest d;
    d.Add(body.dump());
    return d.Hex();
}

// A part of the file that reads as JSON but makes no sense as a replay.
struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Refuse(const std::filesystem::path& file, const std::string& why) {
    throw BadArgument("replay file " + file.string() + ": " + why);
}

engine::Prefs::Value SaveValue(const json& entry) {
    const std::string kind = entry.at(1).get<std::string>();
    if (kind == "int") return entry.at(2).get<int32_t>();
    if (kind == "float") return entry.at(2).get<float>();
    if (kind == "string") return entry.at(2).get<std::string>();
    throw Damaged("a saved value of kind '" + kind + "'");
}

// The frame must be greater than that of the step before, so a frame holds one step at most: after
// frame 12, a step at 12 is refused and one at 13 is taken.
PointerRecorder::Step PointerStep(const json& entry, long long after) {
    PointerRecorder::Step step;
    step.frame = entry.at(0).get<long long>();
    const std::string kind = entry.at(1).get<std::string>();
    const auto* found = std::find(std::begin(kKindNames), std::end(kKindNames), kind);
    if (found == std::end(kKindNames) || step.frame <= after)
        throw Damaged("pointer step " + entry.dump() + " is out of order or of no kind");
    step.kind = static_cast<PointerRecorder::Kind>(found - std::begin(kKindNames));
    step.position = {entry.at(2).get<float>(), entry.at(3).get<float>()};
    if (!std::isfinite(step.position.x) || !std::isfinite(step.position.y))
        throw Damaged("pointer step " + entry.dump() + " is nowhere on screen");
    return step;
}

// A run of at most this many frames (a day at 60 frames a second) is read back.
constexpr size_t kMaxFrames = 60ull * 60 * 24 * 60;
// The longest frame a window's run may have had (a stall), s.
constexpr float kMaxFrameTime = 60.0f;

// A missing or mistyped field throws a json exception, which Read reports as damage. Whether size,
// ads mode and quality make sense is tested later, when Program::WithReplay passes them to
// CommandLine::Parse.
ReplayFile FromBody(const json& body) {
    ReplayFile r;
    r.version = body.at("steelwind").get<std::string>();
    r.content = body.at("content").get<std::string>();
    r.seed = body.at("seed").get<uint64_t>();
    const json& o = body.at("options");
    r.level = o.at("level").get<int>();
    r.booster = o.at("booster").get<std::string>();
    r.ads = o.at("ads").get<std::string>();
    r.quality = o.at("quality").get<std::string>();
    r.offline = o.at("offline").get<bool>();
    r.consentRegion = o.at("consentRegion").get<bool>();
    r.width = o.at("size").at(0).get<int>();
    r.height = o.at("size").at(1).get<int>();
    r.clock = body.at("clock").get<double>();
    for (const json& entry : body.at("save")) r.save.emplace_back(entry.at(0).get<std::string>(), SaveValue(entry));
    r.adsConsent = body.at("adsConsent").get<std::string>();
    for (const json& run : body.at("frameTimes")) {
        const size_t count = run.at(1).get<size_t>();
        const float dt = run.at(0).get<float>();
        // A pair of a few bytes can ask for a huge number of frames, so the count is checked
        // before memory is taken. The subtraction cannot wrap, as frameTimes never holds more than
        // kMaxFrames. With 5,184,000 allowed and 5,000,000 read, 184,000 more fit and 184,001 do
        // not.
        if (count > kMaxFrames - r.frameTimes.size()) throw Damaged("more frames than a run can have");
        if (!(dt >= 0.0f && dt <= kMaxFrameTime)) throw Damaged("a frame time of " + run.at(0).dump() + " s");
        r.frameTimes.insert(r.frameTimes.end(), count, dt);
    }
    // Starts at -1 so that a step at frame 0 counts as later.
    long long last = -1;
    for (const json& entry : body.at("pointer")) last = r.pointer.emplace_back(PointerStep(entry, last)).frame;
    return r;
}

} // namespace

bool ReplayFile::Write(const std::filesystem::path& file, std::string& why) const {
    json document = Body(*this);
    // The right side is evaluated first, so the digest covers the document without its check
    // entry. Read has to erase that entry before it compares.
    document["check"] = Check(document);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << document.dump() << '\n';
    // Closing flushes what is still buffered, so a write that fails only then also shows in the
    // test below.
    out.close();
    if (out) return true;
    why = "cannot write " + file.string();
    return false;
}

ReplayFile ReplayFile::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Refuse(file, "cannot be read");
    json document = json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object()) Refuse(file, "is not a replay (not a JSON object)");
    // Tested before the digest, so that a file of another format is reported as such and not as
    // changed.
    if (!document.contains("format") || document["format"] != kFormat)
        Refuse(file, "is not a replay of this program's format");
    if (!document.contains("check") || !document["check"].is_string()) Refuse(file, "has no check");
    const std::string check = document["check"].get<std::string>();
    document.erase("check");
    if (Check(document) != check) Refuse(file, "was changed after it was recorded (its check does not match)");
    // A matching check does not prove that the fields have the expected shape, so FromBody can
    // still throw.
    try {
        return FromBody(document);
    } catch (const json::exception& e) {
        Refuse(file, std::string("is damaged: ") + e.what());
    } catch (const Damaged& e) {
        Refuse(file, std::string("is damaged: ") + e.what());
    }
}

void ReplayFile::CheckPlayable(const std::filesystem::path& contentDir) const {
    if (version != STEELWIND_VERSION)
        throw BadArgument("this replay was recorded by steelwind " + version + ", this is " + STEELWIND_VERSION +
                          ": it would play differently");
    if (content != ContentDigest(contentDir))
        throw BadArgument("this replay was recorded with other content than " + contentDir.string() +
                          " (digest " + content + "): it would play something else");
}

std::string ReplayFile::ContentDigest(const std::filesystem::path& contentDir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // Errors of the walk go into ec and end the loop: a missing folder gives the digest of no
    // files.
    for (auto it = std::filesystem::recursive_directory_iterator(contentDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The synthesised sounds an installed game keeps there change nothing in play.
        if (it.depth() == 0 && it->is_directory() && it->path().filename() == "sounds") it.disable_recursion_pending();
        else if (it->is_regular_file()) files.push_back(it->path().lexically_relative(contentDir));
    }
    // A directory is walked in no fixed order; with sorted relative names the digest depends on
    // neither that order nor the folder's place.
    std::sort(files.begin(), files.end());
    Digest d;
    for (const auto& name : files) {
        std::ifstream in(contentDir / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        d.Add(name.generic_string());
        // The zero byte and the size mark where the name and the contents end. Without them a file
        // 'a' holding 'bc' and a file 'ab' holding 'c' would both add 'abc'. The explicit length
        // is needed because a string_view of the literal alone would be empty.
        d.Add(std::string_view("\0", 1));
        d.Add(std::to_string(bytes.size()));
        d.Add(bytes);
    }
    return d.Hex();
}
