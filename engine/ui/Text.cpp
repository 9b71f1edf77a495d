/*
 * Lays out a string, rasterises it at its size in screen pixels and draws it as one textured quad,
 * or two with an outline. Draw gathers the inputs into a Shape and calls Rasterise only when that
 * differs from shape_. Rasterise picks the font size, breaks and truncates the lines, and copies
 * their glyph coverage into the images behind fill_ and outline_. Colour is applied per vertex, so
 * a tint or fade needs no new raster. preferredSize measures with the same line breaking and keeps
 * a cache of its own.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/data/Assets.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"

namespace engine {

STEELWIND_COMPONENT(Text);

namespace {

// Text is rasterised at its size on screen; a full-height title on a phone is well under this.
constexpr int kMaxFontSize = 1000; // canvas units

// At least 1, so that a thin outline or tiny font does not vanish: 0.3 units at scale 1 rounds to
// 0 and becomes 1.
int ToPixels(float units, float scale) { return std::max(1, static_cast<int>(std::lround(units * scale))); }

// Length of the UTF-8 sequence starting at text[i].
size_t CodePointLength(const std::string& text, size_t i) {
    // Counts the continuation bytes, of the form 10xxxxxx, that follow the first byte. Starting at
    // 1 keeps BreakWord moving forward even on malformed text.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Splits a word too long for any line into pieces that fit (at least one code point each).
void BreakWord(Font& font, const std::string& word, int px, int maxWidth, std::vector<std::string>& lines,
               std::string& rest) {
    std::string piece;
    for (size_t i = 0; i < word.size();) {
        const size_t n = CodePointLength(word, i);
        const std::string longer = piece + word.substr(i, n);
        // Without the check for an empty piece, a first code point wider than maxWidth would push
        // an empty line ahead of itself.
        if (!piece.empty() && font.Width(longer, px) > maxWidth) {
            lines.push_back(piece);
            piece = word.substr(i, n);
        } else {
            piece = longer;
        }
        i += n;
    }
    // The last piece is not pushed: it becomes the caller's current line, so that following words
    // can join it.
    rest = piece;
}

// The lines of the text at px, broken at spaces to fit maxWidth px (no limit when negative).
std::vector<std::string> BreakLines(Font& font, const std::string& text, int px, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= gives an empty text one empty line, and a text ending in a newline an empty last
    // line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        start = end + 1;
        if (maxWidth < 0) {
            lines.push_back(paragraph);
            continue;
        }
        std::string line;
        size_t wordStart = 0;
        while (wordStart <= paragraph.size()) {
            size_t wordEnd = paragraph.find(' ', wordStart);
            if (wordEnd == std::string::npos) wordEnd = paragraph.size();
            const std::string word = paragraph.substr(wordStart, wordEnd - wordStart);
            wordStart = wordEnd + 1;
            // The space is added only in front of a word that joins the line, so the one at a
            // break is dropped: if "aa bb" fits and "aa bb cc" does not, the lines are "aa bb" and
            // "cc".
            const std::string candidate = line.empty() ? word : line + " " + word;
            if (font.Width(candidate, px) <= maxWidth) {
                line = candidate;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            if (font.Width(word, px) <= maxWidth) line = word;
            else BreakWord(font, word, px, maxWidth, lines, line);
        }
        lines.push_back(line);
    }
    return lines;
}

// Height of n lines, px.
int BlockHeight(int lines, int lineHeight, int step) { return lines > 0 ? step * (lines - 1) + lineHeight : 0; }

// At least 1, because Rasterise divides by the step.
int LineStep(int lineHeight, float lineSpacing) {
    return std::max(1, static_cast<int>(std::lround(lineHeight * std::max(0.0f, lineSpacing))));
}

// Copies the glyph coverage of `line` into `target` at (x, y) from its top-left corner, keeping the
// larger coverage where lines overlap.
void Blit(const Image& line, Image& target, int x, int y) {
    for (int row = 0; row < line.height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= target.height) continue;
        for (int col = 0; col < line.width; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= target.width) continue;
            uint8_t& alpha = target.pixels[(static_cast<size_t>(ty) * target.width + tx) * 4 + 3];
            alpha = std::max(alpha, line.pixels[(static_cast<size_t>(row) * line.width + col) * 4 + 3]);
        }
    }
}

// Moves a local point so that it lands on a whole screen pixel when the element is drawn at the
// canvas's own scale without turning, so that each texel of the text meets one pixel.
glm::vec2 PixelAligned(glm::vec2 local, const glm::mat3& toScreen, float scale) {
    const bool plain = toScreen[0][1] == 0.0f && toScreen[1][0] == 0.0f && std::fabs(toScreen[0][0] - scale) < 1e-4f &&
                       std::fabs(toScreen[1][1] - scale) < 1e-4f;
    if (!plain) return local;
    const glm::vec2 screen = glm::vec2(toScreen * glm::vec3(local, 1.0f));
    // The offset is found in pixels and divided back into local units: at scale 2, a point landing
    // on 10.6 moves by 0.4 px, which is 0.2 units.
    return local + (glm::round(screen) - screen) / scale;
}

void Upload(std::unique_ptr<Texture>& texture, Image image) {
    // Later images replace the pixels of the same texture, so the settings below are made once.
    if (texture) return texture->SetPixels(std::move(image));
    texture = std::make_unique<Texture>(std::move(image), "text");
    texture->mipmaps = false;
    texture->wrapMode = TextureWrapMode::Clamp;
}

} // namespace

// Defined here, where Texture is a complete type, since the unique_ptr members must be able to
// delete it.
Text::Text() = default;
Text::~Text() = default;

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("text", text);
    v.Field("font", font);
    v.Field("fontSize", fontSize, 1, kMaxFontSize);
    v.Field("alignment", alignment, TextAnchor::UpperLeft, TextAnchor::LowerRight);
    v.Field("lineSpacing", lineSpacing);
    v.Field("horizontalOverflow", horizontalOverflow, HorizontalWrapMode::Wrap, HorizontalWrapMode::Overflow);
    v.Field("verticalOverflow", verticalOverflow, VerticalWrapMode::Truncate, VerticalWrapMode::Overflow);
    v.Field("resizeTextForBestFit", resizeTextForBestFit);
    v.Field("resizeTextMinSize", resizeTextMinSize, 1, kMaxFontSize);
    v.Field("resizeTextMaxSize", resizeTextMaxSize, 1, kMaxFontSize);
    v.Field("outlineWidth", outlineWidth);
    v.Field("outlineColor", outlineColor);
}

void Text::Awake() {
    Graphic::Awake();
    ResolveFont();
}

Font* Text::ResolveFont() {
    // A name that failed is kept in missingFont_, so that Draw does not try to load it again each
    // time; a different name is tried.
    if (!font && !font.name.empty() && font.name != missingFont_) {
        font.ptr = Assets::Load<Font>(font.name);
        if (!font) missingFont_ = font.name;
    }
    return font.get();
}

Text::Shape Text::CurrentShape(const Rect& rect, float scale) {
    Shape s;
    s.text = text;
    s.font = font.get();
    s.fontSize = fontSize;
    if (resizeTextForBestFit) {
        s.minSize = std::max(1, resizeTextMinSize);
        s.maxSize = std::max(s.minSize, resizeTextMaxSize);
    }
    s.lineSpacing = lineSpacing;
    s.outlinePx = outlineWidth > 0.0f ? ToPixels(outlineWidth, scale) : 0;
    const bool wraps = horizontalOverflow == HorizontalWrapMode::Wrap;
    // Width and height are recorded only where wrapping, truncation or best fit depends on them,
    // so resizing the rectangle of an overflowing text does not force a new raster.
    if (wraps || resizeTextForBestFit) s.widthPx = static_cast<int>(std::floor(std::max(0.0f, rect.width) * scale + 0.5f));
    if (verticalOverflow == VerticalWrapMode::Truncate || resizeTextForBestFit)
        s.heightPx = static_cast<int>(std::floor(std::max(0.0f, rect.height) * scale + 0.5f));
    s.scale = scale;
    return s;
}

// Needs a loaded font, which Draw makes sure of first.
void Text::Rasterise(const Shape& shape) {
    Font& f = *font;
    const int wrapWidth = horizontalOverflow == HorizontalWrapMode::Wrap ? shape.widthPx : -1;
    auto layoutAt = [&](int size, std::vector<std::string>& out) {
        const int px = ToPixels(static_cast<float>(size), shape.scale);
        out = BreakLines(f, shape.text, px, wrapWidth);
        const int lineHeight = f.LineHeight(px);
        bool fits = BlockHeight(static_cast<int>(out.size()), lineHeight, LineStep(lineHeight, shape.lineSpacing)) <= shape.heightPx;
        for (const std::string& line : out) fits = fits && f.Width(line, px) <= shape.widthPx;
        return fits;
    };

    int size = std::max(1, shape.fontSize);
    if (shape.maxSize > 0) {
        // The largest size that fits, by bisection; the smallest when none does.
        int lo = shape.minSize, hi = shape.maxSize;
        // With sizes 10 to 40 and 22 the largest that fits, the trials are 25, 17, 21, 23 and 22.
        // The search counts on smaller sizes fitting whenever a larger one does.
        size = lo;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            std::vector<std::string> trial;
            if (layoutAt(mid, trial)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    const int px = ToPixels(static_cast<float>(size), shape.scale);
    // Laid out once more, because the last trial may not have been the size chosen.
    lines_ = BreakLines(f, shape.text, px, wrapWidth);
    const int lineHeight = f.LineHeight(px);
    const int step = LineStep(lineHeight, shape.lineSpacing);
    if (shape.maxSize == 0 && shape.heightPx >= 0) {
        // A height of 70 px with a line height of 20 and a step of 24 keeps 50 / 24 + 1 = 3 lines,
        // which take 68 px. One line is kept however low the rectangle is.
        const int fitting = shape.heightPx >= lineHeight ? (shape.heightPx - lineHeight) / step + 1 : 1;
        if (static_cast<int>(lines_.size()) > fitting) lines_.resize(static_cast<size_t>(fitting));
    }
    sizeUsed_ = size;

    std::vector<int> widths;
    int width = 0;
    for (const std::string& line : lines_) width = std::max(width, widths.emplace_back(f.Width(line, px)));
    const int height = BlockHeight(static_cast<int>(lines_.size()), lineHeight, step);
    if (width == 0 || height == 0) {
        // Draw takes a zero size as nothing to draw; the textures keep their old pixels.
        imageSize_ = {0.0f, 0.0f};
        return;
    }
    const int o = shape.outlinePx;
    // A margin of o pixels on each side leaves room for the outline. Both images have the same
    // size, so Draw can use one quad for both.
    Image fill(width + 2 * o, height + 2 * o, 0xffffff00u);
    Image outline = o > 0 ? Image(fill.width, fill.height, 0xffffff00u) : Image();
    const float alignX = AnchorFraction(alignment).x;
    for (size_t i = 0; i < lines_.size(); ++i) {
        // Lines are aligned within the widest one: a 60 px line in a 100 px block starts at 20
        // when centred.
        const int x = o + static_cast<int>(std::lround((width - widths[i]) * alignX));
        const int y = o + static_cast<int>(i) * step;
        Blit(f.RenderLine(lines_[i], px, 0), fill, x, y);
        // An outlined line is placed o pixels further up and left, taking its image as grown by o
        // on each side, so that its glyphs sit under the fill's.
        if (o > 0) Blit(f.RenderLine(lines_[i], px, o), outline, x - o, y - o);
    }
    imageSize_ = {static_cast<float>(fill.width), static_cast<float>(fill.height)};
    Upload(fill_, std::move(fill));
    if (o > 0) Upload(outline_, std::move(outline));
    ++renderCount_;
}

void Text::Draw(UIDrawContext& context) {
    if (!ResolveFont()) return;
    const Rect& rect = context.placement.rect;
    const float scale = context.scaleFactor > 0.0f ? context.scaleFactor : 1.0f;
    Shape shape = CurrentShape(rect, scale);
    if (!(shape == shape_)) {
        Rasterise(shape);
        shape_ = std::move(shape);
    }
    const Color c = FinalColor(context.alpha);
    if (imageSize_.x <= 0.0f || c.a <= 0.0f) return;

    const float o = static_cast<float>(shape_.outlinePx) / scale;
    const glm::vec2 size = imageSize_ / scale;
    // Alignment uses the block without its outline margin, so switching the outline on does not
    // shift the letters.
    const glm::vec2 block = size - glm::vec2(2.0f * o);
    const glm::vec2 align = AnchorFraction(alignment);
    const glm::vec2 origin = PixelAligned(rect.min() + (rect.size() - block) * align - glm::vec2(o),
                                          context.placement.localToScreen, scale);
    const Rect quad{origin.x, origin.y, size.x, size.y};
    if (shape_.outlinePx > 0 && outline_) {
        // The outline's alpha is scaled by the text's, so that both fade together.
        const Color oc{outlineColor.r * tint.r, outlineColor.g * tint.g, outlineColor.b * tint.b,
                       outlineColor.a * c.a};
        context.mesh.AddQuad(quad, {0.0f, 0.0f}, {1.0f, 1.0f}, DynamicVertex::Pack(oc));
        context.Submit(outline_.get());
    }
    context.mesh.AddQuad(quad, {0.0f, 0.0f}, {1.0f, 1.0f}, DynamicVertex::Pack(c));
    context.Submit(fill_.get());
}

// Gives canvas units for the text at fontSize, without best fit or outline. The width is that of
// the widest unwrapped paragraph, while the height counts the lines after wrapping to the
// element's current width.
glm::vec2 Text::preferredSize() const {
    Font* f = font.get();
    if (!f || text.empty()) return {0.0f, 0.0f};
    const Canvas* canvas = rectTransform()->canvas();
    Shape shape;
    shape.text = text;
    shape.font = f;
    shape.fontSize = std::max(1, fontSize);
    shape.lineSpacing = lineSpacing;
    shape.scale = canvas ? canvas->scaleFactor() : 1.0f;
    if (horizontalOverflow == HorizontalWrapMode::Wrap)
        shape.widthPx = static_cast<int>(std::floor(rectTransform()->rect().width * shape.scale + 0.5f));
    if (shape == measuredShape_) return measured_;

    const int px = ToPixels(static_cast<float>(shape.fontSize), shape.scale);
    int width = 0;
    for (const std::string& line : BreakLines(*f, text, px, -1)) width = std::max(width, f->Width(line, px));
    const int lineHeight = f->LineHeight(px);
    const auto lines = static_cast<int>(BreakLines(*f, text, px, shape.widthPx).size());
    const int height = BlockHeight(lines, lineHeight, LineStep(lineHeight, lineSpacing));
    measured_ = glm::vec2(static_cast<float>(width), static_cast<float>(height)) / shape.scale;
    measuredShape_ = std::move(shape);
    return measured_;
}

} // namespace engine
