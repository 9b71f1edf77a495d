#pragma once
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ViewPass.h"

#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;
class TrailRenderer;

// Turns the scene's cameras, renderers, lights, particles and trails into view passes for the
// render device, once a frame in the engine's render phase. Per camera it culls by layer mask and
// view, batches opaque copies of one mesh and material into one instanced draw, sorts transparent
// draws far to near and builds particles and trails as camera-facing geometry, reusing its buffers
// from frame to frame. Then it draws the 2D overlay, the UI's, in submission order.
class RenderServer {
public:
    // Order of the render hook in FramePhase::Render; the UI fills the overlay before it.
    static constexpr int kRenderHookOrder = 100;
    // Off, frames skip the cameras' work: the headless game, which shows nothing, turns it off.
    static inline bool buildViews = true;

    // Takes the device (GL or headless) and hooks the frame loop (once).
    static void Install(std::unique_ptr<RenderDevice> device);
    // Drops the device (before its window closes).
    static void Shutdown();
    static RenderDevice* device();
    // The frame's size, px; 540 × 960 without a device.
    static glm::ivec2 frameSize();
    // The 2D list drawn over this frame's cameras; emptied after each frame.
    static DrawList2D& overlay();

    // One frame: advances particles and trails by the frame's game time, bends skinned meshes,
    // draws every camera in depth order and the overlay, and shows the frame.
    static void Render();
    // Writes the last frame as PNG; false (and why) when there is none, as under the headless device.
    static bool SaveScreenshot(const std::filesystem::path& file, std::string* error = nullptr);
    // What a camera draws now, into a reused pass.
    static void BuildView(const Camera& camera, ViewPass& pass);

    static const std::vector<Camera*>& cameras();

    // Components join while enabled and active.
    static void Add(Camera* c);
    static void Add(MeshRenderer* r);
    static void Add(Light* l);
    static void Add(ParticleSystem* p);
    static void Add(TrailRenderer* t);
    static void Add(SkinnedMeshRenderer* s);
    static void Forget(Camera* c);
    static void Forget(MeshRenderer* r);
    static void Forget(Light* l);
    static void Forget(ParticleSystem* p);
    static void Forget(TrailRenderer* t);
    static void Forget(SkinnedMeshRenderer* s);
};

} // namespace engine
