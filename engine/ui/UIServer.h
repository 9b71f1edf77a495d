#pragma once
#include <vector>
#include <glm/vec2.hpp>
#include "engine/render/RenderServer.h"

namespace engine {

class Canvas;
class DrawList2D;
class GameObject;
class Graphic;

// A graphic the pointer hits.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
};

// Runs the UI of every root canvas: the layout pass, the pointer raycast and the drawing, by one
// walk of each canvas's active tree in sibling order (later siblings draw over earlier ones and are
// hit first). Hooks the frame loop: pointer events in the input phase, right after Input::Update;
// drawing in the render phase, into the render server's overlay, before the render server draws.
class UIServer {
public:
    static constexpr int kInputHookOrder = 100;  // Input::Update runs at a lower order
    static constexpr int kRenderHookOrder = RenderServer::kRenderHookOrder - 10;

    // Canvases join while enabled and active.
    static void Add(Canvas* canvas);
    static void Forget(Canvas* canvas);
    // The root canvases in drawing order (ascending sortingOrder).
    static std::vector<Canvas*> RootCanvases();

    // Applies size fitters and layout groups.
    static void UpdateLayout();
    // Lays out and draws every root canvas into the list.
    static void BuildDrawList(DrawList2D& list);
    // The raycast targets under a screen point in canvas groups that block raycasts (and inside
    // the masks above them), topmost first.
    static void Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& results);

    // The render-phase step: fills the render server's overlay when a device draws it.
    static void Render();
};

} // namespace engine
