// The shop while it is shown: category display, the 3D preview, the buttons and paging.
#include <cmath>
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/physics/LayerMask.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopPage.h"
#include "game/meta/UIShopSlot.h"
#include "game/meta/UIShopTab.h"
#include "game/services/AudioHandler.h"
#include "game/services/Taptic.h"
#include "game/session/ICurrency.h"
#include "game/ui/UIPerfectButton.h"

using namespace engine;

namespace {

constexpr float kButtonsHideTime = 0.3f;    // s, the buy buttons fading out
constexpr float kFadeTime = 0.35f;          // s, the buy buttons, the locked note and the custom button fading in
constexpr float kPreviewScale = 300.0f;     // the preview's scale in its holder, times the item's previewScale
const glm::vec3 kPreviewEuler{-90.0f, 0.0f, 180.0f};
const glm::vec3 kHolderEuler{-20.0f, 20.0f, 0.0f};
constexpr float kPreviewTurn = 10.0f;       // degrees about the vertical axis, each way
constexpr float kPreviewTurnTime = 2.0f;    // s
constexpr float kPreviewRise = 0.15f;       // units, each way
constexpr float kPreviewRiseTime = 1.0f;    // s
constexpr float kMarkerScale = 1.2f;
constexpr float kMarkerPulseTime = 0.4f;    // s each way

void SetLayerRecursively(GameObject* go, int layer) {
    go->layer = layer;
    Transform* t = go->transform();
    for (size_t i = 0; i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i)->gameObject(), layer);
}

// Stops a call-to-action's animation but leaves it (or makes it) interactive.
void StopKeepingInteractive(UIPerfectButton* perfect) {
    if (!perfect) return;
    perfect->StopAnimation(false);
    if (perfect->button) perfect->button->interactable = true;
}

void SetButtonInteractable(UIPerfectButton* perfect, bool interactable) {
    if (perfect && perfect->button) perfect->button->interactable = interactable;
}

// Looks for the group on the object itself first, then on its inner button. Null means neither has
// one, and callers then skip the fade.
CanvasGroup* GroupOf(UIPerfectButton* perfect) {
    if (!perfect) return nullptr;
    if (auto* group = perfect->GetComponent<CanvasGroup>()) return group;
    return perfect->button ? perfect->button->GetComponent<CanvasGroup>() : nullptr;
}

} // namespace

// ---- category display ----

void UIShop::ChangeCategory(int categoryIndex) {
    // The methods called below index `categories` with currentCategory and make no check of their
    // own, so this guard is what keeps them in range. A refused call leaves the display as it was.
    if (isRunning || categoryIndex < 0 || categoryIndex >= static_cast<int>(categories.size())) return;
    // Set before the calls below because they read it. UpdateButtons has to follow
    // EnableCatergoryPages, which resets currentPage to 0; otherwise the buttons would be chosen
    // by the page number of the category just left.
    currentCategory = categoryIndex;
    LoadToggles();
    ChangeTab();
    EnableCatergoryPages();
    UpdateButtons();
    if (shopButtonMarker && shopButtonMarker->gameObject()->activeSelf()) EnableShopButtonMarker(false);
}

void UIShop::LoadToggles() {
    const size_t pages = categories[static_cast<size_t>(currentCategory)].pages.size();
    for (size_t i = 0; i < toggles.size(); ++i) {
        Toggle* dot = toggles[i].get();
        if (!dot) continue;
        // A single page needs no dots: with 5 dots, a category of 3 pages shows the first three
        // and a category of 1 page shows none.
        dot->gameObject()->SetActive(pages >= 2 && i < pages);
        // The first dot matches the page EnableCatergoryPages rewinds to. Setting it without
        // notifying keeps the toggles' own listeners out of this.
        dot->SetIsOnWithoutNotify(i == 0);
    }
}

void UIShop::ChangeTab() {
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]) tabs[i]->SetTab(static_cast<int>(i) == currentCategory);
    AudioHandler::PlayClip("UI_shop_category");
    Taptic::Light();
}

