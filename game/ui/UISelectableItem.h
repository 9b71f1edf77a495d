#pragma once
#include <string>
#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

// The base of items in a row that can be highlighted and selected: the shop's slots, the booster
// offer's items, the items the random-pick animation walks over.
class UISelectableItem : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    static constexpr float highlightInTime = 0.1f;    // s to full highlight
    static constexpr float highlightOutTime = 0.4f;   // s back to none

    bool selected = false;
    std::string clickSound;   // held for the items that play it
    engine::Handle<engine::UIImage> icon;
    engine::Handle<engine::UIImage> background;
    engine::Handle<engine::UIImage> highlight;      // blinks on HighlightSlot, opaque while selected
    engine::Handle<engine::UIImage> selectedBack;   // shown while selected
    engine::Handle<engine::UIImage> lockedImage;
    engine::Handle<engine::Text> itemNameText;

    // Blinks the highlight (with the selection sound).
    virtual void HighlightSlot();
    // Blinks the highlight, with the sound only when `sound`. A blink under way restarts from
    // the highlight's current alpha.
    virtual void HighlightSlot(bool sound);
    virtual void Select();
    virtual void Unselect();
    void OnPointerDown(const engine::PointerEventData&) override {}

    void Fields(engine::FieldVisitor& v) override;
};
