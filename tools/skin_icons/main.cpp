// Renders the shop's skin icons from the knife templates with the engine's own renderer:
// content/textures/skins/<skin>.png (the knife in colour, on a clear background) and
// "<skin> Locked.png" (its dark silhouette), for every item in content/Skins. The icons are kept in
// the repository; run it again after changing a knife:
//   SDL_VIDEODRIVER=offscreen build/release/tools/skin_icons [content folder]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderServer.h"
#include "engine/render/Window.h"
#include "engine/data/Template.h"

using namespace engine;

namespace {

constexpr int kRenderSize = 512;   // px of the frame the knife is drawn in
constexpr int kIconSize = 256;     // px of the icon
constexpr int kMargin = 12;        // px kept clear around the knife in the icon
constexpr uint32_t kSilhouette = 0x8c95b8ff;   // the locked icon's colour

Image Draw(Camera& camera, Color background) {
    camera.backgroundColor = background;
    Engine::Frame(1.0f / 60.0f);
    Image frame;
    RenderServer::device()->ReadPixels(frame);
    return frame;
}

// The knife drawn over black and over white tells each pixel's coverage and its own colour.
Image Unblend(const Image& onBlack, const Image& onWhite) {
    Image out(onBlack.width, onBlack.height, 0);
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        float alpha = 0.0f;
        for (int c = 0; c < 3; ++c) alpha += 1.0f - (onWhite.pixels[i + c] - onBlack.pixels[i + c]) / 255.0f;
        alpha = std::clamp(alpha / 3.0f, 0.0f, 1.0f);
        for (int c = 0; c < 3; ++c)
            out.pixels[i + c] =
                static_cast<uint8_t>(alpha > 0.0f ? std::min(255.0f, onBlack.pixels[i + c] / alpha) : 0.0f);
        out.pixels[i + 3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
    }
    return out;
}

// The covered pixels, scaled down into a square icon with a margin, box-filtered with
// premultiplied colour so that edges stay clean.
Image FitIcon(const Image& image) {
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if ((image.GetPixel(x, y) & 0xff) > 8) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    Image icon(kIconSize, kIconSize, 0);
    if (maxX < 0) return icon;
    const float side = static_cast<float>(std::max(maxX - minX + 1, maxY - minY + 1));
    const float scale = side / static_cast<float>(kIconSize - 2 * kMargin);   // source px per icon px
    const float cx = (minX + maxX + 1) * 0.5f, cy = (minY + maxY + 1) * 0.5f;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const float sx0 = cx + (x - kIconSize * 0.5f) * scale, sy0 = cy + (y - kIconSize * 0.5f) * scale;
            float sum[4] = {0, 0, 0, 0};
            int count = 0;
            for (int sy = static_cast<int>(std::floor(sy0)); sy < static_cast<int>(std::ceil(sy0 + scale)); ++sy)
                for (int sx = static_cast<int>(std::floor(sx0)); sx < static_cast<int>(std::ceil(sx0 + scale)); ++sx) {
                    ++count;
                    const uint32_t p = image.GetPixel(sx, sy);
                    const float a = (p & 0xff) / 255.0f;
                    sum[0] += (p >> 24) * a, sum[1] += ((p >> 16) & 0xff) * a, sum[2] += ((p >> 8) & 0xff) * a;
                    sum[3] += a;
                }
            if (count == 0 || sum[3] <= 0.0f) continue;
            const auto channel = [&](int c) { return static_cast<uint32_t>(std::min(255.0f, sum[c] / sum[3])); };
            const uint32_t alpha = static_cast<uint32_t>(std::lround(255.0f * sum[3] / count));
            icon.SetPixel(x, y, channel(0) << 24 | channel(1) << 16 | channel(2) << 8 | alpha);
        }
    return icon;
}

Image Silhouette(const Image& icon) {
    Image out = icon;
    for (size_t i = 0; i < out.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c) out.pixels[i + c] = static_cast<uint8_t>(kSilhouette >> (24 - 8 * c));
    return out;
}

bool Save(const Image& image, const std::filesystem::path& file) {
    std::string error;
    if (image.SavePng(file, &error)) return true;
    std::fprintf(stderr, "skin_icons: %s\n", error.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path content = argc > 1 ? argv[1] : STEELWIND_CONTENT_DIR;
    WindowSettings settings;
    settings.width = settings.height = kRenderSize;
    settings.hidden = true;
    settings.vsync = false;
    settings.targetFrameRate = 0;
    std::string error;
    auto window = Window::Create(settings, &error);
    auto device = window ? CreateGLRenderDevice(*window, {}, &error) : nullptr;
    if (!device) {
        std::fprintf(stderr, "skin_icons: no GL context: %s\n", error.c_str());
        return 1;
    }
    RenderServer::Install(std::move(device));
    Assets::SetContentRoot(content);
    ContentLoader::Install();
    Engine::Reset();

    GameObject* eye = GameObject::Create("Icon Camera");
    eye->transform()->SetPosition({0.0f, 0.0f, -1.0f});
    Camera* camera = eye->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 0.2f;
    camera->clearFlags = CameraClearFlags::SolidColor;
    GameObject* sun = GameObject::Create("Icon Light");
    sun->transform()->SetEulerAngles({35.0f, 20.0f, 0.0f});
    sun->AddComponent<Light>()->intensity = 1.2f;

    const std::filesystem::path out = content / "textures" / "skins";
    std::filesystem::create_directories(out);
    int written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(content / "Skins")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        // Only the template is read: the item names the icons this tool is about to write.
        const nlohmann::json data = ContentLoader::ReadJsonFile(entry.path(), "Skins/" + name + ".json");
        const auto prefab = Assets::Load<Template>(data.value("skinPrefab", std::string()));
        if (!prefab || !prefab->root()) {
            std::fprintf(stderr, "skin_icons: %s has no knife template\n", name.c_str());
            return 1;
        }
        // The blade points up and to the right, its flat side to the camera.
        const glm::vec3 along = glm::normalize(glm::vec3(1.0f, 1.0f, 0.0f));
        const glm::vec3 spine = glm::normalize(glm::vec3(-1.0f, 1.0f, 0.0f));
        GameObject* knife = Instantiate(prefab->root(), glm::vec3(0.0f), glm::quatLookAtLH(along, spine));
        const Image icon = FitIcon(Unblend(Draw(*camera, Color::Black()), Draw(*camera, Color::White())));
        DestroyImmediate(knife);
        if (!Save(icon, out / (name + ".png")) || !Save(Silhouette(icon), out / (name + " Locked.png"))) return 1;
        ++written;
    }
    std::printf("skin_icons: %d icons in %s\n", written, out.string().c_str());
    Engine::Reset();
    RenderServer::Shutdown();
    return 0;
}
