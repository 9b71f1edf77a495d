/*
 * Builds the shop's pages and slots from its categories, then unlocks and selects skins through
 * purchases and rewarded videos. PreloadAllCategories comes first: it creates the slots, imports
 * stored unlocks and applies stored selections. Afterwards a purchase runs from Buy or a video
 * callback through BuyInstant to SelectItem, which notifies listeners, saves and updates the
 * preview. isRunning and SetInteractive hold input back while a roulette or video is under way.
 * Items are matched by name, so the names tie slots, categories and stored selections together.
 */
#include "game/meta/UIShop.h"

#include <algorithm>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/store/Prefs.h"
#include "game/meta/UIShopPage.h"
#include "game/meta/UIShopSlot.h"
#include "game/meta/UIShopTab.h"
#include "game/services/ADManager.h"
#include "game/services/EventsManager.h"
#include "game/session/ICurrency.h"
#include "game/services/Taptic.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"
#include "game/ui/UIEffects.h"
#include "game/ui/UIPerfectButton.h"

using namespace engine;

STEELWIND_COMPONENT(UIShop);

namespace {

// The roulette of a random purchase.
constexpr float kPickMaxDelay = 0.5f;      // s between the last highlights
constexpr float kPickTimePerItem = 0.5f;   // s of roulette per candidate
// Three candidates ask for 1.5 s; from four on this cap applies.
constexpr float kPickMaxDuration = 2.0f;   // s at most

} // namespace

// ---- records ----

int UIShop::ShopPage::GetActualPrice() const {
    // A page without a price list costs nothing.
    if (price.empty()) return 0;
    const int last = static_cast<int>(price.size()) - 1;
    // currentPriceID grows with each paid purchase and may pass the end of the list, so the last
    // price repeats: {100, 200, 300} with ID 5 gives 300.
    return price[static_cast<size_t>(std::clamp(currentPriceID, 0, last))];
}

void UIShop::ShopPage::Fields(FieldVisitor& v) {
    v.Field("items", items);
    v.Field("price", price, 0, maxPrice);
    v.Field("currentPriceID", currentPriceID, 0, maxPrice);
    v.Field("pageName", pageName);
    v.Field("pageFlag", pageFlag);
    v.Field("pageColor", pageColor);
    v.Field("buttonsType", buttonsType, ButtonsType::FreeSkinAD, ButtonsType::Hidden);
}

void UIShop::ShopCategory::Fields(FieldVisitor& v) {
    v.Field("pages", pages);
    v.Field("selectedItem", selectedItem);
    v.Field("categoryName", categoryName);
}

// ---- life cycle ----

void UIShop::Awake() {
    // The handlers capture a handle and test it, so an event that arrives after the shop is gone
    // does nothing.
    Handle<UIShop> self(this);
    if (exitButton) exitButton->onClick += [self] {
        if (self) self->ExitShop();
    };
    if (scroll) {
        scroll->onBeginDrag += [self](const PointerEventData&) {
            if (self) self->OnFingerStartDrag();
        };
        scroll->onDrag += [self](const PointerEventData&) {
            if (self) self->OnFingerDrag();
        };
        scroll->onEndDrag += [self](const PointerEventData&) {
            if (self) self->OnFingerRelease();
        };
    }
    auto bind = [self](const Handle<UIPerfectButton>& perfect, std::function<void(UIShop&)> action) {
        Button* button = perfect ? perfect->button.get() : nullptr;
        // When the wrapper has no button of its own wired, one is looked for among its children;
        // if none is found, the action stays unbound.
        if (!button && perfect) button = perfect->GetComponentInChildren<Button>(true);
        if (button) button->onClick += [self, action] {
            if (self) action(*self);
        };
    };
    bind(buyButton, [](UIShop& shop) { shop.Buy(true); });
    bind(watchADButton, [](UIShop& shop) { shop.GetMoneysForADVideo(); });
    bind(videoSkinButton, [](UIShop& shop) { shop.GetSkinForADVideo(); });
}

