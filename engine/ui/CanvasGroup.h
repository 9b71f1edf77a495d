#pragma once
#include "engine/core/Component.h"

namespace engine {

// A fading group: multiplies the alpha of everything below it and switches the interaction and
// the pointer hits of its elements together (a screen fades in with it, a hidden screen lets
// touches through with blocksRaycasts off).
class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;             // 0..1, multiplies the children's alpha and that of groups above
    bool interactable = true;       // false: selectables below ignore the pointer (still hit)
    bool blocksRaycasts = true;     // false: elements below are not hit by the pointer
    bool ignoreParentGroups = false; // true: groups above this one have no effect below it

    // Whether the groups on the object and above it let elements be hit, be interacted with, and
    // how much they fade them.
    static bool AllowsInteraction(const GameObject* gameObject);
    static bool AllowsRaycasts(const GameObject* gameObject);
    static float CombinedAlpha(const GameObject* gameObject);

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine
