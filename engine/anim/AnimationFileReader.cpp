/*
 * Turns parsed JSON into clips and animator controllers, checking shape, ranges and names on the
 * way. The first problem found throws through Fail, so a caller gets a complete object or none. A
 * controller is read in dependency order: parameters, local clips, states, transitions, default
 * state. Later sections name things from earlier ones, and those names are resolved here to
 * indices or clip pointers. ReadClip serves standalone files, a controller's "clips" and clips
 * written inside a state alike.
 */
#include "engine/anim/AnimationFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"

namespace engine {

using nlohmann::json;

namespace {

// How MakeCurve derives tangents for keys that don't bring their own; one mode applies to a whole
// curve.
enum class Interpolation : uint8_t { Smooth, Linear, Constant };

// A key as read from the file, before its tangents are settled. The two tangents mean something
// only when explicitTangents is set.
struct RawKey {
    float time = 0.0f;
    float value = 0.0f;
    bool explicitTangents = false;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// Needs b.time > a.time. ReadProperty refuses key times that don't increase, which rules out a
// division by zero here.
float Slope(const RawKey& a, const RawKey& b) { return (b.value - a.value) / (b.time - a.time); }

// Tangents for keys written as [time, value]: smooth keys are flat at the ends and at turning
// points and otherwise follow their neighbours, so a curve never overshoots its keys.
AnimationCurve MakeCurve(const std::vector<RawKey>& raw, Interpolation mode) {
    std::vector<Keyframe> keys(raw.size());
    const size_t n = raw.size();
    for (size_t i = 0; i < n; ++i) {
        Keyframe& k = keys[i];
        k.time = raw[i].time;
        k.value = raw[i].value;
        // Written tangents win over the mode for this key alone; its time and value still shape
        // the derived tangents of its neighbours.
        if (raw[i].explicitTangents) {
            k.inTangent = raw[i].inTangent;
            k.outTangent = raw[i].outTangent;
            continue;
        }
        // A missing neighbour counts as slope 0, so a curve with a single key comes out flat in
        // Linear and Smooth mode.
        const float before = i > 0 ? Slope(raw[i - 1], raw[i]) : 0.0f;
        const float after = i + 1 < n ? Slope(raw[i], raw[i + 1]) : 0.0f;
        switch (mode) {
        case Interpolation::Constant:
            // Infinite tangents on both sides mark a step instead of a slope.
            k.inTangent = k.outTangent = INFINITY;
            break;
        case Interpolation::Linear:
            // An end key has one segment only and uses its slope on both sides, so the first and
            // last segments are straight too.
            k.inTangent = i > 0 ? before : after;
            k.outTangent = i + 1 < n ? after : before;
            break;
        case Interpolation::Smooth: {
            const bool end = i == 0 || i + 1 == n;
            // The product is negative where the curve changes direction and 0 beside a level
            // segment; both get a flat tangent. Keys (0, 0), (1, 2), (2, 1) give slopes 2 and -1,
            // so the middle key is flat. With (2, 3) as the last key the slopes are 2 and 1, and
            // the middle tangent is (3 - 0) / (2 - 0) = 1.5.
            const bool turning = before * after <= 0.0f;
            const float slope = end || turning ? 0.0f
                                               : (raw[i + 1].value - raw[i - 1].value) / (raw[i + 1].time - raw[i - 1].time);
            k.inTangent = k.outTangent = slope;
            break;
        }
        }
    }
    return AnimationCurve(std::move(keys));
}

struct PropertyName {
    const char* text;
    AnimatedProperty property;
};
// Names allowed before the dot of a curve key, matched exactly. The error text in ReadProperty
// lists the same names and has to change along with this table.
constexpr PropertyName kProperties[] = {
    {"localPosition", AnimatedProperty::LocalPosition},
    {"localEulerAngles", AnimatedProperty::LocalEulerAngles},
    {"localScale", AnimatedProperty::LocalScale},
    {"active", AnimatedProperty::Active},
};

struct ModeName {
    const char* text;
    AnimatorConditionMode mode;
};
// Mode names for conditions written as objects, matched with exact case. Conditions written as
// text use kOperators instead.
constexpr ModeName kModes[] = {
    {"If", AnimatorConditionMode::If},         {"IfNot", AnimatorConditionMode::IfNot},
    {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
    {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual},
};

// Condition operators, in the order they are looked for ("!=" before the plain "!" prefix).
constexpr ModeName kOperators[] = {
    {"==", AnimatorConditionMode::Equals},  {"!=", AnimatorConditionMode::NotEqual},
    {">", AnimatorConditionMode::Greater}, {"<", AnimatorConditionMode::Less},
};

struct TypeName {
    const char* text;
    AnimatorParameterType type;
};
// Type names of controller parameters, matched with exact case by ReadParameter.
constexpr TypeName kTypes[] = {
    {"Float", AnimatorParameterType::Float}, {"Int", AnimatorParameterType::Int},
    {"Bool", AnimatorParameterType::Bool},   {"Trigger", AnimatorParameterType::Trigger},
};

// Strips spaces and tabs only; other whitespace stays. Text that is all blanks becomes "", which
// also keeps the substr below from starting at npos.
std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// True only if the whole trimmed text is one finite number: "0.5" passes, while "0.5x" and an
// empty text fail. `out` may have been written even when the result is false, so callers must test
// the result first.
bool ParseFloat(const std::string& text, float& out) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    out = std::strtof(t.c_str(), &end);
    // strtof stops at the first character it can't use, so ending short of the text's end means
    // trailing junk. A number too large for a float comes back infinite and is refused.
    return end == t.c_str() + t.size() && std::isfinite(out);
}

bool IsNumber(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

} // namespace

// All errors raised by this class pass through here, which gives them the same form. `where` is
// the path inside the JSON, "" for the top level.
void AnimationFileReader::Fail(const std::string& where, const std::string& field, const std::string& problem) const {
    throw ContentError(file_, where, "", field, problem);
}

json AnimationFileReader::Parse(std::string_view text) const {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // There is no JSON path to report yet, so the place and field stay empty and the library's
        // message tells where the text breaks.
        Fail("", "", std::string("malformed JSON: ") + e.what());
    }
}

// Refusing unknown keys turns a misspelt optional field, such as "lenght", into an error instead
// of a silent default. A field added to a format must also be added to the `known` list of its
// reader.
void AnimationFileReader::ExpectObject(const json& j, const std::string& where,
                                       std::initializer_list<const char*> known) const {
    if (!j.is_object()) Fail(where, "", "expected a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            Fail(where, it.key(), "no such field");
}

// The fallback applies only when the key is absent. A key that is present with null or text is an
// error.
float AnimationFileReader::Number(const json& j, const char* key, const std::string& where, float fallback) const {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!IsNumber(*it)) Fail(where, key, "expected a number");
    return it->get<float>();
}

// Takes JSON true and false only; 0 and 1 are refused.
bool AnimationFileReader::Bool(const json& j, const char* key, const std::string& where, bool fallback) const {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) Fail(where, key, "expected true or false");
    return it->get<bool>();
}

// Has no fallback, so the field is required; callers with an optional string check contains first.
// An empty string passes, and callers that can't accept one test for it themselves.
std::string AnimationFileReader::String(const json& j, const char* key, const std::string& where) const {
    auto it = j.find(key);
    if (it == j.end()) Fail(where, key, "missing");
    if (!it->is_string()) Fail(where, key, "expected a string");
    return it->get<std::string>();
}

// --- clips ---

std::shared_ptr<AnimationClip> AnimationFileReader::ReadClip(const json& j, const std::string& clipName,
                                                             const std::string& where) const {
    ExpectObject(j, where, {"length", "loop", "curves", "events"});
    auto clip = std::make_shared<AnimationClip>();
    clip->name = clipName;
    clip->loop = Bool(j, "loop", where, false);
    // Curves and events come before the length, because the default length is taken from their
    // last times.
    if (auto it = j.find("curves"); it != j.end()) ReadCurves(*it, where, *clip);
    if (auto it = j.find("events"); it != j.end()) ReadEvents(*it, where, *clip);

    float end = 0.0f;
    for (const ClipCurve& c : clip->curves) end = std::max(end, c.curve.lastTime());
    for (const ClipEvent& e : clip->events) end = std::max(end, e.time);
    // With a last key at 0.8 and an event at 0.35 the default is 0.8. A clip that has nothing
    // after time 0 gets 1 s, since a length of 0 would fail the check below.
    clip->length = Number(j, "length", where, end > 0.0f ? end : 1.0f);
    // AnimationClip::ClipTime divides by the length when looping, so it must never be 0.
    if (clip->length <= 0.0f) Fail(where, "length", "must be above 0 s");
    // A written length may cut off keys but not events: with length 0.5 a key at 0.8 is accepted,
    // an event at 0.8 is an error. This can't be tested in ReadEvents, where the length isn't
    // known yet.
    for (const ClipEvent& e : clip->events)
        if (e.time > clip->length) Fail(where, "events", "event '" + e.name + "' lies after the clip's end");
    return clip;
}

// Walks two levels, object path and then property, and leaves each property's keys to
// ReadProperty, which appends to clip.curves.
void AnimationFileReader::ReadCurves(const json& j, const std::string& where, AnimationClip& clip) const {
    if (!j.is_object()) Fail(where, "curves", "expected {\"path\": {\"property\": keys}}");
    for (auto path = j.begin(); path != j.end(); ++path) {
        // Builds the place for errors: curves["Arm"] in a standalone clip,
        // clips["Walk"]/curves["Arm"] for a clip inside a controller.
        const std::string at = where + (where.empty() ? "" : "/") + "curves[\"" + path.key() + "\"]";
        if (!path->is_object()) Fail(at, "", "expected {\"property\": keys}");
        for (auto prop = path->begin(); prop != path->end(); ++prop)
            ReadProperty(path.key(), prop.key(), *prop, at, clip);
    }
}

// Splits a key such as "localScale.y" into property and axis, reads its keys into one list per
// axis and appends one curve for each list. A vector property without an axis therefore becomes
// three curves with the same path and property.
void AnimationFileReader::ReadProperty(const std::string& path, const std::string& key, const json& j,
                                       const std::string& where, AnimationClip& clip) const {
    const size_t dot = key.find('.');
    // Without a dot, `dot` is npos and substr returns the whole key.
    const std::string base = key.substr(0, dot);
    const auto* known = std::find_if(std::begin(kProperties), std::end(kProperties),
                                     [&](const PropertyName& p) { return base == p.text; });
    if (known == std::end(kProperties))
        Fail(where, key, "unknown property (localPosition, localEulerAngles, localScale, active)");
    const AnimatedProperty property = known->property;
    int axis = -1;   // -1: all three axes per key
    if (dot != std::string::npos) {
        const std::string suffix = key.substr(dot + 1);
        // The suffix must be exactly one letter from x to z: "localPosition.xy", "localPosition."
        // and "active.x" are all refused. The size is tested before suffix[0] is looked at.
        if (property == AnimatedProperty::Active || suffix.size() != 1 || suffix[0] < 'x' || suffix[0] > 'z')
            Fail(where, key, "unknown property axis (use .x, .y or .z on a vector property)");
        axis = suffix[0] - 'x';
    }
    // Active has one number per key, so it is read like a single axis and not as [x, y, z].
    if (property == AnimatedProperty::Active) axis = 0;

    Interpolation mode = property == AnimatedProperty::Active ? Interpolation::Constant : Interpolation::Smooth;
    // Points at the list of keys, which is either the value itself or the "keys" entry of the
    // longer object form, so the code below handles both the same way.
    const json* keys = &j;
    if (j.is_object()) {
        ExpectObject(j, where + "/" + key, {"keys", "interpolation"});
        // Indexing a const json with an absent key is undefined behaviour, so this test must come
        // before j["keys"].
        if (!j.contains("keys")) Fail(where + "/" + key, "keys", "missing");
        keys = &j["keys"];
        if (j.contains("interpolation")) {
            const std::string name = String(j, "interpolation", where + "/" + key);
            if (name == "smooth") mode = Interpolation::Smooth;
            else if (name == "linear") mode = Interpolation::Linear;
            else if (name == "constant") mode = Interpolation::Constant;
            else Fail(where + "/" + key, "interpolation", "expected \"smooth\", \"linear\" or \"constant\"");
        }
    }
    if (!keys->is_array() || keys->empty()) Fail(where, key, "expected a list of keys [time, value]");

    // For a single axis only raw[0] is filled, whichever axis it is; the real axis number is put
    // back when the curve is stored.
    const int axes = axis < 0 ? 3 : 1;
    std::vector<RawKey> raw[3];
    for (size_t i = 0; i < keys->size(); ++i) {
        const json& k = (*keys)[i];
        const std::string field = key + "[" + std::to_string(i) + "]";
        // The four-element form with tangents exists only for single-axis keys. The order of the
        // tests matters: k[0] is read only once k is known to be an array of a valid size.
        const bool shapeOk = k.is_array() && (k.size() == 2 || (axes == 1 && k.size() == 4)) && IsNumber(k[0]);
        if (!shapeOk)
            Fail(where, field, axes == 1 ? "expected [time, value] or [time, value, inTangent, outTangent]"
                                         : "expected [time, [x, y, z]]");
        const float time = k[0].get<float>();
        if (time < 0.0f) Fail(where, field, "key time below 0");
        // raw[0] is filled in every case, so its last time stands for all axes. Times are compared
        // as floats, so two that differ only beyond float precision count as equal and are
        // refused.
        if (i > 0 && time <= raw[0].back().time) Fail(where, field, "key times must increase");
        for (int a = 0; a < axes; ++a) {
            // A value of the wrong shape becomes a null json, which IsNumber rejects, so the one
            // check below covers both a bad shape and a bad component. The conditional makes a
            // temporary, and the const reference keeps it alive for this pass.
            const json& v = axes == 1 ? k[1] : k[1].is_array() && k[1].size() == 3 ? k[1][a] : json();
            if (!IsNumber(v)) Fail(where, field, axes == 1 ? "expected a number value" : "expected [x, y, z]");
            RawKey r{time, v.get<float>()};
            // Size 4 implies a single axis here, as the shape test has already refused it for
            // vectors.
            if (k.size() == 4) {
                if (!IsNumber(k[2]) || !IsNumber(k[3])) Fail(where, field, "expected number tangents");
                r.explicitTangents = true;
                r.inTangent = k[2].get<float>();
                r.outTangent = k[3].get<float>();
            }
            raw[a].push_back(r);
        }
    }
    // "localEulerAngles.z" stores one curve with axis 2; "localEulerAngles" stores three, with
    // axes 0, 1 and 2 taken from raw[0], raw[1] and raw[2].
    for (int a = 0; a < axes; ++a)
        clip.curves.push_back({path, property, axis < 0 ? a : axis, MakeCurve(raw[a], mode)});
}

void AnimationFileReader::ReadEvents(const json& j, const std::string& where, AnimationClip& clip) const {
    if (!j.is_array()) Fail(where, "events", "expected a list of {\"time\": s, \"name\": text}");
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = where + (where.empty() ? "" : "/") + "events[" + std::to_string(i) + "]";
        ExpectObject(j[i], at, {"time", "name"});
        // An event without "time" happens at 0. Only the lower bound is checked here; ReadClip
        // checks the upper one.
        const float time = Number(j[i], "time", at, 0.0f);
        if (time < 0.0f) Fail(at, "time", "below 0");
        clip.events.push_back({time, String(j[i], "name", at)});
    }
    // Events may stand in any order in the file. The stable sort keeps file order among events
    // with the same time.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
}