void UIShop::OnEnable() {
    Taptic::Medium();
    ChangeCategory(currentCategory);
}

// ---- queries ----

template <class F> void UIShop::ForEachSlot(int category, bool inactiveSlots, F&& visit) const {
    // An index outside the list visits nothing, so callers can pass a category without checking
    // it.
    if (category < 0 || category >= static_cast<int>(categories.size())) return;
    for (const ShopPage& page : categories[static_cast<size_t>(category)].pages) {
        // A page has no slots until CreatePages has built its UI.
        if (!page.pageUI) continue;
        for (const auto& slot : page.pageUI->slots)
            if (slot && (inactiveSlots || slot->gameObject()->activeSelf())) visit(slot.get());
    }
}

// Covers loaded categories only. With inactiveSlots false, slots whose objects are switched off
// are left out, so lookups built on this do not find them.
std::vector<UIShopSlot*> UIShop::GetAllSlots(bool inactiveSlots) const {
    std::vector<UIShopSlot*> slots;
    for (size_t c = 0; c < categories.size(); ++c)
        if (categories[c].categoryLoaded)
            ForEachSlot(static_cast<int>(c), inactiveSlots, [&](UIShopSlot* slot) { slots.push_back(slot); });
    return slots;
}

std::vector<UIShopSlot*> UIShop::GetCategorySlots(int category, bool inactiveSlots) const {
    std::vector<UIShopSlot*> slots;
    ForEachSlot(category, inactiveSlots, [&](UIShopSlot* slot) { slots.push_back(slot); });
    return slots;
}

// Returns the active slots of one page, or an empty list when an index is out of range or the page
// is not built yet.
std::vector<UIShopSlot*> UIShop::GetPageSlots(int category, int page) const {
    std::vector<UIShopSlot*> slots;
    if (category < 0 || category >= static_cast<int>(categories.size())) return slots;
    const auto& pages = categories[static_cast<size_t>(category)].pages;
    if (page < 0 || page >= static_cast<int>(pages.size()) || !pages[static_cast<size_t>(page)].pageUI) return slots;
    for (const auto& slot : pages[static_cast<size_t>(page)].pageUI->slots)
        if (slot && slot->gameObject()->activeSelf()) slots.push_back(slot.get());
    return slots;
}

// The pointer refers into the categories vector, so it must not be kept across a change to that
// vector's size.
UIShop::ShopCategory* UIShop::GetActualCategory() {
    if (currentCategory < 0 || currentCategory >= static_cast<int>(categories.size())) return nullptr;
    return &categories[static_cast<size_t>(currentCategory)];
}

UIShop::ShopPage* UIShop::GetActualPage() {
    ShopCategory* category = GetActualCategory();
    if (!category || currentPage < 0 || currentPage >= static_cast<int>(category->pages.size())) return nullptr;
    return &category->pages[static_cast<size_t>(currentPage)];
}

// Returns the first active slot in a loaded category whose item has this name, or null. An unknown
// stored name therefore ends as a selection of nothing.
UIShopSlot* UIShop::GetItemSlot(const std::string& itemName) const {
    for (UIShopSlot* slot : GetAllSlots(false))
        if (slot->item && slot->item->name == itemName) return slot;
    return nullptr;
}

UIShop::ShopCategory* UIShop::GetItemCategory(const UIShopItem& item) {
    const int index = GetItemCategoryIndex(item);
    return index < 0 ? nullptr : &categories[static_cast<size_t>(index)];
}

// Searches the configured page entries rather than the slots, so it also works before the pages
// are built. If a name appears in two categories, the first one wins.
int UIShop::GetItemCategoryIndex(const UIShopItem& item) const {
    for (size_t c = 0; c < categories.size(); ++c)
        for (const ShopPage& page : categories[c].pages)
            for (const auto& entry : page.items)
                if (entry.name == item.name) return static_cast<int>(c);
    return -1;
}

