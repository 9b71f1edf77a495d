/*
 * Moves a shop cell from its locked look to its owned one and turns presses into calls on the
 * shop. InitalizeSlot comes first: it stores the item, links it back to the slot and lays the
 * video or level badge over the locked look. The item's flags then steer the rest, deciding which
 * badge applies, whether coins can buy it and what a press does. Apart from InitalizeSlot, the
 * methods that read the item tolerate an empty slot.
 */
#include "game/meta/UIShopSlot.h"

#include <string>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopItem.h"

using namespace engine;

STEELWIND_COMPONENT(UIShopSlot);

namespace {

// Animates alpha only, so the image's tint is kept. The handle is tested on each step because the
// image may be destroyed during the fade.
Tween FadeImage(UIImage* image, float alpha, float duration) {
    Handle<UIImage> target(image);
    return Tweens::To([target] { return target ? target->color.a : 0.0f; },
                      [target](float a) {
                          if (target) target->color.a = a;
                      },
                      alpha, duration)
        .SetUpdate(true)
        .SetTarget(image)
        .SetLink(*image);
}

void ShowGroup(CanvasGroup* group, bool show) {
    if (!group) return;
    group->gameObject()->SetActive(show);
    group->alpha = show ? 1.0f : 0.0f;
}

} // namespace

void UIShopSlot::InitalizeSlot(std::shared_ptr<UIShopItem> fill) {
    gameObject()->SetActive(true);
    item = std::move(fill);
    // `fill` must not be null: it is used here without a test. This link lets code holding the
    // item reach the slot that shows it.
    item->usedSlot = this;
    if (icon) {
        icon->transform()->SetLocalScale(glm::vec3(item->iconScale));
        icon->transform()->SetLocalEulerAngles(item->iconRotation);
        icon->color = Color::White();
        icon->sprite = item->lockedIcon;
    }
    // Runs after the icon setup because EnableVideoFlag replaces the locked sprite set above with
    // the unlocked one.
    if (item->onlyForVideo) EnableVideoFlag();
    if (item->onlyForPassedLevel) EnableLevelFlag(true);
}

bool UIShopSlot::IsAvailableToBuy() const {
    return item && !item->unlocked && !item->onlyForVideo && !item->onlyForPassedLevel;
}

void UIShopSlot::EnableVideoFlag() {
    if (!item || !item->onlyForVideo) return;
    if (icon) icon->sprite = item->unlockedIcon;
    if (lockedImage) lockedImage->gameObject()->SetActive(true);
    ShowGroup(videoFlagGroup.get(), true);
    // Starts at zero whatever item->videosWatched holds; progress made earlier appears once
    // SetWatchedVideosCount is called.
    if (videosText) videosText->text = "0/" + std::to_string(item->requiredWatchedVideos);
}

void UIShopSlot::SetWatchedVideosCount(int count) {
    if (!item) return;
    item->videosWatched = count;
    if (videosText) videosText->text = std::to_string(count) + "/" + std::to_string(item->requiredWatchedVideos);
}

void UIShopSlot::EnableLevelFlag(bool show) {
    if (!show) {
        ShowGroup(levelRequiredGroup.get(), false);
        return;
    }
    if (!item || !item->onlyForPassedLevel) return;
    ShowGroup(levelRequiredGroup.get(), true);
    if (levelRequiredText) levelRequiredText->text = "LVL" + std::to_string(item->requiredLevelToPass);
}

void UIShopSlot::VizualizeUnlock() {
    if (!item) return;
    if (icon) {
        icon->sprite = item->unlockedIcon;
        FadeImage(icon.get(), 1.0f, unlockFadeTime);
    }
    // The lock only turns transparent; its object stays active.
    if (lockedImage) FadeImage(lockedImage.get(), 0.0f, unlockFadeTime);
    if (item->onlyForPassedLevel) EnableLevelFlag(false);
    if (item->onlyForVideo) ShowGroup(videoFlagGroup.get(), false);
}

void UIShopSlot::HighlightSlot() { UISelectableItem::HighlightSlot(true); }

void UIShopSlot::Select(bool exitOnDoubleSelect) {
    // Tested before the base Select, so it sees the state left by the previous selection and a
    // first select never exits.
    if (selected && exitOnDoubleSelect && shop) shop->ExitShop();
    UISelectableItem::Select();
}

void UIShopSlot::OnPointerDown(const PointerEventData&) {
    if (!isInteractive || !item || !shop) return;
    // Owned items are selected and locked video items open their preview. Other locked items,
    // whether for coins or tied to a level, ignore the press.
    if (item->unlocked) shop->SelectItem(item->name);
    else if (item->onlyForVideo) shop->VideoPreviewSelect(this);
}

void UIShopSlot::Fields(FieldVisitor& v) {
    UISelectableItem::Fields(v);
    v.Field("page", page);
    v.Field("shop", shop);
    v.Field("videoFlagGroup", videoFlagGroup);
    v.Field("videosText", videosText);
    v.Field("levelRequiredGroup", levelRequiredGroup);
    v.Field("levelRequiredText", levelRequiredText);
    v.Field("isInteractive", isInteractive);
}