// --- controllers ---

std::shared_ptr<AnimatorController> AnimationFileReader::ReadController(const json& j, const std::string& name) const {
    ExpectObject(j, "", {"parameters", "clips", "defaultState", "states", "transitions"});
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    if (auto it = j.find("parameters"); it != j.end()) {
        if (!it->is_array()) Fail("", "parameters", "expected a list of parameters");
        for (size_t i = 0; i < it->size(); ++i) {
            AnimatorParameter p = ReadParameter((*it)[i], "parameters[" + std::to_string(i) + "]");
            // Looked up before the parameter is added, so it can't match itself. FindParameter
            // gives a negative index for an unknown name.
            if (c->FindParameter(p.name) >= 0) Fail("parameters[" + std::to_string(i) + "]", "name", "duplicate parameter '" + p.name + "'");
            c->parameters.push_back(std::move(p));
        }
    }
    // Needed only while loading: states hold shared pointers to the clips they use, and a clip no
    // state uses is released with this map.
    LocalClips localClips;
    if (auto it = j.find("clips"); it != j.end()) {
        if (!it->is_object()) Fail("", "clips", "expected {\"clip name\": clip}");
        for (auto clip = it->begin(); clip != it->end(); ++clip)
            localClips[clip.key()] = ReadClip(*clip, clip.key(), "clips[\"" + clip.key() + "\"]");
    }
    auto states = j.find("states");
    // An empty list is refused too, so a loaded controller has at least one state.
    if (states == j.end() || !states->is_array() || states->empty()) Fail("", "states", "expected a list of states");
    for (size_t i = 0; i < states->size(); ++i) {
        // ReadState gets the controller as built so far: all parameters, but only the states
        // before this one, which is what its duplicate check needs.
        AnimatorState s = ReadState((*states)[i], localClips, "states[" + std::to_string(i) + "]", *c);
        c->states.push_back(std::move(s));
    }
    if (auto it = j.find("transitions"); it != j.end()) {
        if (!it->is_array()) Fail("", "transitions", "expected a list of transitions");
        for (size_t i = 0; i < it->size(); ++i) {
            // Taken before the push, so it is the position the new transition will have.
            const int index = static_cast<int>(c->transitions.size());
            c->transitions.push_back(ReadTransition((*it)[i], "transitions[" + std::to_string(i) + "]", *c));
            // Transitions live in one list, and the sources keep indices into it in file order. If
            // transitions 0 and 2 leave Idle and 1 leaves AnyState, Idle holds {0, 2} and
            // anyStateTransitions holds {1}. AnyState has to be told apart first because it is no
            // index into states.
            const int from = c->transitions.back().from;
            (from == AnimatorTransition::AnyState ? c->anyStateTransitions : c->states[from].transitions).push_back(index);
        }
    }
    if (j.contains("defaultState")) {
        const std::string state = String(j, "defaultState", "");
        // Possible only after the states are read, since the name is resolved to an index.
        c->defaultState = c->FindState(state);
        if (c->defaultState < 0) Fail("", "defaultState", "no state named '" + state + "'");
    }
    return c;
}