// Picks among the locked items of the category that are not banned by name, ignoring weight. Null
// means nothing is left to offer.
UIShopSlot* UIShop::GetRandomSlot(int category, const std::vector<std::string>& bans) const {
    std::vector<UIShopSlot*> slots;
    ForEachSlot(category, false, [&](UIShopSlot* slot) {
        if (slot->item && !slot->item->unlocked &&
            std::find(bans.begin(), bans.end(), slot->item->name) == bans.end())
            slots.push_back(slot);
    });
    if (slots.empty()) return nullptr;
    Utilities::Shuffle(slots);
    return slots.front();
}

UIShopSlot* UIShop::GetSlotByWeightPriority(const std::vector<UIShopSlot*>& slots) {
    UIShopSlot* best = nullptr;
    // The lowest weight wins, and the strict comparison keeps the first of equals: weights 3, 1, 1
    // give the second slot. Buy and BuyInstantRandom shuffle beforehand, which makes ties random.
    for (UIShopSlot* slot : slots)
        if (slot && slot->item && (!best || slot->item->weight < best->item->weight)) best = slot;
    return best;
}

// A page is complete when no locked item is left. Empty slots are ignored, so a page that has no
// active slots, or is not built, also counts as complete.
bool UIShop::IsPageComplete(int category, int page, bool countVideoSlots) const {
    for (const UIShopSlot* slot : GetPageSlots(category, page)) {
        const UIShopItem* item = slot->item.get();
        if (!item || item->unlocked) continue;
        // Items earned by video or by level can be left out, which tells whether anything remains
        // for coins.
        if (!countVideoSlots && (item->onlyForVideo || item->onlyForPassedLevel)) continue;
        return false;
    }
    return true;
}

// Counts the pages worth a visit: loaded, with visible buttons, a price below the coins held and a
// locked item still for sale. Without a wallet the balance is taken as 0.
int UIShop::GetAvailablePages() const {
    const ICurrency* coins = wallet();
    const int held = coins ? coins->GetMoneys(false, MoneyType::MainCurrency) : 0;
    int available = 0;
    for (size_t c = 0; c < categories.size(); ++c) {
        if (!categories[c].categoryLoaded) continue;
        const auto& pages = categories[c].pages;
        for (size_t p = 0; p < pages.size(); ++p)
            if (pages[p].buttonsType != ButtonsType::Hidden && pages[p].GetActualPrice() < held &&
                !IsPageComplete(static_cast<int>(c), static_cast<int>(p), false))
                ++available;
    }
    return available;
}

// ---- loading ----

void UIShop::PreloadAllCategories() {
    CreateCategoryTabs();
    const int completedStages = User::instance ? User::instance->currentStage : 0;
    for (int c = static_cast<int>(categories.size()) - 1; c >= 0; --c) {
        // Only the first category falls back to "default" when nothing is stored; the others start
        // from an empty string.
        const std::string stored =
            Prefs::GetString(ShopDataKey(categories[static_cast<size_t>(c)].categoryName), c == 0 ? "default" : "");
        LoadCategory(c, stored, completedStages);
    }
    ImportPagesPrices();
    // Every stored selection is read before the first is applied: applying one stores them all.
    std::vector<std::string> selections;
    for (size_t c = 0; c < categories.size(); ++c) selections.push_back(StoredSelection(static_cast<int>(c)));
    // Selecting needs the slots and their unlocked state, so it waits until all categories are
    // loaded.
    for (const std::string& name : selections) SelectItem(name);
    RunPreviewAnimation();
    if (GetAvailablePages() >= 1) EnableShopButtonMarker(true);
    SetInteractive(true);
    shopFullyLoaded = true;
}

