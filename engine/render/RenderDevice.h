#pragma once
#include "engine/render/DrawList2D.h"
#include "engine/render/Image.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/ViewPass.h"

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace engine {

class Window;

// What the last frame cost.
struct FrameStats {
    int views = 0;           // camera views drawn
    int drawCalls = 0;       // draw calls issued (shadow, sky and overlay included)
    int instances = 0;       // mesh copies drawn in camera views
    int dynamicVertices = 0; // particle, trail and overlay vertices
    int overlayCommands = 0; // 2D commands drawn
};

struct RenderDeviceSettings {
    int msaaSamples = 4;          // multisampling of the frame; 1 turns it off
    int shadowMapSize = 1024;     // shadow map side, texels; 0 turns shadow maps off
    bool perPixelLighting = true; // false: light and fog per vertex, the cheaper shaders

    static RenderDeviceSettings For(RenderQuality quality);
};

// The drawing backend behind the render server: a GLES 3 renderer on a window, or a headless one that
// draws nothing. Chosen once by the application; the rest of the engine only sees this interface.
// Meshes and textures are uploaded when first drawn and when their version changes.
class RenderDevice {
public:
    enum class ResourceKind : uint8_t { Mesh, Texture };

    RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;
    virtual ~RenderDevice();

    // Size of the frame being drawn, px.
    virtual glm::ivec2 frameSize() const = 0;
    virtual void BeginFrame() = 0;
    virtual void DrawView(const ViewPass& pass) = 0;
    // Draws the overlay's triangle commands in [firstCommand, firstCommand + count); view commands
    // are the caller's to draw.
    virtual void DrawOverlay(const DrawList2D& list, size_t firstCommand, size_t count) = 0;
    // Finishes the frame and shows it.
    virtual void EndFrame() = 0;
    // Waits until every drawing command given so far has run (benchmarks).
    virtual void Finish() {}
    // The last finished frame, top row first; false when nothing is drawn (headless).
    virtual bool ReadPixels(Image& image) = 0;
    // A short description of the backend ("headless", or the GL version and renderer).
    virtual std::string description() const = 0;

    const FrameStats& stats() const { return stats_; }
    // False when the device draws no shadows, so views need not gather shadow casters.
    virtual bool drawsShadows() const { return true; }

    // Frees what every live device holds for a mesh or texture being destroyed.
    static void ReleaseEverywhere(ResourceKind kind, uint64_t serial);

protected:
    virtual void Release(ResourceKind kind, uint64_t serial) = 0;

    FrameStats stats_;
};

// A device that draws nothing, with a fixed frame size; it still counts what it is given.
std::unique_ptr<RenderDevice> CreateHeadlessRenderDevice(glm::ivec2 frameSize = {540, 960});
// The GLES 3 renderer on the window's context; nullptr and the reason in `error` if it cannot start.
std::unique_ptr<RenderDevice> CreateGLRenderDevice(Window& window, const RenderDeviceSettings& settings,
                                                   std::string* error = nullptr);

} // namespace engine