AnimatorParameter AnimationFileReader::ReadParameter(const json& j, const std::string& where) const {
    ExpectObject(j, where, {"name", "type", "default"});
    AnimatorParameter p;
    p.name = String(j, "name", where);
    if (p.name.empty()) Fail(where, "name", "empty");
    const std::string type = String(j, "type", where);
    const auto* t = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const TypeName& n) { return type == n.text; });
    if (t == std::end(kTypes)) Fail(where, "type", "expected \"Float\", \"Int\", \"Bool\" or \"Trigger\"");
    p.type = t->type;
    auto d = j.find("default");
    // Without a "default" the parameter keeps the initial values of AnimatorParameter.
    if (d == j.end()) return p;
    switch (p.type) {
    case AnimatorParameterType::Float:
        p.defaultFloat = Number(j, "default", where, 0.0f);
        break;
    case AnimatorParameterType::Int:
        // The JSON library keeps 3 and 3.0 as different types, so 3.0 is refused for an Int.
        if (!d->is_number_integer()) Fail(where, "default", "expected an integer");
        p.defaultInt = d->get<int>();
        break;
    case AnimatorParameterType::Bool:
        p.defaultBool = Bool(j, "default", where, false);
        break;
    case AnimatorParameterType::Trigger:
        // Any "default" on a trigger is an error, even false.
        Fail(where, "default", "a trigger has no default");
    }
    return p;
}

