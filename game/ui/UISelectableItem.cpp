/*
 * Keeps the look of an item in step with its state: a highlight that blinks on request, and a
 * highlight and backing image that stay on while the item is selected. The blink and the selection
 * share the highlight's alpha. Missing images are skipped, and the selected flag is set
 * regardless.
 */
#include "game/ui/UISelectableItem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/services/AudioHandler.h"

using namespace engine;

STEELWIND_COMPONENT(UISelectableItem);

namespace {

Tween FadeImage(const Handle<UIImage>& image, float alpha, float duration) {
    return Tweens::To([image] { return image ? image->color.a : 0.0f; },
                      [image](float a) {
                          if (image) image->color.a = a;
                      },
                      alpha, duration)
        .SetEase(Ease::Linear);
}

} // namespace

// Goes through the virtual overload, so a subclass that overrides only that one changes both.
void UISelectableItem::HighlightSlot() { HighlightSlot(true); }

void UISelectableItem::HighlightSlot(bool sound) {
    if (sound) AudioHandler::PlayClip("UI_shop_select_slot");
    // The sound is played before this check, so an item without a highlight image is still heard.
    if (!highlight) return;
    Tweens::Kill(highlight.get());
    Tweens::Sequence()
        .Append(FadeImage(highlight, 1.0f, highlightInTime))
        .Append(FadeImage(highlight, 0.0f, highlightOutTime))
        .SetTarget(highlight.get())
        .SetLink(*highlight);
}

void UISelectableItem::Select() {
    if (selectedBack) selectedBack->gameObject()->SetActive(true);
    selected = true;
    if (highlight) highlight->color = Color::White();
}

void UISelectableItem::Unselect() {
    if (highlight) {
        // A blink still running would write its own alpha over the transparent colour set next.
        Tweens::Kill(highlight.get());
        highlight->color = Color::White().WithAlpha(0.0f);
    }
    if (selectedBack) selectedBack->gameObject()->SetActive(false);
    selected = false;
}

void UISelectableItem::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("selected", selected);
    v.Field("clickSound", clickSound);
    v.Field("icon", icon);
    v.Field("background", background);
    v.Field("highlight", highlight);
    v.Field("selectedBack", selectedBack);
    v.Field("lockedImage", lockedImage);
    v.Field("itemNameText", itemNameText);
}
