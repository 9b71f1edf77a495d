#pragma once
#include "engine/core/Color.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Which of the built-in shaders draws a material.
enum class ShaderKind : uint8_t {
    Lit = 0,       // directional light, ambient, shadow and fog; "_Color", "_MainTex", "_EmissionColor",
                   // "_Grayscale", "_Tiling" (metres of the part per repeat of the texture; 0 keeps the mesh's mapping)
    Unlit = 1,     // colour × texture, with fog
    Particles = 2, // colour × texture × vertex colour, used by particles and trails
    Skybox = 3,    // vertical gradient: "_SkyColor" top, "_HorizonColor", "_GroundColor", "_Exponent"
    Frost = 4,     // Lit, with ice of "_FrostColor" spreading over it as "_DissolveAmount" goes from 0 to 0.3
    Dissolve = 5,  // Lit, burning away with a "_EdgeColor" glow as "_Amount" goes from 0 to 2
};

// How a material's colour meets what is already drawn.
enum class BlendMode : uint8_t {
    Opaque = 0,      // writes depth, drawn front to back
    Transparent = 1, // alpha blended, no depth write, drawn back to front
    Additive = 2,    // added to the frame, no depth write, drawn back to front
};

// A material asset: a shader and its named parameters (colours, floats, textures), as the game reads
// and writes them ("_Color", "_Grayscale", "_MainTex"...). Copying a material makes an instance: an
// independent material that starts with the same values.
class Material {
public:
    Material() = default;
    explicit Material(std::string name, ShaderKind shader = ShaderKind::Lit);

    // Builds a material from its content form:
    // { "shader": "Lit", "renderMode": "Opaque", "doubleSided": false, "color": [r, g, b, a],
    //   "colors": { "_EmissionColor": [r, g, b] }, "floats": { "_Grayscale": 1 },
    //   "textures": { "_MainTex": "texture name" } }
    // Colours are 0..1 arrays of 3 or 4 numbers or "#RRGGBB[AA]" strings; `findTexture` turns a
    // texture name into the texture (null when there is none). Returns nullopt and a message naming
    // the bad key on failure.
    using TextureFinder = std::function<std::shared_ptr<Texture>(const std::string& name)>;
    static std::optional<Material> FromJson(const nlohmann::json& data, std::string name,
                                            const TextureFinder& findTexture, std::string* error);

    std::string name;                      // asset name; an instance is named "<name> (Instance)"
    ShaderKind shader = ShaderKind::Lit;   // which built-in shader draws it
    BlendMode renderMode = BlendMode::Opaque; // opaque or transparent
    bool doubleSided = false;              // draw back faces too

    bool transparent() const { return renderMode != BlendMode::Opaque; }

    // The main colour, "_Color" (white unless set).
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }
    // The main texture, "_MainTex" (none unless set).
    const std::shared_ptr<Texture>& mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    bool HasProperty(std::string_view property) const;
    // Unset properties read as: colour white ("_EmissionColor" black), float 0, texture none.
    Color GetColor(std::string_view property) const;
    float GetFloat(std::string_view property) const;
    const std::shared_ptr<Texture>& GetTexture(std::string_view property) const;
    void SetColor(std::string_view property, const Color& value);
    void SetFloat(std::string_view property, float value);
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);

    // Copy as an instance owned by one renderer.
    std::shared_ptr<Material> CreateInstance() const;

private:
    template <class T> using Properties = std::vector<std::pair<std::string, T>>;
    Properties<Color> colors_;
    Properties<float> floats_;
    Properties<std::shared_ptr<Texture>> textures_;
};

std::optional<ShaderKind> ParseShaderKind(std::string_view name);
std::optional<BlendMode> ParseBlendMode(std::string_view name);
// "#RRGGBB", "#RRGGBBAA" or an array of 3 or 4 numbers in 0..1.
std::optional<Color> ParseColor(const nlohmann::json& value);

} // namespace engine