AnimatorState AnimationFileReader::ReadState(const json& j, const LocalClips& localClips, const std::string& where,
                                             const AnimatorController& c) const {
    ExpectObject(j, where, {"name", "clip", "speed", "speedParameter", "loop"});
    AnimatorState s;
    s.name = String(j, "name", where);
    // "AnyState" is reserved because ReadTransition takes it as a source that is not a state.
    if (s.name.empty() || s.name == "AnyState") Fail(where, "name", "a state needs a name other than \"AnyState\"");
    if (c.FindState(s.name) >= 0) Fail(where, "name", "duplicate state '" + s.name + "'");
    s.clip = StateClip(j, localClips, s.name, where);
    s.speed = Number(j, "speed", where, 1.0f);
    if (j.contains("speedParameter")) {
        const std::string parameter = String(j, "speedParameter", where);
        s.speedParameter = c.FindParameter(parameter);
        // The index is tested first, so parameters is never indexed with a negative number.
        if (s.speedParameter < 0 || c.parameters[s.speedParameter].type != AnimatorParameterType::Float)
            Fail(where, "speedParameter", "no float parameter named '" + parameter + "'");
    }
    // The clip's own flag is the fallback, so the clip must be resolved before this. StateClip
    // returns a clip or throws, hence no null test. The override is kept in the state because
    // other states may share the same clip.
    s.loop = Bool(j, "loop", where, s.clip->loop);
    return s;
}

