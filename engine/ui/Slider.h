#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue shown by a fill (its anchors span the part of its parent
// up to the value) and a handle (anchored at the value). The pointer sets the value where it
// presses and drags, over the handle's parent (or the fill's). Progress bars are sliders with
// interactable off.
class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction : uint8_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;   // the value snaps to integers
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamps (and rounds) the value; listeners hear of a change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    float Clamped(float value) const;
    void UpdateVisuals();
    void SetFromPointer(glm::vec2 screenPoint);
    int Axis() const { return direction == Direction::BottomToTop || direction == Direction::TopToBottom ? 1 : 0; }
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    float value_ = 0.0f;
};

} // namespace engine
