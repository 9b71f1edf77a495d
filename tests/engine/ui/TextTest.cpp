/*
 * Checks how a label breaks its text into lines, renders it to a texture and places that on the
 * screen. Draw builds the UI's draw list directly, without running a frame, and the tests read the
 * results of that pass from the label and the list. Lines, chosen font size and render count
 * follow a change only after a draw, so each edit is followed by Draw or Frames before they are
 * read. At half scale, sizes in canvas units are halved to compare with pixels: a 40-unit font is
 * 20 px high and the 600 × 200 label covers 300 × 100 px.
 */
#include "UiTest.h"

#include <cmath>

#include "engine/render/DrawList2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

class TextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetScreen({540, 960}); // half scale: 2 canvas units a pixel
        canvas = MakeCanvas();
        rect = MakeRect("Label", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200});
        label = rect->gameObject()->AddComponent<Text>();
        label->text = "LEVEL 1";
        label->fontSize = 72;
    }
    // Draws the UI once and returns the screen rectangle of the label's last quad.
    Rect Draw() {
        list.Clear();
        UIServer::BuildDrawList(list);
        // Fewer than four vertices means that no quad was drawn; the empty rectangle then fails a
        // caller's check for a positive width.
        if (list.vertices().size() < 4) return {};
        const auto& v = list.vertices();
        // A quad adds four vertices, and its first and third are opposite corners. When there is
        // an outline, the last quad is the fill.
        const size_t last = v.size() - 4;
        return Rect::MinMax(glm::vec2(v[last].position), glm::vec2(v[last + 2].position));
    }
    Canvas* canvas = nullptr;
    RectTransform* rect = nullptr;
    Text* label = nullptr;
    DrawList2D list;
};

TEST_F(TextTest, TheTextureIsRenderedOnceUntilTheTextOrItsShapeChanges) {
    Draw();
    EXPECT_EQ(label->renderCount(), 1);
    Frames(5); // the render phase draws it every frame
    EXPECT_EQ(label->renderCount(), 1);

    // Looks and placement reuse the texture.
    label->color = Color::Red().WithAlpha(0.5f);
    rect->anchoredPosition = {100, 300};
    // The object's own scale stretches the finished texture, unlike the screen scale below, which
    // changes the pixel size of the glyphs and needs a new render.
    rect->transform()->SetLocalScale({1.5f, 1.5f, 1});
    Frames(2);
    EXPECT_EQ(label->renderCount(), 1);

    // The changes pile up on the same label. Each must cost exactly one render although two frames
    // are drawn, so rendering again in the second frame would fail as well.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"text", [&] { label->text = "LEVEL 2"; }},
        {"size", [&] { label->fontSize = 60; }},
        {"outline", [&] { label->outlineWidth = 4; }},
        {"wrapping width", [&] { rect->sizeDelta.x = 500; }},
        {"screen scale", [&] { SetScreen({1080, 1920}); }},
    };
    int expected = 1;
    for (const auto& [what, change] : changes) {
        change();
        Frames(2);
        EXPECT_EQ(label->renderCount(), ++expected) << what;
    }
    // Without wrapping or truncation the rectangle's size does not shape the text.
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
    label->verticalOverflow = VerticalWrapMode::Overflow;
    // This frame takes the one render that switching the overflow modes causes. The resize after
    // it must add none, which leaves expected + 1.
    Frames(1);
    rect->sizeDelta = {900, 50};
    Frames(3);
    EXPECT_EQ(label->renderCount(), expected + 1);
}