// Finds a state's clip from one of four sources: none given, an object written in place, a name in
// the controller's "clips", or a clip asset. The result is never null.
std::shared_ptr<const AnimationClip> AnimationFileReader::StateClip(const json& j, const LocalClips& localClips,
                                                                    const std::string& stateName,
                                                                    const std::string& where) const {
    auto it = j.find("clip");
    if (it == j.end()) {
        // A state without a clip gets one with no curves or events and the default length of 1 s,
        // so users of the state need no null case.
        auto empty = std::make_shared<AnimationClip>();
        empty->name = stateName;
        return empty;
    }
    // A clip written in place takes the state's name and isn't added to localClips, so other
    // states can't refer to it.
    if (it->is_object()) return ReadClip(*it, stateName, where + "/clip");
    if (!it->is_string()) Fail(where, "clip", "expected a clip, or the name of one");
    const std::string clipName = it->get<std::string>();
    // Local clips are searched first and hide a clip file of the same name.
    if (auto local = localClips.find(clipName); local != localClips.end()) return local->second;
    auto clip = Assets::Load<AnimationClip>(clipName);
    if (!clip) Fail(where, "clip", "no clip named '" + clipName + "' in this file or in Animators/Clips");
    return clip;
}

AnimatorTransition AnimationFileReader::ReadTransition(const json& j, const std::string& where,
                                                       const AnimatorController& c) const {
    ExpectObject(j, where, {"from", "to", "conditions", "exitTime", "duration", "fixedDuration", "offset",
                            "canTransitionToSelf"});
    AnimatorTransition t;
    const std::string from = String(j, "from", where);
    // For "AnyState" no lookup is made and t.from keeps its initial value.
    if (from != "AnyState") {
        t.from = c.FindState(from);
        if (t.from < 0) Fail(where, "from", "no state named '" + from + "'");
    }
    const std::string to = String(j, "to", where);
    // "AnyState" fails here as a target, because no state can have that name.
    t.to = c.FindState(to);
    if (t.to < 0) Fail(where, "to", "no state named '" + to + "'");
    if (auto it = j.find("conditions"); it != j.end()) {
        if (!it->is_array()) Fail(where, "conditions", "expected a list of conditions");
        for (size_t i = 0; i < it->size(); ++i)
            t.conditions.push_back(ReadCondition((*it)[i], where + "/conditions[" + std::to_string(i) + "]", c));
    }
    // Writing the field is what turns the exit time on, even with the value 0. The 1.0 below is
    // only a filler when it is absent.
    t.hasExitTime = j.contains("exitTime");
    t.exitTime = Number(j, "exitTime", where, 1.0f);
    if (t.exitTime < 0.0f) Fail(where, "exitTime", "below 0");
    if (t.hasExitTime && t.from == AnimatorTransition::AnyState)
        Fail(where, "exitTime", "a transition from AnyState has no exit time");
    // With neither of them, nothing would say when to leave the state. An empty "conditions" list
    // counts as none.
    if (!t.hasExitTime && t.conditions.empty()) Fail(where, "conditions", "a transition needs conditions or an exitTime");
    t.duration = Number(j, "duration", where, 0.0f);
    if (t.duration < 0.0f) Fail(where, "duration", "below 0");
    t.fixedDuration = Bool(j, "fixedDuration", where, true);
    t.offset = Number(j, "offset", where, 0.0f);
    if (t.offset < 0.0f) Fail(where, "offset", "below 0");
    t.canTransitionToSelf = Bool(j, "canTransitionToSelf", where, false);
    // Only true is refused for a named source state; writing false there is allowed.
    if (t.canTransitionToSelf && t.from != AnimatorTransition::AnyState)
        Fail(where, "canTransitionToSelf", "only for transitions from AnyState");
    return t;
}

