#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

// A small group of mutually exclusive tab buttons: the selected tab shows its selected look, the
// others their plain one. Badges over the tabs bob to draw the eye.
class UIToggles : public engine::Behaviour {
public:
    static constexpr float badgeRise = 5.0f;       // units the badges rise
    static constexpr float badgeScale = 1.1f;
    static constexpr float badgeBobTime = 0.3f;    // s each way

    std::vector<engine::Handle<engine::GameObject>> activeToggle;      // each tab's look when selected
    std::vector<engine::Handle<engine::GameObject>> notActiveToggle;   // each tab's look when not
    std::vector<engine::Handle<engine::Button>> tabButtons;            // a click selects its tab
    std::vector<engine::Handle<engine::RectTransform>> togglesNotifications;   // the badges
    int current = 0;                     // the selected tab
    engine::Event<int> OnSwitch;         // the tab just selected

    void Awake() override;
    void Start() override;

    void SwitchToggle(int index);

    void Fields(engine::FieldVisitor& v) override;
};
