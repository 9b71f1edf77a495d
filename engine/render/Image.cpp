/*
 * Stores pictures as tightly packed 8-bit RGBA rows and moves them to and from files through stb.
 * Pixel values cross the interface as 0xRRGGBBAA integers, taken apart by shifts so that the byte
 * order in memory is R, G, B, A on any machine.
 */
#include "engine/render/Image.h"

// Static copies of stb, so that no other module's copy can clash with these at link time.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

// Negative sizes become 0, which leaves the pixel buffer empty. A fill of 0xFF8000FF is stored as
// the bytes FF, 80, 00, FF.
Image::Image(int w, int h, uint32_t rgba) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(rgba >> 24);
        pixels[i + 1] = static_cast<uint8_t>(rgba >> 16);
        pixels[i + 2] = static_cast<uint8_t>(rgba >> 8);
        pixels[i + 3] = static_cast<uint8_t>(rgba);
    }
}

uint32_t Image::GetPixel(int x, int y) const {
    // Outside the image the result is 0, which cannot be told apart from a transparent black
    // pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void Image::SetPixel(int x, int y, uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = static_cast<uint8_t>(rgba >> 24);
    p[1] = static_cast<uint8_t>(rgba >> 16);
    p[2] = static_cast<uint8_t>(rgba >> 8);
    p[3] = static_cast<uint8_t>(rgba);
}

bool Image::Load(const std::filesystem::path& file, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand every file to RGBA; channels receives the count found in the
    // file and is not used.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        // The members have not been touched yet, so a failed load keeps the previous picture.
        if (error) *error = file.string() + ": " + stbi_failure_reason();
        return false;
    }
    width = w;
    height = h;
    pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

bool Image::SavePng(const std::filesystem::path& file, std::string* error) const {
    if (empty()) {
        if (error) *error = file.string() + ": the image is empty";
        return false;
    }
    // Written through our own file, so that a failure can say why.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        if (error) *error = file.string() + ": cannot write the file: " + std::strerror(errno);
        return false;
    }
    // stb gets no result back from this callback, so a short write shows up only in the ferror
    // check below.
    auto put = [](void* f, void* data, int size) { std::fwrite(data, 1, static_cast<size_t>(size), static_cast<std::FILE*>(f)); };
    const bool encoded = stbi_write_png_to_func(put, out, width, height, 4, pixels.data(), width * 4) != 0;
    const bool written = !std::ferror(out);
    // fclose flushes the remaining buffer, so a full disk may be reported only here.
    const bool closed = std::fclose(out) == 0;
    if (!encoded || !written || !closed) {
        if (error) *error = file.string() + ": cannot write the file: " + (encoded ? std::strerror(errno) : "the image cannot be encoded");
        // Removes the partial file, so that a failed save does not leave a broken PNG behind.
        std::filesystem::remove(file);
        return false;
    }
    return true;
}

} // namespace engine
