#pragma once
#include <memory>
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UISelectableItem.h"

class UIShop;
class UIShopPage;
struct UIShopItem;

// One cell of a shop page: shows an item locked or owned, its video count or required level, and
// reports taps to the shop.
class UIShopSlot : public UISelectableItem {
public:
    static constexpr float unlockFadeTime = 0.25f;   // s, the icon and lock crossfade of a new item

    std::shared_ptr<UIShopItem> item;                // the shop's copy shown here; none for an unused slot
    engine::Handle<UIShopPage> page;
    engine::Handle<UIShop> shop;
    engine::Handle<engine::CanvasGroup> videoFlagGroup;       // the watched-videos badge
    engine::Handle<engine::Text> videosText;                  // "1/3"
    engine::Handle<engine::CanvasGroup> levelRequiredGroup;   // the required-level badge
    engine::Handle<engine::Text> levelRequiredText;           // "LVL12"
    bool isInteractive = true;                       // taps are taken

    // Activates the slot and shows `fill` in it, locked.
    void InitalizeSlot(std::shared_ptr<UIShopItem> fill);
    // The item is neither owned, nor video-only, nor progress-tied.
    bool IsAvailableToBuy() const;
    bool isAvailableToSelect() const { return true; }
    // For a video-only item: the unlocked icon under the lock and the "0/N" badge.
    void EnableVideoFlag();
    void SetWatchedVideosCount(int count);
    // Shows (for a progress-tied item) or hides the "LVL<n>" badge.
    void EnableLevelFlag(bool show);
    // Shows the item owned.
    void VizualizeUnlock();
    void HighlightSlot() override;
    using UISelectableItem::HighlightSlot;
    // Selects the slot; a second select of a selected slot leaves the shop when asked.
    void Select(bool exitOnDoubleSelect);
    void OnPointerDown(const engine::PointerEventData& data) override;

    void Fields(engine::FieldVisitor& v) override;
};
