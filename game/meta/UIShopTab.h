#pragma once
#include <functional>
#include <string>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// A category tab of the shop: its active look while current, a button otherwise.
class UIShopTab : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> activeTab;   // shown while the tab is current
    engine::Handle<engine::Button> button;          // shown while it is not
    std::vector<engine::Handle<engine::Text>> tabTitles;   // both looks' titles

    // Titles the tab and makes its button call `buttonEvent` only.
    void LoadTab(const std::string& title, std::function<void()> buttonEvent);
    void SetTab(bool enabled);

    void Fields(engine::FieldVisitor& v) override;
};
