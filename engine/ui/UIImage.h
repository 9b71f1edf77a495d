#pragma once
#include "engine/core/FieldVisitor.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// How an image covers its rectangle.
enum class ImageType : uint8_t {
    Simple = 0, // the sprite stretched over the rectangle
    Sliced = 1, // the sprite's borders kept, its middle stretched
    Filled = 3, // a part of the sprite, from fillAmount and fillMethod
};

// Which part a filled image shows.
enum class FillMethod : uint8_t {
    Horizontal = 0, // a strip from the left (fillOrigin 0) or the right (1)
    Vertical = 1,   // a strip from the bottom (fillOrigin 0) or the top (1)
    Radial360 = 4,  // a sector about the centre from the bottom (0), right (1), top (2) or left (3)
};

// A sprite or a plain colour in an element's rectangle: panels, icons, fading overlays, progress
// fills and radial timers. Authored as "Image" in content:
//   {"type": "Image", "color": "#202030E0", "sprite": "ui/panel", "imageType": 1}
// (the type is UIImage in code, apart from the render module's pixel Image).
class UIImage final : public Graphic {
public:
    Asset<Sprite> sprite;                     // none: a plain rectangle of color
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;                       // see FillMethod
    float fillAmount = 1.0f;                  // 0..1 of the sprite shown when Filled
    bool fillClockwise = true;                // Radial360 turns clockwise from its origin
    bool preserveAspect = false;              // Simple and Filled keep the sprite's proportions, centred
    float pixelsPerUnitMultiplier = 1.0f;     // Sliced borders are the sprite's border px / this, units

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    void PopulateMesh(UIMesh& mesh, const Rect& rect, uint32_t packedColor) const override;
    const Texture* mainTexture() const override;
    glm::vec2 preferredSize() const override;

    void Fields(FieldVisitor& v) override;

private:
    // Texture coordinates of the point at fractions of the sprite (the whole texture without one).
    glm::vec2 UvAt(glm::vec2 fraction) const;
    Rect AspectFitted(const Rect& rect) const;
    void AddSliced(UIMesh& mesh, const Rect& rect, uint32_t color) const;
    void AddLinearFill(UIMesh& mesh, const Rect& rect, uint32_t color) const;
    void AddRadialFill(UIMesh& mesh, const Rect& rect, uint32_t color) const;
};

} // namespace engine
