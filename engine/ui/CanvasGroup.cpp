/*
 * Answers whether an object may be hit or interacted with, and how faded it is, by combining the
 * groups on it and its ancestors. Groups register with their RectTransform in Awake, and the
 * upward walk finds them there.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

STEELWIND_COMPONENT(CanvasGroup);

namespace {

// Calls visit on each enabled group from the object up, until a group ignores its parents.
template <class Visit> void ForEachGroupAbove(const GameObject* gameObject, Visit visit) {
    for (const Transform* t = gameObject->transform(); t; t = t->parent()) {
        const RectTransform* rect = RectTransform::Of(t->gameObject());
        const CanvasGroup* group = rect ? rect->parts().canvasGroup : nullptr;
        // A disabled group is skipped whole, so its ignoreParentGroups does not stop the walk
        // either.
        if (!group || !group->enabled()) continue;
        visit(*group);
        // Checked after the visit, so the group that cuts off its parents still counts itself.
        if (group->ignoreParentGroups) return;
    }
}

} // namespace

void CanvasGroup::Awake() { RectTransform::AttachPart(this); }

// Detached on destruction, not on disabling, hence the enabled check in the walk.
void CanvasGroup::OnDestroy() { RectTransform::DetachPart(this); }

void CanvasGroup::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
    v.Field("ignoreParentGroups", ignoreParentGroups);
}

bool CanvasGroup::AllowsInteraction(const GameObject* gameObject) {
    bool allowed = true;
    ForEachGroupAbove(gameObject, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* gameObject) {
    bool allowed = true;
    ForEachGroupAbove(gameObject, [&](const CanvasGroup& g) { allowed = allowed && g.blocksRaycasts; });
    return allowed;
}

float CanvasGroup::CombinedAlpha(const GameObject* gameObject) {
    float a = 1.0f;
    // Alphas 0.5 and 0.8 combine to 0.4; clamping first stops a group from brightening what
    // another fades.
    ForEachGroupAbove(gameObject, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

} // namespace engine