void UIShop::LoadCategory(int categoryIndex, const std::string& unlockedItems, int currentLevel) {
    if (categoryIndex < 0 || categoryIndex >= static_cast<int>(categories.size())) return;
    ShopCategory& category = categories[static_cast<size_t>(categoryIndex)];
    // A second load would import the stored data over the current state, so a loaded category is
    // left as it is.
    if (category.categoryLoaded) return;
    // Set before the steps below, so GetAllSlots already includes this category while they run.
    category.categoryLoaded = true;
    // The order matters: slots must exist before data is imported into them, unlocks must be known
    // before level items are switched to video, and the switch sets the number of videos required
    // before the watched counts arrive.
    CreatePages(categoryIndex);
    ImportShopData(unlockedItems, categoryIndex);
    UpdateLevelItemsToVideo(categoryIndex, currentLevel);
    ImportVideosWatched(categoryIndex);
}

void UIShop::CreatePages(int categoryIndex) {
    if (!pagePrefab || !pagePrefab->root() || !pagesRect) {
        Log::Error("the shop has no page template or no pages parent");
        return;
    }
    ShopCategory& category = categories[static_cast<size_t>(categoryIndex)];
    for (size_t i = 0; i < category.pages.size(); ++i) {
        ShopPage& page = category.pages[i];
        // A page built earlier is kept, so a repeated call does not create it twice.
        if (page.pageUI) continue;
        GameObject* built = Instantiate(pagePrefab->root(), pagesRect->transform());
        auto* ui = built->GetComponent<UIShopPage>();
        if (!ui) {
            Log::Error("the shop's page template has no UIShopPage");
            Destroy(built);
            return;
        }
        const auto* rect = built->GetComponent<RectTransform>();
        const float width = rect ? rect->size().x : 0.0f;
        // Pages are spaced to the negative side by their width plus the gap: with width 1000 and
        // gap 50, page 2 gets -2100. A template without a RectTransform counts as width 0.
        ui->pagePosition = -static_cast<float>(i) * (pagesGap + width);
        if (ui->pageName) ui->pageName->text = page.pageName;
        if (ui->pageImage && page.pageFlag) ui->pageImage->sprite = page.pageFlag;
        ui->pageColor = page.pageColor;
        for (size_t j = 0; j < page.items.size(); ++j) {
            if (j >= ui->slots.size() || !ui->slots[j]) {
                Log::Error("shop page \"{}\" of \"{}\" holds more items than its template has slots", page.pageName,
                           category.categoryName);
                // The page keeps the items already placed, and the rest of its list is dropped.
                break;
            }
            if (!page.items[j]) {
                Log::Error("shop page \"{}\" names a skin that does not exist: \"{}\"", page.pageName,
                           page.items[j].name);
                // Only this entry is skipped; later items keep the slot that matches their own
                // index.
                continue;
            }
            UIShopSlot* slot = ui->slots[j].get();
            slot->page = ui;
            // The slot works on its own copy, so unlocking, video counts and level switches do not
            // change the page's configured item. The name is taken from the page entry because
            // GetItemCategoryIndex compares against that entry.
            auto copy = std::make_shared<UIShopItem>(*page.items[j]);
            copy->name = page.items[j].name;
            slot->InitalizeSlot(std::move(copy));
            slot->shop = this;
        }
        page.pageUI = ui;
    }
}

void UIShop::CreateCategoryTabs() {
    // Tabs are optional: without a template or holder the shop loads with none.
    if (!shopTabPrefab || !shopTabPrefab->root() || !shopTabHolder) return;
    Handle<UIShop> self(this);
    for (size_t c = 0; c < categories.size(); ++c) {
        auto* tab = Instantiate(shopTabPrefab->root(), shopTabHolder.get())->GetComponent<UIShopTab>();
        if (!tab) continue;
        const int index = static_cast<int>(c);
        // The index is captured by value, so each tab keeps its own category after the loop has
        // moved on.
        tab->LoadTab(categories[c].categoryName, [self, index] {
            if (self) self->ChangeCategory(index);
        });
        tabs.emplace_back(tab);
    }
}

