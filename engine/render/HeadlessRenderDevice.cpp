/*
 * Stands in for a real renderer by drawing nothing and only counting what each view and overlay
 * call would have submitted, in statistics that start from zero at every BeginFrame.
 */
#include "engine/render/RenderDevice.h"

namespace engine {

namespace {

class HeadlessRenderDevice final : public RenderDevice {
public:
    explicit HeadlessRenderDevice(glm::ivec2 size) : size_(size) {}

    glm::ivec2 frameSize() const override { return size_; }
    void BeginFrame() override { stats_ = {}; }

    void DrawView(const ViewPass& pass) override {
        ++stats_.views;
        // An opaque batch counts as one draw however many instances it has, while each transparent
        // entry counts as its own.
        stats_.drawCalls += static_cast<int>(pass.opaqueBatches.size() + pass.transparentOrder.size());
        stats_.instances += static_cast<int>(pass.instances.size());
        stats_.dynamicVertices += static_cast<int>(pass.dynamicVertices.size());
    }

    void DrawOverlay(const DrawList2D& list, size_t firstCommand, size_t count) override {
        stats_.overlayCommands += static_cast<int>(count);
        stats_.drawCalls += static_cast<int>(count);
        // One list may be drawn in several ranges, so its vertices are counted only with the range
        // that starts at command 0.
        if (firstCommand == 0) stats_.dynamicVertices += static_cast<int>(list.vertices().size());
    }

    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }
    std::string description() const override { return "headless"; }

protected:
    void Release(ResourceKind, uint64_t) override {}

private:
    glm::ivec2 size_;
};

} // namespace

std::unique_ptr<RenderDevice> CreateHeadlessRenderDevice(glm::ivec2 frameSize) {
    return std::make_unique<HeadlessRenderDevice>(frameSize);
}

} // namespace engine