void UIShop::EnableCatergoryPages() {
    if (!pagesRect) return;
    Transform* parent = pagesRect->transform();
    // Everything under pagesRect goes off first, so pages of the previous category cannot remain
    // visible. Pages of the current category that were already on are switched off and on again,
    // which reruns UIShopPage::OnEnable and its pop-in.
    for (size_t i = 0; i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(false);
    for (const ShopPage& page : categories[static_cast<size_t>(currentCategory)].pages)
        if (page.pageUI) page.pageUI->gameObject()->SetActive(true);
    currentPage = 0;
    // A swipe still sliding would overwrite the x set on the next line and carry the new category
    // to the old target.
    Tweens::Kill(pagesRect.get());
    pagesRect->anchoredPosition.x = 0.0f;
}

// ---- preview ----

void UIShop::Previews(UIShopSlot* slot) {
    // Nothing is torn down before this test, so a slot without a skin prefab leaves the preview
    // already on show in place.
    if (!slot || !slot->item || !slot->item->skinPrefab) return;
    if (activePreview) Destroy(activePreview.get());
    currentPreviewSlot = slot;
    GameObject* preview = slot->item->InstantiatePreview();
    activePreview = preview;
    if (!preview) return;
    PlaceInPreviewHolder(preview, previewHolder.get());
    // Scaled after the parenting, so the value is local to the holder: an item with previewScale
    // 0.5 ends at 150.
    preview->transform()->SetLocalScale(glm::vec3(kPreviewScale * slot->item->previewScale));
}

void UIShop::PlaceInPreviewHolder(GameObject* preview, Transform* holder) {
    Transform* t = preview->transform();
    // The parent is set first, so the position and angles that follow are measured in the holder's
    // space and replace whatever the prefab carried.
    if (holder) t->SetParent(holder, false);
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalEulerAngles(kPreviewEuler);
    // Looked up once, on the first call, and reused for later previews.
    static const int uiLayer = LayerMask::NameToLayer("UI");
    SetLayerRecursively(preview, uiLayer);
}

void UIShop::RunPreviewAnimation() { AnimatePreviewHolder(previewHolder.get()); }

void UIShop::AnimatePreviewHolder(Transform* holder) {
    if (!holder) return;
    // Makes the method repeatable: without it each call would stack another pair of endless tweens
    // on the holder.
    Tweens::Kill(holder);
    holder->SetLocalEulerAngles(kHolderEuler);
    // Relative to the angles just set, so the holder swings about y from 20 to 30 degrees and
    // back, without end. Resetting the angles first keeps that range the same on every restart.
    DOLocalRotate(holder, glm::vec3(0.0f, kPreviewTurn, 0.0f), kPreviewTurnTime)
        .SetRelative()
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true)
        .SetLink(*holder);
    DOLocalMoveY(holder, kPreviewRise, kPreviewRiseTime)
        .SetRelative()
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true)
        .SetLink(*holder);
}

// ---- buttons ----

void UIShop::UpdateButtons() {
    const ShopCategory* category = GetActualCategory();
    if (!category || category->pages.empty()) return;
    // When the custom button is up, this runs a complete nested UpdateButtons before returning
    // here. The steps below must therefore give the same result when run twice in a row.
    HideCustomButton();
    UnselectCurrentVideoPreview();
    const ShopPage* page = GetActualPage();
    if (!page) return;
    // A Hidden page shows the locked note in place of the buttons, and returns before any price or
    // wallet is looked at.
    if (page->buttonsType == ButtonsType::Hidden) {
        if (buyButton) buyButton->StopAnimation(true);
        HideButtons(true);
        if (lockedText && lockedText->alpha < 1.0f) FadeLockedText(1.0f);
        return;
    }
    if (watchADButton) watchADButton->gameObject()->SetActive(page->buttonsType == ButtonsType::FreeMoneysAD);
    if (videoSkinButton) videoSkinButton->gameObject()->SetActive(page->buttonsType == ButtonsType::FreeSkinAD);
    if (lockedText && lockedText->alpha > 0.0f) FadeLockedText(0.0f);

    bool buyable = false;
    // One slot that can still be bought is enough. A page with five owned skins and one locked one
    // keeps the buttons, while a page holding only owned, video or level slots hides them.
    for (const UIShopSlot* slot : GetPageSlots(currentCategory, currentPage)) buyable = buyable || slot->IsAvailableToBuy();
    if (buyable) {
        if (priceText) priceText->text = std::to_string(page->GetActualPrice());
        HideButtons(false);
    } else {
        HideButtons(true);
    }

    const ICurrency* coins = wallet();
    // A missing wallet counts as 0 coins, so any positive price is then out of reach.
    const int held = coins ? coins->GetMoneys(false, MoneyType::MainCurrency) : 0;
    // Only the affordable course is animated. At a price of 500, holding 499 animates the ad
    // buttons, while holding exactly 500 animates the buy button and leaves the ad buttons still
    // but usable.
    if (held < page->GetActualPrice()) {
        if (buyButton) buyButton->StopAnimation(true);
        if (watchADButton) watchADButton->PlayAnimation(true);
        if (videoSkinButton) videoSkinButton->PlayAnimation(true);
    } else {
        if (buyButton) buyButton->PlayAnimation(true);
        StopKeepingInteractive(watchADButton.get());
        StopKeepingInteractive(videoSkinButton.get());
    }
}

