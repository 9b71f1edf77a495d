#pragma once
#include "engine/render/Image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

enum class FilterMode : uint8_t { Point = 0, Bilinear = 1 };
enum class TextureWrapMode : uint8_t { Repeat = 0, Clamp = 1 };

// A 2D RGBA texture asset. Texture coordinate (0, 0) is the bottom-left corner of the image and
// (1, 1) its top-right, whatever the row order of the pixels it was made from. The backend uploads it
// when first drawn and after every change.
class Texture {
public:
    Texture();
    explicit Texture(Image image, std::string name = {});
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);
    ~Texture();

    // Loads an image file; nullptr (with the reason in `error`) when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file, std::string* error = nullptr);

    std::string name;                                 // asset name, for messages
    FilterMode filterMode = FilterMode::Bilinear;     // how texels are sampled
    TextureWrapMode wrapMode = TextureWrapMode::Repeat; // outside 0..1
    bool mipmaps = true;                              // build mipmaps at upload

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }
    // Replaces the pixels (e.g. a new text rendering) with pixels of the same row order as Image.
    void SetPixels(Image image);
    // Call after changing the sampling fields, so the backend sees the change.
    void Apply() { ++version_; }

    uint64_t serial() const { return serial_; }  // identifies the texture to the backend
    uint64_t version() const { return version_; } // grows at every change

private:
    Image image_;
    uint64_t serial_ = 0;
    uint64_t version_ = 1;
};

} // namespace engine
