#pragma once
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Camera;

// Shows a camera's view at this point of the UI's drawing order: 3D previews (a skin on the "UI"
// layer) between the panels drawn before it and those drawn after. The camera is switched to
// render in the overlay only. The render server draws the view over the whole frame, so the
// camera should clear depth only and cull to the preview's layer; the element's rectangle is
// where the preview is meant to appear (screenRect of its RectTransform).
class UIViewport final : public Graphic {
public:
    Handle<Camera> camera;

    void Draw(UIDrawContext& context) override;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;

    UIViewport() { raycastTarget = false; }
};

} // namespace engine
