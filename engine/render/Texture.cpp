/*
 * Gives each texture object a serial of its own and a version that counts changes, so that the
 * backend can tell its copies apart and notice stale ones. Destruction releases the backend copies
 * by serial.
 */
#include "engine/render/Texture.h"

#include "engine/render/RenderDevice.h"

#include <atomic>

namespace engine {

namespace {
uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
} // namespace

Texture::Texture() : serial_(NextSerial()) {}

Texture::Texture(Image image, std::string name_) : name(std::move(name_)), image_(std::move(image)), serial_(NextSerial()) {}

// A copy takes a new serial because its pixels can change independently; sharing one would mix up
// the two uploads.
Texture::Texture(const Texture& other)
    : name(other.name), filterMode(other.filterMode), wrapMode(other.wrapMode), mipmaps(other.mipmaps),
      image_(other.image_), serial_(NextSerial()) {}

Texture& Texture::operator=(const Texture& other) {
    if (this != &other) {
        name = other.name;
        filterMode = other.filterMode;
        wrapMode = other.wrapMode;
        mipmaps = other.mipmaps;
        image_ = other.image_;
        // Assignment keeps the serial, so only the new version reveals the change.
        ++version_;
    }
    return *this;
}

Texture::~Texture() { RenderDevice::ReleaseEverywhere(RenderDevice::ResourceKind::Texture, serial_); }

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file, std::string* error) {
    Image image;
    if (!image.Load(file, error)) return nullptr;
    return std::make_shared<Texture>(std::move(image), file.stem().string());
}

void Texture::SetPixels(Image image) {
    image_ = std::move(image);
    ++version_;
}

} // namespace engine
