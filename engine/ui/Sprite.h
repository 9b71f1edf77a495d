#pragma once
#include <memory>
#include <string>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include "engine/ui/Rect.h"

namespace engine {

class Texture;

// A region of a texture drawn by UI images, with optional borders that a sliced image keeps
// unstretched. Loaded by name: content/sprites/<name>.json
//   {"texture": "ui/atlas", "rect": [x, y, width, height], "border": [left, bottom, right, top]}
// (pixels from the texture's bottom-left corner; rect defaults to the whole texture), or else the
// whole texture of that name (content/textures/<name>.png).
class Sprite {
public:
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, std::string name = {});
    // An empty rect (width or height 0) is the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, glm::vec4 border,
                                          std::string name = {});
    // The asset loader; null when there is no such sprite, ContentError for a broken file.
    static std::shared_ptr<Sprite> Load(const std::string& name);

    const std::string& name() const { return name_; }
    const Texture* texture() const { return texture_.get(); }
    Rect rect() const { return rect_; }         // px in the texture, from its bottom-left corner
    glm::vec4 border() const { return border_; } // px: left, bottom, right, top
    glm::vec2 size() const { return rect_.size(); }
    // Texture coordinates of the point at fractions (0..1 each) of the sprite's rect.
    glm::vec2 UvAt(glm::vec2 fraction) const;

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    glm::vec4 border_{0.0f};
    std::string name_;
};

} // namespace engine
