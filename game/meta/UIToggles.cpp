/*
 * Switches a tab group by resetting all looks and then turning on the chosen one. Awake wires the
 * clicks, Start selects tab 0 and sets the badges moving, and both kinds of selection go through
 * SwitchToggle, which reports to OnSwitch.
 */
#include "game/meta/UIToggles.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

using namespace engine;

STEELWIND_COMPONENT(UIToggles);

void UIToggles::Awake() {
    // Each click handler keeps its own index and a handle, tested in case this component is gone
    // before the button.
    Handle<UIToggles> self(this);
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (tabButtons[i]) tabButtons[i]->onClick += [self, i] {
            if (self) self->SwitchToggle(static_cast<int>(i));
        };
}

void UIToggles::Start() {
    // Raises OnSwitch(0) as well, so a listener must subscribe before Start to hear the first
    // selection.
    SwitchToggle(0);
    for (const auto& badge : togglesNotifications) {
        if (!badge) continue;
        Handle<RectTransform> target = badge;
        Tweens::To([target] { return target ? target->anchoredPosition.y : 0.0f; },
                   [target](float y) {
                       if (target) target->anchoredPosition.y = y;
                   },
                   badgeRise, badgeBobTime)
            .SetLoops(-1, LoopType::Yoyo)
            .SetTarget(badge.get())
            .SetLink(*badge);
        DOScale(badge->transform(), badgeScale, badgeBobTime).SetLoops(-1, LoopType::Yoyo).SetLink(*badge);
    }
}

void UIToggles::SwitchToggle(int index) {
    current = index;
    // Everything returns to the plain look first, so an index outside the lists leaves no tab
    // selected; `current` and OnSwitch still carry that index.
    for (const auto& look : activeToggle)
        if (look) look->SetActive(false);
    for (const auto& look : notActiveToggle)
        if (look) look->SetActive(true);
    const auto tab = static_cast<size_t>(index);
    if (index >= 0 && tab < activeToggle.size() && activeToggle[tab]) activeToggle[tab]->SetActive(true);
    if (index >= 0 && tab < notActiveToggle.size() && notActiveToggle[tab]) notActiveToggle[tab]->SetActive(false);
    // Raised last, so listeners find `current` and the looks already updated.
    OnSwitch(index);
}

void UIToggles::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("activeToggle", activeToggle);
    v.Field("notActiveToggle", notActiveToggle);
    v.Field("tabButtons", tabButtons);
    v.Field("togglesNotifications", togglesNotifications);
    v.Field("current", current);
}
