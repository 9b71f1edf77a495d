/*
 * Builds sprites, from a texture handed in or from content by name, and turns points of a sprite
 * into texture coordinates. Static initialisation registers Load with the asset system. Load reads
 * the optional JSON record, gets the texture through SpriteTexture and finishes in Create, where
 * the sprite's fields are filled.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <filesystem>
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/ContentLoader.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// The content form of a sprite.
struct SpriteFile {
    std::string texture;
    glm::vec4 rect{0.0f};   // x, y, width, height
    glm::vec4 border{0.0f}; // left, bottom, right, top

    void Fields(FieldVisitor& v) {
        v.Field("texture", texture);
        v.Field("rect", rect);
        v.Field("border", border);
    }
};

[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader<Sprite>(&Sprite::Load);
    return true;
}();

} // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, std::string name) {
    return Create(std::move(texture), Rect{}, glm::vec4(0.0f), std::move(name));
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, glm::vec4 border, std::string name) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    // Has to come before the texture is moved from, since the default rectangle reads its size.
    if (rect.width <= 0.0f || rect.height <= 0.0f)
        rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    // Negative borders become 0.
    sprite->border_ = glm::max(border, glm::vec4(0.0f));
    sprite->name_ = std::move(name);
    return sprite;
}

namespace {
// A sprite's texture is clamped: repeating, the filter would bleed each edge's texels into the
// opposite edge (a dark seam at the clear end of a gradient).
std::shared_ptr<Texture> SpriteTexture(const std::string& name) {
    auto texture = Assets::Load<Texture>(name);
    if (texture && texture->wrapMode != TextureWrapMode::Clamp) {
        texture->wrapMode = TextureWrapMode::Clamp;
        texture->Apply();
    }
    return texture;
}
} // namespace

std::shared_ptr<Sprite> Sprite::Load(const std::string& name) {
    const std::string shown = "sprites/" + name + ".json";
    // Without a record, a missing texture makes Create return null; a record that names a missing
    // texture throws below.
    if (!std::filesystem::exists(Assets::contentRoot() / shown)) return Create(SpriteTexture(name), name);
    SpriteFile file;
    ContentLoader::ReadRecord(shown, file);
    auto texture = SpriteTexture(file.texture);
    if (!texture) throw ContentError(shown, "", "Sprite", "texture", "no texture named \"" + file.texture + "\"");
    return Create(std::move(texture), Rect{file.rect.x, file.rect.y, file.rect.z, file.rect.w}, file.border, name);
}

glm::vec2 Sprite::UvAt(glm::vec2 fraction) const {
    // A size of at least 1 keeps the division defined.
    const float w = static_cast<float>(std::max(1, texture_->width()));
    const float h = static_cast<float>(std::max(1, texture_->height()));
    // For a 64 x 64 rect at (128, 0) in a 256 x 256 texture, fraction (0.5, 0.5) is pixel (160,
    // 32), which gives (0.625, 0.125).
    const glm::vec2 p = rect_.PointAt(fraction);
    return {p.x / w, p.y / h};
}

} // namespace engine
