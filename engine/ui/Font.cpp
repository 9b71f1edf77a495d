/*
 * Loads TrueType fonts through SDL_ttf, measures lines and renders them to images. Load checks the
 * name and finds the file, and FromFile reads it into memory and proves that it opens. LineHeight,
 * Width and RenderLine then ask Faces for a face at the wanted size. The faces are shared mutable
 * state: each call may resize them, so a face pointer is only good for the size last requested.
 */
#include "engine/ui/Font.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"

namespace engine {

// The font file in memory and two faces over it: plain, and grown for outlines (SDL_ttf keeps
// the outline width in the face). Each face is resized when a different size is asked for.
struct Font::Faces {
    // SDL_ttf reads from this buffer for as long as a face is open, so it must not change or move
    // after Open. The destructor body closes the faces before this member is freed.
    std::vector<unsigned char> bytes;
    TTF_Font* plain = nullptr;
    TTF_Font* outlined = nullptr;
    int plainSize = 0;
    int outlinedSize = 0;
    int outline = 0;

    ~Faces() {
        if (plain) TTF_CloseFont(plain);
        if (outlined) TTF_CloseFont(outlined);
    }

    TTF_Font* Open(int size) {
        // The 1 hands the stream to SDL_ttf, which closes it along with the font.
        return TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, size);
    }
    // Opens the face on first use and resizes it afterwards. If resizing fails, plainSize keeps
    // the old value and the result is null, so no caller measures at the wrong size. Callers pass
    // at least 1, so the initial 0 never matches.
    TTF_Font* Plain(int size) {
        if (plain && plainSize != size && TTF_SetFontSize(plain, size) == 0) plainSize = size;
        if (!plain && (plain = Open(size))) plainSize = size;
        return plainSize == size ? plain : nullptr;
    }
    TTF_Font* Outlined(int size, int width) {
        if (outlined && outlinedSize != size && TTF_SetFontSize(outlined, size) == 0) outlinedSize = size;
        if (!outlined && (outlined = Open(size))) outlinedSize = size;
        if (!outlined || outlinedSize != size) return nullptr;
        // Set only on a change, since SDL_ttf drops its cached glyphs when the outline is set.
        if (outline != width) TTF_SetFontOutline(outlined, outline = width);
        return outlined;
    }
};

namespace {

constexpr int kMaxPixelSize = 1024; // far above any label; keeps a bad size from allocating wildly

bool EnsureTtf() {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Error("text: SDL_ttf cannot start: {}", TTF_GetError());
    return false;
}

// A font name is a relative path without "..", so that it stays inside the fonts folders.
bool IsSafeName(const std::string& name) {
    if (name.empty()) return false;
    const std::filesystem::path path(name);
    // On Windows a name such as "C:font" is not absolute but still names a drive, so the root name
    // is tested too.
    if (path.is_absolute() || path.has_root_name()) return false;
    return std::none_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
}

std::filesystem::path FindFontFile(const std::string& name) {
    const std::filesystem::path candidates[] = {
        Assets::contentRoot() / "fonts" / (name + ".ttf"),
        std::filesystem::path("/usr/share/fonts/truetype/dejavu") / (name + ".ttf"),
    };
    // The content folder comes first, so a font there wins over a system font of the same name.
    for (const auto& file : candidates)
        if (std::filesystem::is_regular_file(file)) return file;
    return {};
}

// The initialiser runs during static initialisation, which registers the loader without an
// explicit call.
[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader<Font>(&Font::Load);
    return true;
}();

} // namespace

Font::Font() : faces_(std::make_unique<Faces>()) {}

// Defined here because unique_ptr needs the complete Faces type to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& name) {
    if (!IsSafeName(name)) return nullptr;
    const std::filesystem::path file = FindFontFile(name);
    if (file.empty()) {
        Log::Error("text: no font named \"{}\" in content/fonts", name);
        return nullptr;
    }
    return FromFile(file, name);
}

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file, std::string name) {
    if (!EnsureTtf()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<Font> font(new Font());
    font->faces_->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->name_ = std::move(name);
    // Every label would be blank: a font that cannot be read is bad content, not a warning.
    if (font->faces_->bytes.empty()) throw ContentError(file.string(), "", "", "", "the font file is empty or unreadable");
    // Opening at size 12 tests the data; the face is kept and resized by later calls.
    if (!font->faces_->Plain(12)) {
        const std::string why = TTF_GetError();
        throw ContentError(file.string(), "", "", "", "not a font SDL_ttf can read" + (why.empty() ? "" : ": " + why));
    }
    return font;
}

int Font::LineHeight(int pixelSize) {
    TTF_Font* face = faces_->Plain(std::clamp(pixelSize, 1, kMaxPixelSize));
    return face ? TTF_FontLineSkip(face) : 0;
}

// Measures with the plain face, so an outline's extra width is not included. Failure gives 0.
int Font::Width(std::string_view text, int pixelSize) {
    TTF_Font* face = faces_->Plain(std::clamp(pixelSize, 1, kMaxPixelSize));
    if (!face || text.empty()) return 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    const std::string line(text);
    int w = 0, h = 0;
    return TTF_SizeUTF8(face, line.c_str(), &w, &h) == 0 ? w : 0;
}

Image Font::RenderLine(std::string_view text, int pixelSize, int outline) {
    const int size = std::clamp(pixelSize, 1, kMaxPixelSize);
    // The outline is capped at the font size: size 20 with outline 50 uses 20.
    TTF_Font* face = outline > 0 ? faces_->Outlined(size, std::min(outline, size)) : faces_->Plain(size);
    if (!face || text.empty()) return {};
    const std::string line(text);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(face, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return {};
    // RGBA32 means the bytes lie in R, G, B, A order on any endianness, which the row copy below
    // relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return {};
    Image image(rgba->w, rgba->h, 0u);
    const auto* source = static_cast<const uint8_t*>(rgba->pixels);
    // Copied row by row because a surface's pitch may exceed width × 4, while the image's rows are
    // packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.pixels[static_cast<size_t>(y) * rgba->w * 4], source + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return image;
}

} // namespace engine
