/*
 * Joins the parts of its object's RectTransform on waking and leaves them when destroyed, because
 * LayoutUtility looks there for the overrides; a stored 0 counts as set.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

STEELWIND_COMPONENT(LayoutElement);

void LayoutElement::Awake() { RectTransform::AttachPart(this); }

void LayoutElement::OnDestroy() { RectTransform::DetachPart(this); }

void LayoutElement::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("ignoreLayout", ignoreLayout);
    v.Field("minWidth", minWidth);
    v.Field("minHeight", minHeight);
    v.Field("preferredWidth", preferredWidth);
    v.Field("preferredHeight", preferredHeight);
    v.Field("flexibleWidth", flexibleWidth);
    v.Field("flexibleHeight", flexibleHeight);
}

} // namespace engine