void UIShop::UpdateLevelItemsToVideo(int category, int currentLevel) {
    for (UIShopSlot* slot : GetCategorySlots(category, false)) {
        UIShopItem* item = slot->item.get();
        // The level has to be reached, not exceeded: an item requiring 10 switches at currentLevel
        // 10 and stays level-locked at 9. Unlocked items are skipped.
        if (!item || item->unlocked || !item->onlyForPassedLevel || item->requiredLevelToPass > currentLevel) continue;
        item->onlyForPassedLevel = false;
        item->switchedFromLevelToVideo = true;
        item->onlyForVideo = true;
        // A switched item costs a single video, whatever its count was before.
        item->requiredWatchedVideos = 1;
        slot->EnableVideoFlag();
        slot->EnableLevelFlag(false);
    }
}

// ---- purchases and videos ----

void UIShop::Buy(bool getMoneys) {
    // A second purchase during the roulette would charge again and start another grant.
    if (isRunning) return;
    std::vector<UIShopSlot*> candidates;
    for (UIShopSlot* slot : GetPageSlots(currentCategory, currentPage))
        if (slot->IsAvailableToBuy()) candidates.push_back(slot);
    // Leaving here, before any payment, means a page with nothing to sell takes no coins.
    if (candidates.empty()) return;
    Utilities::Shuffle(candidates);
    lastBuy = true;
    isRunning = true;
    if (getMoneys) {
        // The page cannot be null: the candidates came from the same category and page indices.
        ShopPage* page = GetActualPage();
        if (ICurrency* coins = wallet()) coins->RemoveMoneys(page->GetActualPrice(), MoneyType::MainCurrency, 1.0f);
        // Advances after the current price has been charged, so the next purchase uses the next
        // price. A grant paid by video leaves the price where it is.
        ++page->currentPriceID;
    }
    SetInteractive(false);

    // The roulette takes time, so the candidates are held as handles and those that have
    // disappeared are dropped before the grant.
    std::vector<Handle<UISelectableItem>> roulette(candidates.begin(), candidates.end());
    Handle<UIShop> self(this);
    auto grant = [self, roulette, getMoneys] {
        if (!self) return;
        std::vector<UIShopSlot*> alive;
        for (const auto& item : roulette)
            if (auto* slot = dynamic_cast<UIShopSlot*>(item.get())) alive.push_back(slot);
        // The winner is chosen here by lowest weight, with the earlier shuffle settling ties; the
        // animation does not report one. If no candidate survived this is null, which the calls
        // below ignore.
        UIShopSlot* granted = GetSlotByWeightPriority(alive);
        Taptic::Medium();
        self->BuyInstant(granted, true, getMoneys ? "random_currency" : "random_ads");
        self->PlayBuyEffect(granted);
        self->SetInteractive(true);
        self->isRunning = false;
    };
    if (UIEffects::instance)
        UIEffects::instance->PlayRandomItemsPickAnimation(roulette, grant, kPickMaxDelay, kPickTimePerItem,
                                                          kPickMaxDuration, Ease::InSine);
    else
        grant();
}

// The shared end of the purchase paths: it unlocks the item, updates its slot, selects it on
// request and reports the unlock. It does not save by itself; SelectItem does when the selection
// changes, so a caller passing select as false has to see to saving.
void UIShop::BuyInstant(UIShopSlot* slot, bool select, const std::string& eventType) {
    if (!slot || !slot->item) return;
    UIShopItem& item = *slot->item;
    item.unlocked = true;
    if (item.usedSlot) item.usedSlot->VizualizeUnlock();
    if (select) SelectItem(slot);
    const ShopCategory* category = GetItemCategory(item);
    EventsManager::SendEvent_unlockSkin("weapon_skin", item.name, category ? category->categoryName : "", eventType);
}

// Acts on the first active slot holding a locked item of this name. A name that is unknown or
// already unlocked changes nothing and sends no event.
void UIShop::BuyInstant(const std::string& itemName, bool select, const std::string& eventType) {
    for (UIShopSlot* slot : GetAllSlots(false))
        if (slot->item && !slot->item->unlocked && slot->item->name == itemName) {
            BuyInstant(slot, select, eventType);
            return;
        }
}

