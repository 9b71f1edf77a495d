/*
 * Titles a shop tab, wires its click and swaps its two looks; the button is hidden while its tab
 * is current, so an open category cannot be pressed again.
 */
#include "game/meta/UIShopTab.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

using namespace engine;

STEELWIND_COMPONENT(UIShopTab);

void UIShopTab::LoadTab(const std::string& title, std::function<void()> buttonEvent) {
    for (const auto& label : tabTitles)
        if (label) label->text = title;
    if (!button) return;
    // Loading a tab again would otherwise leave the previous category's handler firing too.
    button->onClick.RemoveAllListeners();
    button->onClick += std::move(buttonEvent);
}

void UIShopTab::SetTab(bool enabled) {
    if (activeTab) activeTab->SetActive(enabled);
    if (button) button->gameObject()->SetActive(!enabled);
}

void UIShopTab::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("activeTab", activeTab);
    v.Field("button", button);
    v.Field("tabTitles", tabTitles);
}
