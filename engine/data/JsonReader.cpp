/*
 * Walks a JSON object in step with the fields that a class declares. A stack of frames tracks the
 * record or array being visited, and Lookup finds each entry in the top frame, marks its key as
 * used and sets currentField_ for error messages. EndRecord and Finish then report the keys nobody
 * asked for, so Finish must come last, with the nested frames closed. The reader keeps only a
 * pointer to the JSON, which has to outlive it.
 */
#include "engine/data/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"

namespace engine {

using nlohmann::json;

namespace {
constexpr double kFloatMax = std::numeric_limits<float>::max();

// Formats range limits for messages: 31 prints as 31, while the float limit goes through the
// stream as 3.40282e+38. The 1e15 bound also keeps the cast to long long within range.
std::string NumberText(double x) {
    if (std::floor(x) == x && std::abs(x) < 1e15) return std::to_string(static_cast<long long>(x));
    std::ostringstream out;
    out << x;
    return out.str();
}
} // namespace

JsonReader::JsonReader(const json& object, Context context, PathResolver resolver, std::vector<std::string> ignored)
    : context_(std::move(context)), resolver_(std::move(resolver)), ignored_(std::move(ignored)) {
    if (!object.is_object()) Fail("expected a JSON object");
    stack_.push_back({&object, "", {}, 0});
}

void JsonReader::Finish() {
    CheckUnused(stack_.front());
}

void JsonReader::Fail(const std::string& problem) const {
    throw ContentError(context_.file, context_.objectPath, context_.component, currentField_, problem);
}

void JsonReader::CheckUnused(const Frame& frame) const {
    for (auto it = frame.json->begin(); it != frame.json->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(frame.used.begin(), frame.used.end(), key) != frame.used.end()) continue;
        // Ignored keys count only in the top object. EndRecord checks before it pops, so a nested
        // record sees at least two frames here and a stray "type" in it is still reported.
        if (stack_.size() == 1 && std::find(ignored_.begin(), ignored_.end(), key) != ignored_.end()) continue;
        // Thrown directly because Fail would name currentField_, the last field looked up, and not
        // the stray key.
        throw ContentError(context_.file, context_.objectPath, context_.component,
                           frame.path.empty() ? key : frame.path + "." + key, "no such field");
    }
}

// Returns the entry for the next field, or null when it is absent and the caller must leave its
// value alone. Inside an array the name is ignored and elements are handed out in order: with path
// "stages" and next at 2, the field becomes "stages[2]" and next moves to 3.
const json* JsonReader::Lookup(const char* name) {
    Frame& top = stack_.back();
    if (top.json->is_array()) {
        if (top.next == SIZE_MAX) return nullptr;   // an absent array keeps its elements
        currentField_ = top.path + "[" + std::to_string(top.next) + "]";
        if (top.next >= top.json->size()) Fail("array is shorter than expected");
        return &(*top.json)[top.next++];
    }
    currentField_ = top.path.empty() ? name : top.path + "." + name;
    auto it = top.json->find(name);
    if (it == top.json->end()) return nullptr;
    // Marked before the value is checked; a value of the wrong shape throws anyway, so it is not
    // reported a second time as unknown.
    top.used.emplace_back(name);
    return &*it;
}

void JsonReader::Value(const char* name, bool& v) {
    const json* j = Lookup(name);
    if (!j) return;
    if (!j->is_boolean()) Fail("expected true or false");
    v = j->get<bool>();
}

double JsonReader::Number(const json& j, double min, double max) {
    if (!j.is_number()) Fail("expected a number");
    // Integers beyond a double's exact range still compare right against bounds that fit an int.
    const double value = j.is_number_unsigned() ? static_cast<double>(j.get<uint64_t>())
                         : j.is_number_integer() ? static_cast<double>(j.get<int64_t>())
                                                 : j.get<double>();
    // Written as a negated test so that a NaN, which fails both comparisons, is refused too.
    if (!(value >= min && value <= max)) Fail("out of range: " + j.dump() + " is not in " + NumberText(min) + ".." + NumberText(max));
    return value;
}

float JsonReader::Float(const json& j) { return static_cast<float>(Number(j, -kFloatMax, kFloatMax)); }

