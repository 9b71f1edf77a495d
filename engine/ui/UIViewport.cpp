/*
 * Adds a camera's overlay view to the UI draw list when the element is drawn; a missing or
 * inactive camera adds nothing.
 */
#include "engine/ui/UIViewport.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIDrawContext.h"

namespace engine {

STEELWIND_COMPONENT(UIViewport);

void UIViewport::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("camera", camera);
}

void UIViewport::OnEnable() {
    if (Camera* c = camera.get()) c->renderInOverlay = true;
}

void UIViewport::Draw(UIDrawContext& context) {
    Camera* c = camera.get();
    if (!c || !c->isActiveAndEnabled()) return;
    // Repeated here because the camera may be assigned after OnEnable ran.
    c->renderInOverlay = true;
    context.list.AddView(c->id());
}

} // namespace engine