AnimatorCondition AnimationFileReader::ReadCondition(const json& j, const std::string& where,
                                                     const AnimatorController& c) const {
    // The object form names its mode outright, and a missing threshold becomes 0. The text form
    // below is taken apart by operator; both end in MakeCondition.
    if (j.is_object()) {
        ExpectObject(j, where, {"parameter", "mode", "threshold"});
        const std::string mode = String(j, "mode", where);
        const auto* m = std::find_if(std::begin(kModes), std::end(kModes), [&](const ModeName& n) { return mode == n.text; });
        if (m == std::end(kModes)) Fail(where, "mode", "expected If, IfNot, Greater, Less, Equals or NotEqual");
        return MakeCondition(String(j, "parameter", where), m->mode, Number(j, "threshold", where, 0.0f), where, c);
    }
    if (!j.is_string()) Fail(where, "", "expected \"Name\", \"!Name\", \"Name > 0.5\" or {\"parameter\", \"mode\", \"threshold\"}");
    const std::string text = Trim(j.get<std::string>());
    for (const ModeName& op : kOperators) {
        // Splits at the last occurrence: "Speed > 0.5" gives the name "Speed" and the threshold
        // 0.5. The operators must be tried before the "!" prefix, or a text could be cut at the
        // wrong place.
        const size_t at = text.rfind(op.text);
        if (at == std::string::npos) continue;
        float threshold = 0.0f;
        // This also catches ">=": in "Speed >= 1" the operator found is ">", and the rest, "= 1",
        // is no number.
        if (!ParseFloat(text.substr(at + std::string(op.text).size()), threshold))
            Fail(where, "", "expected a number after '" + std::string(op.text) + "' in \"" + text + "\"");
        return MakeCondition(Trim(text.substr(0, at)), op.mode, threshold, where, c);
    }
    // "!Grounded" and "! Grounded" both test that Grounded is off.
    if (!text.empty() && text[0] == '!') return MakeCondition(Trim(text.substr(1)), AnimatorConditionMode::IfNot, 0, where, c);
    // Whatever is left is taken as a plain parameter name. An empty text fails in MakeCondition,
    // as ReadParameter allows no empty names.
    return MakeCondition(text, AnimatorConditionMode::If, 0.0f, where, c);
}