void UIShop::BuyInstantRandom(bool select, int category, const std::string& eventType) {
    std::vector<UIShopSlot*> slots;
    ForEachSlot(category, false, [&](UIShopSlot* slot) {
        if (slot->item && !slot->item->unlocked) slots.push_back(slot);
    });
    if (slots.empty()) return;
    Utilities::Shuffle(slots);
    // After the shuffle, equal weights are decided at random, while a lower weight still comes
    // first.
    BuyInstant(GetSlotByWeightPriority(slots), select, eventType);
}

void UIShop::GetSkinForADVideo() {
    // Input stays off while the video runs, so it cannot be requested twice; the callback turns it
    // on again.
    SetInteractive(false);
    Handle<UIShop> self(this);
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (!self) return;
            // The video replaces the payment, so Buy runs without taking coins or raising the
            // price.
            if (success) self->Buy(false);
            // Nothing left to grant on the page: the roulette never starts, so the shop takes input again.
            if (!self->isRunning) self->SetInteractive(true);
        },
        "shop");
}

void UIShop::GetMoneysForADVideo() {
    SetInteractive(false);
    Handle<UIShop> self(this);
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (!self) return;
            if (success)
                if (ICurrency* coins = self->wallet()) coins->AddMoneys(videoCoins, MoneyType::MainCurrency, 1.0f);
            self->SetInteractive(true);
            // The balance may have changed, so the buttons are brought up to date.
            self->UpdateButtons();
        },
        "shop");
}

void UIShop::WatchItemVideo(UIShopSlot* slot) {
    SetInteractive(false);
    Handle<UIShop> self(this);
    Handle<UIShopSlot> watched(slot);
    ADManager::ShowRewardedAd(
        [self, watched](bool success) {
            if (!self) return;
            // The preview is undone before the reward. Doing it afterwards would put the old
            // preview back over the skin that PassWatchedVideo has just selected.
            self->UnselectCurrentVideoPreview();
            self->HideCustomButton();
            self->SetInteractive(true);
            if (success && watched) self->PassWatchedVideo(watched.get());
        },
        "shop_epic_category");
}

void UIShop::PassWatchedVideo(UIShopSlot* slot) {
    if (!slot || !slot->item) return;
    slot->SetWatchedVideosCount(slot->item->videosWatched + 1);
    // An item needing 3 videos is granted when its count goes from 2 to 3. The equality test keeps
    // further views from granting it again.
    if (slot->item->videosWatched == slot->item->requiredWatchedVideos) {
        BuyInstant(slot, true, "specific_ads");
        PlayBuyEffect(slot);
    }
    // Saved even without a grant, so progress such as 1 of 3 videos is kept.
    SaveData();
}

void UIShop::PlayBuyEffect(UIShopSlot* slot) {
    if (!slot || !selectEffect) return;
    selectEffect->transform()->SetPosition(slot->transform()->position());
    selectEffect->Play();
}

// Unlocks through the items themselves, so nothing is selected and no purchase events are sent
// from here.
void UIShop::UnlockAll() {
    for (UIShopSlot* slot : GetAllSlots(false))
        if (slot->item) slot->item->UnlockSkin(true);
}

// ---- selection ----

void UIShop::SelectItem(const std::string& itemName) { SelectItem(GetItemSlot(itemName)); }

