#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/FieldVisitor.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Texture;

enum class HorizontalWrapMode : uint8_t { Wrap = 0, Overflow = 1 };  // lines break at the rectangle's width, or run on
enum class VerticalWrapMode : uint8_t { Truncate = 0, Overflow = 1 }; // lines below the rectangle are dropped, or kept

// A text label drawn with a TrueType font. The text is rasterised at the canvas's pixel scale into a
// texture kept until something that shapes it changes (text, font, size, wrapping width, outline,
// canvas scale); colour, alpha, position and scale changes reuse it. Lines break at spaces (or
// inside a word longer than a line) and at "\n".
class Text final : public Graphic {
public:
    std::string text;
    Asset<Font> font{Font::kDefaultName, nullptr};
    int fontSize = 32;                                  // em size, canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;       // where the lines sit in the rectangle
    float lineSpacing = 1.0f;                           // multiple of the font's line height
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate; // the first line always stays
    bool resizeTextForBestFit = false;                  // the largest size in [min, max] that fits
    int resizeTextMinSize = 10;                         // units
    int resizeTextMaxSize = 40;                         // units
    float outlineWidth = 0.0f;                          // units around the glyphs; 0: no outline
    Color outlineColor = Color::Black();

    // How many times this label has been rasterised.
    int renderCount() const { return renderCount_; }
    // The size the text was last laid out at (the best fit's choice, or fontSize), units.
    int fontSizeUsed() const { return sizeUsed_; }
    // The lines as last laid out.
    const std::vector<std::string>& lines() const { return lines_; }
    // Width of the longest unbroken line and height of the lines at the current width, units.
    glm::vec2 preferredSize() const override;

    void Draw(UIDrawContext& context) override;
    void Fields(FieldVisitor& v) override;
    void Awake() override;

    Text();
    ~Text() override;

private:
    // Everything that shapes the rasterised text; a change re-renders it.
    struct Shape {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0;
        int minSize = 0, maxSize = 0;   // best fit, else 0
        float lineSpacing = 0.0f;
        int outlinePx = 0;
        int widthPx = -1;               // wrapping width, −1 without wrapping
        int heightPx = -1;              // truncating or fitting height, −1 when unused
        float scale = 0.0f;
        bool operator==(const Shape&) const = default;
    };
    Font* ResolveFont();
    Shape CurrentShape(const Rect& rect, float scale);
    void Rasterise(const Shape& shape);

    Shape shape_;
    // The last preferred size and the shape it was measured for; layout asks for it every pass.
    mutable Shape measuredShape_;
    mutable glm::vec2 measured_{0.0f};
    std::unique_ptr<Texture> fill_;
    std::unique_ptr<Texture> outline_;
    glm::vec2 imageSize_{0.0f};  // px of the rasterised text, outline included
    std::vector<std::string> lines_;
    int sizeUsed_ = 0;
    int renderCount_ = 0;
    std::string missingFont_;   // a font name that failed to load, not retried
};

} // namespace engine
