/*
 * Builds materials from JSON and stores their parameters as three unsorted lists of name and value
 * pairs, one list per type. FromJson walks the keys, checks the type of each value and hands it to
 * the same setters that other code uses. The setters keep a name unique within its list, and the
 * getters fall back to a default without adding an entry. Errors travel as an empty optional plus
 * a message, which a caller may decline by passing a null pointer.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Linear search by exact name. The result is end() when the name is missing, so compare before
// dereferencing.
template <class T> auto Find(std::vector<std::pair<std::string, T>>& list, std::string_view key) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == key; });
}
template <class T> auto Find(const std::vector<std::pair<std::string, T>>& list, std::string_view key) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == key; });
}
// Overwrites in place when the name exists, so a list holds a name at most once and the first
// match in Find is the right one.
template <class T> void Set(std::vector<std::pair<std::string, T>>& list, std::string_view key, T value) {
    auto it = Find(list, key);
    if (it != list.end()) it->second = std::move(value);
    else list.emplace_back(std::string(key), std::move(value));
}

// The order must match ShaderKind, because ParseName casts the index to the enum: "Skybox" at
// index 3 becomes ShaderKind::Skybox.
constexpr std::array<std::string_view, 6> kShaderNames{"Lit", "Unlit", "Particles", "Skybox", "Frost", "Dissolve"};
// Same rule as above, for BlendMode.
constexpr std::array<std::string_view, 3> kBlendNames{"Opaque", "Transparent", "Additive"};

// The match is case-sensitive, so "lit" gives nullopt.
template <class E, size_t N> std::optional<E> ParseName(const std::array<std::string_view, N>& names, std::string_view s) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == s) return static_cast<E>(i);
    return std::nullopt;
}

void Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

} // namespace

Material::Material(std::string name_, ShaderKind shader_) : name(std::move(name_)), shader(shader_) {}

std::optional<ShaderKind> ParseShaderKind(std::string_view name) { return ParseName<ShaderKind>(kShaderNames, name); }

std::optional<BlendMode> ParseBlendMode(std::string_view name) { return ParseName<BlendMode>(kBlendNames, name); }

// Works in bytes for strings and in floats for arrays. "#FF8000" becomes 255, 128, 0 with the
// alpha left at 255.
std::optional<Color> ParseColor(const nlohmann::json& value) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        // The length is tested first, so s[0] exists when it is read.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        std::array<int, 4> c{0, 0, 0, 255};
        // Seven characters give three passes, starting at offsets 1, 3 and 5; nine give a fourth
        // for alpha.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const char* begin = s.data() + 1 + i * 2;
            // from_chars stops quietly at the first character that is no hex digit. Comparing
            // `end` catches "1G", which would otherwise read as 1.
            auto [end, ec] = std::from_chars(begin, begin + 2, c[i], 16);
            if (ec != std::errc() || end != begin + 2) return std::nullopt;
        }
        return Color::FromBytes(c[0], c[1], c[2], c[3]);
    }
    if (!value.is_array() || value.size() < 3 || value.size() > 4) return std::nullopt;
    // An array of three numbers leaves alpha at 1.
    std::array<float, 4> c{0, 0, 0, 1};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return std::nullopt;
        c[i] = value[i].get<float>();
    }
    return Color(c[0], c[1], c[2], c[3]);
}

std::optional<Material> Material::FromJson(const nlohmann::json& data, std::string name,
                                           const TextureFinder& findTexture, std::string* error) {
    if (!data.is_object()) {
        Fail(error, "a material is a JSON object");
        return std::nullopt;
    }
    // Filled locally and returned at the end, so a bad key never hands the caller a half-built
    // material.
    Material m(std::move(name));
    for (const auto& [key, value] : data.items()) {
        if (key == "shader" || key == "renderMode") {
            const bool isShader = key == "shader";
            // Both parsers run for either key, but the test below looks just at the one that
            // belongs to the key. A value that isn't a string leaves both empty and so fails.
            const auto shader = value.is_string() ? ParseShaderKind(value.get<std::string>()) : std::nullopt;
            const auto blend = value.is_string() ? ParseBlendMode(value.get<std::string>()) : std::nullopt;
            if (isShader ? !shader : !blend) {
                Fail(error, "\"" + key + "\": unknown value " + value.dump());
                return std::nullopt;
            }
            if (isShader) m.shader = *shader;
            else m.renderMode = *blend;
        } else if (key == "doubleSided" && value.is_boolean()) {
            m.doubleSided = value.get<bool>();
        } else if (key == "color") {
            const auto c = ParseColor(value);
            if (!c) {
                Fail(error, "\"color\": expected a colour, got " + value.dump());
                return std::nullopt;
            }
            // Writes "_Color", the same entry that "colors" can set. JSON objects iterate in
            // sorted key order, so "colors" comes later and its "_Color" wins.
            m.SetColor(*c);
        } else if ((key == "colors" || key == "floats" || key == "textures") && value.is_object()) {
            for (const auto& [property, v] : value.items()) {
                const std::string where = "\"" + key + "\".\"" + property + "\": ";
                if (key == "colors") {
                    const auto c = ParseColor(v);
                    if (!c) {
                        Fail(error, where + "expected a colour, got " + v.dump());
                        return std::nullopt;
                    }
                    m.SetColor(property, *c);
                } else if (key == "floats") {
                    if (!v.is_number()) {
                        Fail(error, where + "expected a number, got " + v.dump());
                        return std::nullopt;
                    }
                    m.SetFloat(property, v.get<float>());
                } else {
                    // An empty std::function throws when called, hence the test of findTexture.
                    // Without a finder, a texture entry is an error like an unknown name.
                    auto texture = v.is_string() && findTexture ? findTexture(v.get<std::string>()) : nullptr;
                    if (!texture) {
                        Fail(error, where + "no texture named " + v.dump());
                        return std::nullopt;
                    }
                    m.SetTexture(property, std::move(texture));
                }
            }
        } else {
            // Known keys with a value of the wrong type also land here, such as "doubleSided": 1,
            // because the type tests are part of the branch conditions.
            Fail(error, "\"" + key + "\": unknown key or wrong type");
            return std::nullopt;
        }
    }
    return m;
}

// Tells a float set to 0 from one that was not set, which GetFloat reads alike.
bool Material::HasProperty(std::string_view property) const {
    return Find(colors_, property) != colors_.end() || Find(floats_, property) != floats_.end() ||
           Find(textures_, property) != textures_.end();
}

Color Material::GetColor(std::string_view property) const {
    auto it = Find(colors_, property);
    if (it != colors_.end()) return it->second;
    return property == "_EmissionColor" ? Color::Black() : Color::White();
}

float Material::GetFloat(std::string_view property) const {
    auto it = Find(floats_, property);
    return it != floats_.end() ? it->second : 0.0f;
}

const std::shared_ptr<Texture>& Material::GetTexture(std::string_view property) const {
    // Static, so the returned reference stays valid after the call. A reference to a stored
    // texture is different: adding another texture property can move the list and leave it
    // dangling.
    static const std::shared_ptr<Texture> none;
    auto it = Find(textures_, property);
    return it != textures_.end() ? it->second : none;
}

void Material::SetColor(std::string_view property, const Color& value) { Set(colors_, property, value); }

void Material::SetFloat(std::string_view property, float value) { Set(floats_, property, value); }

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    Set(textures_, property, std::move(texture));
}

std::shared_ptr<Material> Material::CreateInstance() const {
    // The copy has its own lists, but its textures are shared pointers to the same Texture
    // objects.
    auto copy = std::make_shared<Material>(*this);
    // An instance of an instance gets the suffix twice.
    copy->name = name + " (Instance)";
    return copy;
}

} // namespace engine
