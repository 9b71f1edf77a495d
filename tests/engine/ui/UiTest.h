/*
 * Gives UI tests a clean engine, input and event state, a headless screen and short ways to build
 * a canvas and its elements. The screen starts at 1080 × 1920, and a test may install another size
 * at any point after SetUp. Elements are made under a parent that already exists, so the canvas
 * comes first.
 */
#pragma once
#include <string>
#include "support/EngineTest.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderServer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A fresh engine with a headless screen of a chosen size.
class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        EventSystem::Reset();
        SetScreen({1080, 1920});
    }
    void TearDown() override {
        // The render device and the input state go before the engine itself, the reverse of the
        // order in SetUp.
        RenderServer::Shutdown();
        Input::Reset();
        EventSystem::Reset();
        EngineTest::TearDown();
    }

    static void SetScreen(glm::ivec2 size) { RenderServer::Install(CreateHeadlessRenderDevice(size)); }

    static Canvas* MakeCanvas(const std::string& name = "Canvas") {
        return GameObject::Create(name)->AddComponent<Canvas>();
    }
    // An element under `parent` with the given anchors, pivot, position and size.
    static RectTransform* MakeRect(const std::string& name, Component* parent, glm::vec2 anchorMin = {0.5f, 0.5f},
                                   glm::vec2 anchorMax = {0.5f, 0.5f}, glm::vec2 pivot = {0.5f, 0.5f},
                                   glm::vec2 position = {0.0f, 0.0f}, glm::vec2 size = {100.0f, 100.0f}) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        // With equal anchors this is the element's size. With anchors apart it is added to the
        // span between them, so anchors 0 to 1 with a zero size fill the parent.
        rt->sizeDelta = size;
        return rt;
    }
};

// Each side is checked on its own, so a failure shows which one is off. The tolerance absorbs
// rounding from canvas scaling.
inline void ExpectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

} // namespace engine
