#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// RGBA pixels, 8 bits a channel, the top row first (as image files and text surfaces hold them).
struct Image {
    int width = 0;               // pixels
    int height = 0;              // pixels
    std::vector<uint8_t> pixels; // width × height × 4 bytes

    Image() = default;
    Image(int width, int height, uint32_t rgba = 0xffffffffu); // filled; rgba is 0xRRGGBBAA

    bool empty() const { return width <= 0 || height <= 0; }
    // Pixel (x, y) with y counted from the top, as 0xRRGGBBAA; 0 outside the image.
    uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t rgba);

    // Reads a PNG, JPEG or other image stb_image knows, converted to RGBA. On failure returns false and
    // says why in `error`.
    bool Load(const std::filesystem::path& file, std::string* error = nullptr);
    bool SavePng(const std::filesystem::path& file, std::string* error = nullptr) const;
};

} // namespace engine