void JsonReader::Value(const char* name, int& v) {
    ValueIn(name, v, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
}

void JsonReader::ValueIn(const char* name, int& v, Range<int> range) {
    const json* j = Lookup(name);
    if (!j) return;
    // 2.0 is accepted as an integer and 2.5 is not. Number then checks the range as a double, so
    // the cast to int cannot overflow.
    if (!j->is_number() || (j->is_number_float() && std::floor(j->get<double>()) != j->get<double>()))
        Fail("expected an integer");
    v = static_cast<int>(Number(*j, range.min, range.max));
}

void JsonReader::Value(const char* name, float& v) {
    ValueIn(name, v, {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()});
}

void JsonReader::ValueIn(const char* name, float& v, Range<float> range) {
    const json* j = Lookup(name);
    if (!j) return;
    v = static_cast<float>(Number(*j, range.min, range.max));
}

void JsonReader::Value(const char* name, double& v) {
    const json* j = Lookup(name);
    if (!j) return;
    v = Number(*j, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}

void JsonReader::Value(const char* name, std::string& v) {
    const json* j = Lookup(name);
    if (!j) return;
    if (!j->is_string()) Fail("expected a string");
    v = j->get<std::string>();
}

// Fills N floats starting at out, which relies on the vector's components lying next to each other
// in memory. The array must have exactly N elements.
template <int N> void JsonReader::ReadFloats(const char* name, float* out, const char* what) {
    const json* j = Lookup(name);
    if (!j) return;
    if (!j->is_array() || j->size() != N) Fail(std::string("expected ") + what);
    for (int i = 0; i < N; ++i) {
        if (!(*j)[i].is_number()) Fail(std::string("expected ") + what);
        out[i] = Float((*j)[i]);
    }
}

void JsonReader::Value(const char* name, glm::vec2& v) { ReadFloats<2>(name, &v.x, "[x, y]"); }
void JsonReader::Value(const char* name, glm::vec3& v) { ReadFloats<3>(name, &v.x, "[x, y, z]"); }
void JsonReader::Value(const char* name, glm::vec4& v) { ReadFloats<4>(name, &v.x, "[x, y, z, w]"); }

void JsonReader::Value(const char* name, glm::quat& v) {
    const json* j = Lookup(name);
    if (!j) return;
    if (!j->is_array() || (j->size() != 3 && j->size() != 4) ||
        !std::all_of(j->begin(), j->end(), [](const json& e) { return e.is_number(); }))
        Fail("expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
    if (j->size() == 3) {
        // Three elements are Euler angles in degrees; four are a quaternion.
        v = Mathf::Euler({Float((*j)[0]), Float((*j)[1]), Float((*j)[2])});
    } else {
        // The file stores w last but the glm constructor takes it first, hence index 3 in front.
        // Normalizing lets hand-written values be slightly off unit length.
        v = Mathf::Normalize(glm::quat(Float((*j)[3]), Float((*j)[0]), Float((*j)[1]), Float((*j)[2])));
    }
}

void JsonReader::Value(const char* name, Color& v) {
    const json* j = Lookup(name);
    if (!j) return;
    if (j->is_string()) {
        const std::string s = j->get<std::string>();
        const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(c); });
        if (!shapeOk) Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        // Reads two hex digits. For "#FF8000" the offsets 1, 3 and 5 give 255, 128 and 0, and
        // alpha becomes 255 because the text has only 7 characters.
        auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16); };
        v = Color::FromBytes(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255);
        return;
    }
    if (!j->is_array() || (j->size() != 3 && j->size() != 4) ||
        !std::all_of(j->begin(), j->end(), [](const json& e) { return e.is_number(); }))
        Fail("expected a colour [r, g, b, a] (0..1) or \"#RRGGBB\"");
    v = Color(Float((*j)[0]), Float((*j)[1]), Float((*j)[2]), j->size() == 4 ? Float((*j)[3]) : 1.0f);
}

void JsonReader::Value(const char* name, ObjectRef& v) {
    const json* j = Lookup(name);
    if (!j) return;
    // An explicit null or an empty path clears the reference, whereas an absent key keeps it. This
    // is how a node drops a reference that its template had set.
    if (j->is_null()) {
        v.target = nullptr;
        return;
    }
    if (!j->is_string()) Fail("expected the path of an object of this file");
    const std::string path = j->get<std::string>();
    if (path.empty()) {
        v.target = nullptr;
        return;
    }
    GameObject* go = resolver_ ? resolver_(path) : nullptr;
    if (!go) Fail("no object at path '" + path + "'");
    // When the field supplies a resolve function, it picks the target from the object found, and a
    // null result means the object lacks what the field needs.
    v.target = v.resolve ? v.resolve(go) : go;
    if (!v.target) Fail("object '" + path + "' has no component of the field's type");
}

void JsonReader::Value(const char* name, AssetRef& v) {
    const json* j = Lookup(name);
    if (!j) return;
    // As with object references, null or an empty name clears the field.
    if (j->is_null() || (j->is_string() && j->get<std::string>().empty())) {
        v.name.clear();
        v.asset = nullptr;
        return;
    }
    if (!j->is_string()) Fail("expected an asset name");
    v.name = j->get<std::string>();
    if (!Assets::HasLoader(v.type)) Fail("assets of this field's type cannot be loaded");
    // Put back after Load, so that the failure below names this field even if loading changed
    // currentField_.
    const std::string field = currentField_;
    v.asset = Assets::Load(v.type, v.name);
    currentField_ = field;
    if (!v.asset) Fail("no asset named '" + v.name + "'");
}

// When this returns false no frame was pushed, so the caller must skip EndRecord, which would pop
// the enclosing frame.
bool JsonReader::BeginRecord(const char* name) {
    const json* j = Lookup(name);
    if (!j) return false;
    if (!j->is_object()) Fail("expected a JSON object");
    // The field's path becomes the prefix for what is inside: "volume" in the record "audio" is
    // reported as "audio.volume".
    stack_.push_back({j, currentField_, {}, 0});
    return true;
}

void JsonReader::EndRecord() {
    CheckUnused(stack_.back());
    stack_.pop_back();
}

// Returns how many elements to visit: the JSON's count when the array is present, which may be 0,
// or the caller's own size when it is absent. A frame is pushed in both cases, so EndArray must
// always follow.
size_t JsonReader::BeginArray(const char* name, size_t size) {
    const json* j = Lookup(name);
    if (!j) {
        // Absent: keep the current elements; visit them against an empty frame that reads nothing.
        static const json empty = json::array();
        // SIZE_MAX marks the frame as absent: Lookup then returns null for each element instead of
        // failing because the array is too short.
        stack_.push_back({&empty, currentField_, {}, SIZE_MAX});
        return size;
    }
    if (!j->is_array()) Fail("expected a JSON array");
    stack_.push_back({j, currentField_, {}, 0});
    return j->size();
}

// An array has no keys to check, and elements left unvisited are not reported.
void JsonReader::EndArray() { stack_.pop_back(); }

} // namespace engine
