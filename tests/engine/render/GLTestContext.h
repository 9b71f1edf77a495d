#pragma once
#include "engine/render/RenderDevice.h"
#include "engine/render/Window.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace engine::test {

// A hidden offscreen window with a GLES 3 context, shared by the tests of one program. Tests that
// need it skip cleanly when no GL context can be had here.
struct GLTestContext {
    static constexpr glm::ivec2 kSize{270, 480};

    std::unique_ptr<Window> window;
    std::string error;

    // Never destroyed, so the GL driver stays loaded until the process ends.
    static GLTestContext& Get() {
        static auto* context = new GLTestContext();
        return *context;
    }

    // A fresh renderer on the shared context; null (with `error` set) without GL.
    std::unique_ptr<RenderDevice> CreateDevice(int msaaSamples) {
        RenderDeviceSettings settings;
        settings.msaaSamples = msaaSamples;
        return CreateDevice(settings);
    }
    std::unique_ptr<RenderDevice> CreateDevice(const RenderDeviceSettings& settings) {
        if (!window) return nullptr;
        return CreateGLRenderDevice(*window, settings, &error);
    }

private:
    GLTestContext() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowSettings settings;
        settings.width = kSize.x;
        settings.height = kSize.y;
        settings.hidden = true;
        settings.vsync = false;
        settings.targetFrameRate = 0;
        window = Window::Create(settings, &error);
    }
};

} // namespace engine::test
