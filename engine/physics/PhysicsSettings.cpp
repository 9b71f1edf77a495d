/*
 * Holds the layer names, the collision matrix and the solver values, and reads them from JSON.
 * Load reads the file's text and passes it to Parse, which fills a fresh settings object key by
 * key and copies it to the caller's only when every check has passed. A key that is absent keeps
 * its default. Layer names are read before the ignored pairs, since a pair may use those names.
 */
#include "engine/physics/PhysicsSettings.h"
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

bool ValidLayer(int layer) { return layer >= 0 && layer < PhysicsSettings::kLayerCount; }

// A layer given by number or by name; -1 when it is neither.
int ReadLayer(const PhysicsSettings& s, const nlohmann::json& j) {
    if (j.is_number_integer()) {
        const int layer = j.get<int>();
        return ValidLayer(layer) ? layer : -1;
    }
    return j.is_string() ? s.NameToLayer(j.get<std::string>()) : -1;
}

// A failure at the second or third number leaves out partly written; Parse then returns without
// using its local copy.
bool ReadVector(const nlohmann::json& j, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

} // namespace

PhysicsSettings::PhysicsSettings() {
    // The array has no initialiser of its own; with all bits set, each of the 32 layers collides
    // with every layer.
    collisionMatrix.fill(0xFFFFFFFFu);
    layerNames[0] = "Default";
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    // Reading row a alone is enough because SetLayersCollide keeps both rows alike.
    return (collisionMatrix[a] >> b) & 1u;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    if (collide) {
        // For layers 3 and 5 this sets bit 5 of row 3 and bit 3 of row 5, so the order of the
        // arguments makes no difference.
        collisionMatrix[a] |= 1u << b;
        collisionMatrix[b] |= 1u << a;
    } else {
        collisionMatrix[a] &= ~(1u << b);
        collisionMatrix[b] &= ~(1u << a);
    }
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this check an empty name would match the
    // first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames[i] == name) return i;
    return -1;
}

const std::string& PhysicsSettings::LayerToName(int layer) const {
    // Returned by reference, so it has to outlive the call.
    static const std::string none;
    return ValidLayer(layer) ? layerNames[layer] : none;
}

bool PhysicsSettings::Load(const std::filesystem::path& file, PhysicsSettings& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!Parse(text.str(), out, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

bool PhysicsSettings::Parse(std::string_view json, PhysicsSettings& out, std::string& error) {
    // With exceptions switched off a syntax error gives a discarded value instead of a throw.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    PhysicsSettings s;
    if (auto it = root.find("layers"); it != root.end()) {
        if (!it->is_object()) {
            error = "\"layers\" must map layer numbers to names";
            return false;
        }
        // A file with its own layers replaces the whole table, the built-in name of layer 0
        // included.
        s.layerNames.fill("");
        for (const auto& [key, name] : it->items()) {
            int layer = -1;
            // stoi throws on a key such as "enemy"; layer then stays -1 and the check below
            // reports the key.
            try { layer = std::stoi(key); } catch (...) {}
            if (!ValidLayer(layer) || !name.is_string()) {
                error = "layer \"" + key + "\" must be a number 0..31 with a name";
                return false;
            }
            s.layerNames[layer] = name.get<std::string>();
        }
    }
    if (auto it = root.find("ignoreCollisions"); it != root.end()) {
        if (!it->is_array()) {
            error = "\"ignoreCollisions\" must be a list of layer pairs";
            return false;
        }
        for (const auto& pair : *it) {
            const int a = pair.is_array() && pair.size() == 2 ? ReadLayer(s, pair[0]) : -1;
            const int b = pair.is_array() && pair.size() == 2 ? ReadLayer(s, pair[1]) : -1;
            if (a < 0 || b < 0) {
                error = "\"ignoreCollisions\" entry " + pair.dump() + " does not name two layers";
                return false;
            }
            s.SetLayersCollide(a, b, false);
        }
    }
    if (auto it = root.find("gravity"); it != root.end() && !ReadVector(*it, s.gravity)) {
        error = "\"gravity\" must be three numbers";
        return false;
    }
    if (auto it = root.find("queriesHitTriggers"); it != root.end()) {
        if (!it->is_boolean()) {
            error = "\"queriesHitTriggers\" must be true or false";
            return false;
        }
        s.queriesHitTriggers = it->get<bool>();
    }
    if (auto it = root.find("solverIterations"); it != root.end()) {
        if (!it->is_number_integer() || it->get<int>() < 1) {
            error = "\"solverIterations\" must be a whole number of at least 1";
            return false;
        }
        s.solverIterations = it->get<int>();
    }
    // Both thresholds follow the same rule, so each key is paired with the address of its field.
    for (auto [key, field] : {std::pair{"sleepLinearVelocity", &s.sleepLinearVelocity},
                              std::pair{"sleepAngularVelocity", &s.sleepAngularVelocity}}) {
        if (auto it = root.find(key); it != root.end()) {
            if (!it->is_number() || it->get<float>() < 0.0f) {
                error = std::string("\"") + key + "\" must be a number of at least 0";
                return false;
            }
            *field = it->get<float>();
        }
    }
    out = s;
    return true;
}

} // namespace engine