void UIShop::SelectItem(UIShopSlot* slot) {
    if (!slot || !slot->item) return;
    // Locked slots are passed over, since a highlight on one belongs to the video preview, which
    // UnselectCurrentVideoPreview clears.
    for (UIShopSlot* other : GetAllSlots(false))
        if (other != slot && other->item && other->item->unlocked) other->Unselect();
    const int c = GetItemCategoryIndex(*slot->item);
    if (shareCategoriesSelectedItem) {
        // Choosing the current item again refreshes its slot but sends no event and saves nothing.
        if (sharedSelectedItem && sharedSelectedItem->name == slot->item->name) {
            slot->Select(true);
            return;
        }
        // Listeners are called before the field changes, so one that reads it still sees the
        // previous item. In shared mode c may be -1, when the item's name is in no category.
        onItemSelected(slot->item.get(), c);
        sharedSelectedItem = slot->item;
    } else {
        // With a selection per category, an item that belongs to none has nowhere to be recorded.
        if (c < 0) return;
        ShopCategory& category = categories[static_cast<size_t>(c)];
        if (category.selectedItem == slot->item->name) {
            slot->Select(true);
            return;
        }
        onItemSelected(slot->item.get(), c);
        category.selectedItem = slot->item->name;
    }
    // Saving comes after the new selection is recorded, so the stored data includes it.
    SaveData();
    Previews(slot);
    slot->Select(true);
}

void UIShop::VideoPreviewSelect(UIShopSlot* slot) {
    if (!slot) return;
    // Read before the preview is cleared, because clearing unselects this slot. A second tap on a
    // previewed slot then just ends the preview.
    const bool wasSelected = slot->selected;
    UnselectCurrentVideoPreview();
    if (wasSelected) {
        HideCustomButton();
        return;
    }
    currentVideoPreviewSlot = slot;
    slot->Select(false);
    Handle<UIShop> self(this);
    Handle<UIShopSlot> watched(slot);
    RequestCustomButton([self, watched] {
        if (self && watched) self->WatchItemVideo(watched.get());
    });
    // Remembered before Previews moves on to this slot, so that ending the video preview can bring
    // the earlier one back.
    lastPreviewItem = currentPreviewSlot;
    Previews(slot);
}

void UIShop::UnselectCurrentVideoPreview() {
    // With no video preview running there is nothing to undo, so callers need not check first.
    if (!currentVideoPreviewSlot) return;
    currentVideoPreviewSlot->Unselect();
    currentVideoPreviewSlot.Reset();
    if (lastPreviewItem) Previews(lastPreviewItem.get());
}

// A hidden shop has nothing to leave: a second selection of the selected item while the shop
// loads stays a selection.
void UIShop::ExitShop() {
    if (!gameObject()->activeSelf()) return;
    Taptic::Light();
    gameObject()->SetActive(false);
    lastBuy = false;
}

// ---- wiring ----

Button* UIShop::MainButton() const { return isInteractable ? exitButton.get() : nullptr; }

// A wired object that implements ICurrency takes precedence; otherwise the session's user is the
// wallet. The result can be null, which is why callers test it.
ICurrency* UIShop::wallet() const {
    if (auto* wired = dynamic_cast<ICurrency*>(currencyInterface.get())) return wired;
    return User::instance.get();
}

// The index is used unchecked and must be valid. Unlike the stored unlocks, the selection falls
// back to "default" in every category.
std::string UIShop::StoredSelection(int categoryIndex) const {
    return Prefs::GetString(SelectedSkinKey(categories[static_cast<size_t>(categoryIndex)].categoryName), "default");
}

void UIShop::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v.Field("shareCategoriesSelectedItem", shareCategoriesSelectedItem);
    v.Field("currencyInterface", currencyInterface);
    v.Field("categories", categories);
    v.Field("previewHolder", previewHolder);
    v.Field("selectEffect", selectEffect);
    v.Field("lockedText", lockedText);
    v.Field("priceText", priceText);
    v.Field("shopButtonMarker", shopButtonMarker);
    v.Field("shopTabPrefab", shopTabPrefab);
    v.Field("shopTabHolder", shopTabHolder);
    v.Field("pagePrefab", pagePrefab);
    v.Field("pagesRect", pagesRect);
    v.Field("scroll", scroll);
    v.Field("toggles", toggles);
    v.Field("buttonGroup", buttonGroup);
    v.Field("buyButton", buyButton);
    v.Field("watchADButton", watchADButton);
    v.Field("videoSkinButton", videoSkinButton);
    v.Field("customEventButton", customEventButton);
    v.Field("exitButton", exitButton);
}