// Resolves the parameter to its index and checks that the test suits its type, so both ways of
// writing a condition follow the same rules.
AnimatorCondition AnimationFileReader::MakeCondition(const std::string& parameter, AnimatorConditionMode mode,
                                                     float threshold, const std::string& where,
                                                     const AnimatorController& c) const {
    const int index = c.FindParameter(parameter);
    if (index < 0) Fail(where, "", "no parameter named '" + parameter + "'");
    using T = AnimatorParameterType;
    const T type = c.parameters[index].type;
    // Starts as false, so a mode without a case below is refused. Equality works on Int only:
    // "Speed == 1" is an error for a Float, "Speed > 1" is not. A Trigger can be tested with If
    // but not with IfNot.
    bool fits = false;
    switch (mode) {
    case AnimatorConditionMode::If: fits = type == T::Bool || type == T::Trigger; break;
    case AnimatorConditionMode::IfNot: fits = type == T::Bool; break;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less: fits = type == T::Float || type == T::Int; break;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual: fits = type == T::Int; break;
    }
    if (!fits) Fail(where, "", "this test does not apply to the parameter '" + parameter + "' of its type");
    // The threshold stays a float for Int parameters too, so "Count == 2" stores 2.0.
    return {index, mode, threshold};
}

} // namespace engine
