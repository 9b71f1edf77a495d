/*
 * Gives UI elements their shared drawing path. Draw combines color, tint and the context's alpha,
 * has PopulateMesh fill the context's mesh, then submits it with mainTexture, so a subclass can
 * override only the part that differs.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"
#include "engine/ui/UIMesh.h"

namespace engine {

void Graphic::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

void Graphic::Awake() { RectTransform::AttachPart(this); }

void Graphic::OnDestroy() { RectTransform::DetachPart(this); }

RectTransform* Graphic::rectTransform() const { return RectTransform::Ensure(gameObject()); }

Color Graphic::FinalColor(float alpha) const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
}

void Graphic::Draw(UIDrawContext& context) {
    const Color c = FinalColor(context.alpha);
    // A fully transparent graphic adds nothing to the frame's list.
    if (c.a <= 0.0f) return;
    PopulateMesh(context.mesh, context.placement.rect, DynamicVertex::Pack(c));
    context.Submit(mainTexture());
}

void Graphic::PopulateMesh(UIMesh& mesh, const Rect& rect, uint32_t packedColor) const {
    mesh.AddQuad(rect, {0.0f, 0.0f}, {1.0f, 1.0f}, packedColor);
}

} // namespace engine
