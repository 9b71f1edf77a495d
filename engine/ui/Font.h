#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include "engine/render/Image.h"

namespace engine {

// A TrueType font asset for text labels, loaded by name from content/fonts/<name>.ttf (or, for the
// DejaVu family, from the system's fonts folder). Sizes are pixels of the em square. Measuring and
// rendering need no window, so headless runs lay text out exactly as drawn runs do.
class Font {
public:
    static constexpr const char* kDefaultName = "DejaVuSans-Bold";

    // The asset loader; null (with a logged reason) when there is no such font or it is unreadable.
    static std::shared_ptr<Font> Load(const std::string& name);
    static std::shared_ptr<Font> FromFile(const std::filesystem::path& file, std::string name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    // Distance between the baselines of two lines, px.
    int LineHeight(int pixelSize);
    // Width of one line of UTF-8 text, px.
    int Width(std::string_view text, int pixelSize);
    // One line in white with the glyph coverage as alpha, top row first. With outline > 0 the glyphs
    // are grown by that many px on every side (the image is 2 × outline larger). Empty for empty text.
    Image RenderLine(std::string_view text, int pixelSize, int outline);

private:
    struct Faces;
    Font();
    std::unique_ptr<Faces> faces_;
    std::string name_;
};

} // namespace engine
