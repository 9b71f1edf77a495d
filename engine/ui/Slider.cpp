/*
 * Holds a number within a range, keeps a fill and a handle anchored to it, and lets the pointer
 * set it. A pointer position becomes a fraction along the parent of the handle or fill, then a
 * value through SetNormalizedValue. That path and the public setters end in Set, which clamps,
 * moves the visuals and notifies in that order, so listeners see the new state.
 */
#include "engine/ui/Slider.h"

#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

STEELWIND_COMPONENT(Slider);

void Slider::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v.Field("fillRect", fillRect);
    v.Field("handleRect", handleRect);
    v.Field("direction", direction, Direction::LeftToRight, Direction::TopToBottom);
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
    v.Field("wholeNumbers", wholeNumbers);
    v.Field("value", value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Written directly, because Set returns early on an unchanged value and the anchors must be
    // placed here in any case. Listeners are not told.
    value_ = Clamped(value_);
    UpdateVisuals();
}

float Slider::Clamped(float value) const {
    // Ordering the limits lets the range run backwards: from minValue 10 to maxValue 0, a fraction
    // of 0.25 gives 7.5.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN and both infinities become the lower end.
    if (!std::isfinite(value)) value = lo;
    value = Mathf::Clamp(value, lo, hi);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
    const float clamped = Clamped(value);
    if (clamped == value_) return;
    value_ = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const { return Mathf::InverseLerp(minValue, maxValue, value_); }

void Slider::SetNormalizedValue(float normalized) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(normalized))); }

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        fill->anchorMin[axis] = Reversed() ? 1.0f - n : 0.0f;
        fill->anchorMax[axis] = Reversed() ? 1.0f : n;
    }
    if (RectTransform* handle = handleRect.get()) handle->anchorMin[axis] = handle->anchorMax[axis] = Reversed() ? 1.0f - n : n;
}

void Slider::SetFromPointer(glm::vec2 screenPoint) {
    const RectTransform* handle = handleRect.get();
    const RectTransform* fill = fillRect.get();
    const RectTransform* area = handle ? handle->parentRectTransform() : fill ? fill->parentRectTransform() : nullptr;
    glm::vec2 local;
    if (!area || !area->ScreenPointToLocalPoint(screenPoint, local)) return;
    const Rect r = area->rect();
    const int axis = Axis();
    if (r.size()[axis] <= 0.0f) return;
    // In an area 200 wide starting at -100, a local x of -50 gives 0.25, or 0.75 when reversed.
    const float along = Mathf::Clamp01((local[axis] - r.min()[axis]) / r.size()[axis]);
    SetNormalizedValue(Reversed() ? 1.0f - along : along);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (isActiveAndEnabled() && IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (isActiveAndEnabled() && IsInteractable()) SetFromPointer(data.position);
}

} // namespace engine