TEST_F(TextTest, LinesBreakAtSpacesToFitTheWidth) {
    label->fontSize = 40;
    label->text = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG";
    label->verticalOverflow = VerticalWrapMode::Overflow;
    Draw();
    ASSERT_GT(label->lines().size(), 1u);
    std::string joined;
    for (const std::string& line : label->lines()) {
        EXPECT_EQ(line.front() == ' ' || line.back() == ' ', false) << "'" << line << "'";
        // Joining the lines with single spaces must give back the text, which shows that a break
        // uses up the space it falls on and loses no word.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, label->text);
    Font* font = label->font.get();
    ASSERT_NE(font, nullptr);
    for (const std::string& line : label->lines()) EXPECT_LE(font->Width(line, 20), 300) << line;

    label->text = "A\nB";
    // A newline starts a new line even when wrapping is off.
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
    Draw();
    EXPECT_EQ(label->lines(), (std::vector<std::string>{"A", "B"}));

    label->text = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ";
    label->horizontalOverflow = HorizontalWrapMode::Wrap;
    Draw();
    EXPECT_GT(label->lines().size(), 1u) << "a word longer than a line is broken";
}

TEST_F(TextTest, TruncationKeepsTheLinesThatFit) {
    label->fontSize = 40;
    // The breaks are written into the text, so the number of lines does not hang on the widths of
    // the words.
    label->text = "ONE\nTWO\nTHREE\nFOUR\nFIVE";
    rect->sizeDelta.y = 100; // two lines of DejaVu at 40 units
    Draw();
    // The 100 units are 50 px, so two lines fit and a third does not only if a line is at most 25
    // px and more than 50 / 3 px high. A font with other metrics would need another height here.
    EXPECT_EQ(label->lines().size(), 2u);
    rect->sizeDelta.y = 10;
    Draw();
    EXPECT_EQ(label->lines().size(), 1u) << "the first line always stays";
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 10;
    label->resizeTextMaxSize = 150;
    label->text = "GO";
    Draw();
    const int shortSize = label->fontSizeUsed();
    label->text = "A MUCH LONGER TITLE THAN BEFORE";
    Draw();
    const int longSize = label->fontSizeUsed();
    EXPECT_LT(longSize, shortSize);
    // A size above the minimum shows that the search settled on a fit and did not just run into
    // its lower limit.
    EXPECT_GT(longSize, 10);
    // The chosen size fits the 300 × 100 px rectangle, one size more does not.
    label->resizeTextForBestFit = false;
    // With truncation, lines that do not fit would be missing from lines() and the height check
    // below would pass for sizes that are too large.
    label->verticalOverflow = VerticalWrapMode::Overflow;
    Font& font = *label->font;
    const auto fits = [&](int size) {
        label->fontSize = size;
        Draw();
        // As rounded here, 41 and 42 units both give 21 px and 43 gives 22. The largest size that
        // fits is therefore the even one of such a pair, and one more unit is a whole pixel step.
        const int px = static_cast<int>(std::lround(size * 0.5f)), lineHeight = font.LineHeight(px);
        bool ok = lineHeight * static_cast<int>(label->lines().size()) <= 100;
        for (const std::string& line : label->lines()) ok = ok && font.Width(line, px) <= 300;
        return ok;
    };
    EXPECT_TRUE(fits(longSize));
    EXPECT_FALSE(fits(longSize + 1));
}

TEST_F(TextTest, AlignmentPlacesTheTextInItsRectangle) {
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
    // The label spans x 120..420 and y 430..530 on the half-scale screen.
    struct Case {
        TextAnchor alignment;
        // The share of the free space that lies left of and below the text. Since y runs upwards,
        // upper alignment has a y of 1.
        glm::vec2 fraction;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, {0, 1}}, {TextAnchor::MiddleCenter, {0.5f, 0.5f}}, {TextAnchor::LowerRight, {1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        label->alignment = c.alignment;
        const Rect quad = Draw();
        ASSERT_GT(quad.width, 0.0f);
        // A quad 140 px wide leaves 160 px free, so centred text starts at 120 + 80 = 200. The
        // tolerance allows for the half pixel that rounding to whole pixels can add.
        EXPECT_NEAR(quad.x, 120 + (300 - quad.width) * c.fraction.x, 0.51f);
        EXPECT_NEAR(quad.y, 430 + (100 - quad.height) * c.fraction.y, 0.51f);
        EXPECT_EQ(quad.x, std::round(quad.x)) << "texels meet whole pixels";
        EXPECT_EQ(quad.y, std::round(quad.y));
    }
}

TEST_F(TextTest, GlyphsAreWhiteCoverageTintedByTheColourAndOutlineDrawsFirst) {
    label->color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    label->outlineWidth = 4;
    label->outlineColor = Color::Black();
    Draw();
    ASSERT_EQ(list.commands().size(), 2u);
    const Texture* outline = list.commands()[0].texture;
    const Texture* fill = list.commands()[1].texture;
    ASSERT_TRUE(outline && fill);
    EXPECT_EQ(list.vertices()[0].color, DynamicVertex::Pack(Color::Black()));
    // The outline's quad takes vertices 0 to 3, so vertex 4 is the first of the fill.
    EXPECT_EQ(list.vertices()[4].color, DynamicVertex::Pack(label->color));
    int covered = 0, outlined = 0;
    // Pixels are four bytes with alpha last. The red byte is 255 even where no glyph is, as
    // coverage is held in alpha and the tint comes from the vertices. The outline is read with the
    // fill's index, so its image must not be smaller.
    for (size_t i = 0; i < fill->image().pixels.size(); i += 4) {
        EXPECT_EQ(fill->image().pixels[i], 255);
        covered += fill->image().pixels[i + 3] > 128;
        outlined += outline->image().pixels[i + 3] > 128;
    }
    EXPECT_GT(covered, 100);
    EXPECT_GT(outlined, covered) << "the outline grows the glyphs";
}

TEST_F(TextTest, AFitterSizesTheLabelToItsText) {
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* fitter = rect->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    label->text = "1";
    Canvas::ForceUpdateCanvases();
    const float narrow = rect->size().x;
    label->text = "1 000 000";
    Canvas::ForceUpdateCanvases();
    EXPECT_GT(rect->size().x, 4 * narrow);
    const Rect quad = Draw();
    // The quad is a whole number of pixels while the fitted rectangle need not be, hence the
    // half-pixel tolerance.
    EXPECT_NEAR(quad.width, rect->screenRect().width, 0.51f) << "the drawn text fills the fitted rectangle";
    EXPECT_NEAR(quad.height, rect->screenRect().height, 0.51f);
}

TEST_F(TextTest, AMissingFontDrawsNothing) {
    label->font = {"NoSuchFont", nullptr};
    Draw();
    EXPECT_TRUE(list.commands().empty());
    EXPECT_EQ(label->renderCount(), 0);
}

} // namespace
} // namespace engine
