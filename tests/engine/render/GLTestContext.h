#pragma once
#include "engine/render/RenderDevice.h"
#include "engine/render/Window.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace engine::test {

// A hidden offscreen window with the GLES 3 renderer, shared by the tests of one program. Tests that
// need it skip cleanly when no GL context can be had here.
struct GLTestContext {
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderDevice> device;
    std::string error;

    static GLTestContext& Get(glm::ivec2 size = {160, 160}) {
        static GLTestContext context(size);
        return context;
    }

private:
    explicit GLTestContext(glm::ivec2 size) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowSettings settings;
        settings.width = size.x;
        settings.height = size.y;
        settings.hidden = true;
        settings.vsync = false;
        settings.targetFrameRate = 0;
        window = Window::Create(settings, &error);
        if (!window) return;
        RenderDeviceSettings deviceSettings;
        deviceSettings.msaaSamples = 1; // exact pixel values at edges
        device = CreateGLRenderDevice(*window, deviceSettings, &error);
    }
};

#define STEELWIND_REQUIRE_GL(context)                                                   \
    if (!(context).device) GTEST_SKIP() << "no GLES 3 context: " << (context).error

} // namespace engine::test