void UIShop::HideButtons(bool hide) {
    if (!buttonGroup) return;
    if (hide) {
        // The alpha tests avoid starting a fade towards a value already reached. Input is switched
        // at once and not at the end of the fade, so a group that is fading out no longer takes
        // taps.
        if (buttonGroup->alpha > 0.0f) FadeGroup(buttonGroup.get(), 0.0f, kButtonsHideTime);
        buttonGroup->interactable = false;
        buttonGroup->blocksRaycasts = false;
        return;
    }
    const ShopPage* page = GetActualPage();
    // A request to show is refused on a Hidden page whoever makes it, so callers need not check
    // the page type themselves.
    if (page && page->buttonsType == ButtonsType::Hidden) return;
    if (buttonGroup->alpha < 1.0f) FadeGroup(buttonGroup.get(), 1.0f, kFadeTime);
    buttonGroup->interactable = true;
    buttonGroup->blocksRaycasts = true;
}

void UIShop::SetInteractive(bool interactive) {
    if (!interactive) {
        // Call-to-action animations are stopped only when locking. When unlocking, UpdateButtons
        // below decides which of them should play again.
        for (UIPerfectButton* perfect : {buyButton.get(), watchADButton.get(), videoSkinButton.get()})
            if (perfect) perfect->StopAnimation(true);
    }
    for (const auto& tab : tabs)
        if (tab && tab->button) tab->button->interactable = interactive;
    for (UIShopSlot* slot : GetAllSlots(true)) slot->isInteractive = interactive;
    SetButtonInteractable(customEventButton.get(), interactive);
    // Skipped while locking, since it could restart the animations stopped above. When unlocking
    // it also takes down a custom button that is still shown, because UpdateButtons begins with
    // HideCustomButton.
    if (interactive) UpdateButtons();
    if (exitButton) exitButton->interactable = interactive;
    if (scroll) scroll->horizontal = interactive;
    isInteractable = interactive;
}

void UIShop::RequestCustomButton(std::function<void()> onClick) {
    UIPerfectButton* custom = customEventButton.get();
    // Without a custom button in the scene the request is dropped: `onClick` is not kept and the
    // buy buttons stay as they are.
    if (!custom) return;
    // The pop-in runs only when the button was hidden. A request made while it is already up just
    // replaces what a click does.
    if (!custom->gameObject()->activeSelf()) {
        custom->gameObject()->SetActive(true);
        // HideCustomButton fades this group towards 0, so a leftover fade is stopped and full
        // alpha restored; otherwise the button could grow in while staying invisible.
        if (CanvasGroup* group = GroupOf(custom)) {
            Tweens::Kill(group);
            group->alpha = 1.0f;
        }
        Transform* t = custom->transform();
        Tweens::Kill(t);
        t->SetLocalScale(glm::vec3(0.0f));
        // The completion callback runs 0.35 s later, when the button may already be destroyed, so
        // it holds a handle and tests it.
        Handle<UIPerfectButton> self(custom);
        DOScale(t, 1.0f, kFadeTime).SetEase(Ease::OutBack).SetUpdate(true).SetLink(*custom).OnComplete([self] {
            if (self) self->PlayAnimation(true);
        });
    }
    if (custom->button) {
        // Requests replace one another. Without the removal, one click would run the callbacks of
        // earlier requests too.
        custom->button->onClick.RemoveAllListeners();
        custom->button->onClick += std::move(onClick);
    }
    HideButtons(true);
    if (lockedText) FadeLockedText(0.0f);
}

// Only a shown button is hidden, which also keeps the buttons' refresh from calling back here.
void UIShop::HideCustomButton() {
    UIPerfectButton* custom = customEventButton.get();
    if (!custom || !custom->gameObject()->activeSelf()) return;
    if (CanvasGroup* group = GroupOf(custom)) FadeGroup(group, 0.0f, kFadeTime);
    Tweens::Kill(custom->transform());
    custom->StopAnimation(true);
    // Must come before UpdateButtons below: were the button still active there, the two methods
    // would call each other without end.
    custom->gameObject()->SetActive(false);
    if (custom->button) custom->button->onClick.RemoveAllListeners();
    const ShopPage* page = GetActualPage();
    // RequestCustomButton faded the locked note out, so a Hidden page gets it back here.
    if (lockedText && page && page->buttonsType == ButtonsType::Hidden) FadeLockedText(1.0f);
    UpdateButtons();
}

void UIShop::EnableShopButtonMarker(bool active) {
    if (!shopButtonMarker) return;
    Transform* marker = shopButtonMarker->transform();
    // The old pulse is stopped before the scale is reset, or it would overwrite the reset.
    // Starting from exactly 1 makes each pulse swing between 1 and 1.2, wherever the previous one
    // was cut off.
    markerPulse.Kill();
    marker->SetLocalScale(glm::vec3(1.0f));
    shopButtonMarker->gameObject()->SetActive(active);
    if (!active) return;
    markerPulse = DOScale(marker, kMarkerScale, kMarkerPulseTime)
                      .SetEase(Ease::InOutSine)
                      .SetLoops(-1, LoopType::Yoyo)
                      .SetUpdate(true)
                      .SetLink(*shopButtonMarker);
}

void UIShop::FadeLockedText(float alpha) { FadeGroup(lockedText.get(), alpha, kFadeTime); }

// ---- paging ----

float UIShop::PagesX() const { return pagesRect ? pagesRect->anchoredPosition.x : 0.0f; }

// Finds the slide started by SwipePage, which names pagesRect as its tween target. The drag
// handlers use it to ignore fingers until the slide ends.
bool UIShop::PagesMoving() const { return pagesRect && Tweens::IsTweening(pagesRect.get()); }

void UIShop::OnFingerStartDrag() {
    // Gives OnFingerDrag its first position to compare with.
    if (isInteractable) xTemp = PagesX();
}

void UIShop::OnFingerDrag() {
    if (isRunning || PagesMoving()) return;
    const float x = PagesX();
    // Measured since the previous drag event, not since the finger went down, because xTemp moves
    // along at the end of every call. The threshold therefore reacts to how fast the finger moves,
    // not how far it has gone.
    const float d = xTemp - x;
    const int pages = static_cast<int>(categories[static_cast<size_t>(currentCategory)].pages.size());
    // Cleared on every event, so only the last one before the release counts: a quick flick that
    // slows to a stop ends as no swipe.
    swipe = -1;
    // Pages advance as x falls. On page 1 of 3 with a threshold of 30, going from x = 0 to x = -40
    // gives d = 40 and requests page 2. On the last page the same move requests nothing.
    if (d > swipeThreshold && currentPage < pages - 1) swipe = currentPage + 1;
    else if (d < -swipeThreshold && currentPage > 0) swipe = currentPage - 1;
    xTemp = x;
}

void UIShop::OnFingerRelease() {
    if (isRunning || !isInteractable || PagesMoving()) return;
    if (swipe != -1) {
        SwipePage(swipe);
        return;
    }
    // Leftover scroll momentum would pull against the snap tween that SwipePage starts.
    if (scroll) scroll->StopMovement();
    const auto& pages = categories[static_cast<size_t>(currentCategory)].pages;
    const float x = PagesX();
    int nearest = 0;
    // Any real distance beats infinity, so the first page with a UI is taken and later ones must
    // be strictly nearer. With pages at 0, -1000 and -2000 and x = -600, the distances are 600,
    // 400 and 1400, and page 1 wins. If no page has a UI, page 0 is used.
    float best = INFINITY;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!pages[i].pageUI) continue;
        const float distance = std::fabs(pages[i].pageUI->pagePosition - x);
        if (distance < best) {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    SwipePage(nearest);
}

void UIShop::SwipePage(int pageID) {
    if (!isInteractable) return;
    const auto& pages = categories[static_cast<size_t>(currentCategory)].pages;
    if (pageID < 0 || pageID >= static_cast<int>(pages.size())) return;
    // The dots change only when the target page has one; past the end of the dots they keep their
    // last state.
    if (pageID < static_cast<int>(toggles.size()) && toggles[static_cast<size_t>(pageID)]) {
        for (const auto& dot : toggles)
            if (dot) dot->SetIsOnWithoutNotify(false);
        toggles[static_cast<size_t>(pageID)]->SetIsOnWithoutNotify(true);
    }
    if (pagesRect && pages[static_cast<size_t>(pageID)].pageUI) {
        // The tween callbacks capture this copy of the handle and not the shop, and test it on
        // each step because the rect may be gone by then.
        Handle<RectTransform> rect = pagesRect;
        Tweens::Kill(rect.get());
        // Naming the rect as target is what lets PagesMoving see this slide and
        // EnableCatergoryPages stop it; a getter and setter alone would not tie the tween to the
        // rect.
        Tweens::To([rect] { return rect ? rect->anchoredPosition.x : 0.0f; },
                   [rect](float x) {
                       if (rect) rect->anchoredPosition.x = x;
                   },
                   pages[static_cast<size_t>(pageID)].pageUI->pagePosition, swipeTime)
            .SetUpdate(true)
            .SetTarget(rect.get())
            .SetLink(*rect);
    }
    // Changed as the slide begins, not when it ends, and before UpdateButtons, which picks the
    // price and buttons by this page.
    currentPage = pageID;
    UpdateButtons();
    // Forgets the handled request, so a later release without a flick snaps to the nearest page
    // and does not repeat this swipe.
    swipe = -1;
}
