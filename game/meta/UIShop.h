#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Event.h"
#include "engine/data/Template.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/meta/UIShopItem.h"
#include "game/meta/UIShopPage.h"
#include "game/ui/UIScreen.h"

class ICurrency;
class ISkin;
class UIPerfectButton;
class UIShopPage;
class UIShopSlot;
class UIShopTab;

// The skin shop: categories of pages of knife skins. A coin purchase on a page grants one of its
// still-buyable items at random, after a roulette over them, and raises the page's price; other
// items open with rewarded videos or with progress. The selected item is the fighter's knife.
// Built once per scene by PreloadAllCategories; everything it owns is stored in its own strings.
class UIShop : public UIScreen {
public:
    // Which extra buttons a page offers.
    enum class ButtonsType : uint8_t {
        FreeSkinAD = 0,     // a skin for a video
        FreeMoneysAD = 1,   // coins for a video
        Hidden = 2,         // nothing to buy; a locked note instead
    };

    struct ShopPage {
        std::vector<engine::Asset<UIShopItem>> items;   // in slot order
        std::vector<int> price;          // coins of successive purchases
        int currentPriceID = 0;          // the next price (stored)
        engine::Handle<UIShopPage> pageUI;   // the built page (set at load)
        std::string pageName;
        engine::Asset<engine::Sprite> pageFlag;
        engine::Color pageColor = engine::Color::White();
        ButtonsType buttonsType = ButtonsType::FreeSkinAD;

        // The price rises with each purchase and stays at the last entry.
        int GetActualPrice() const;
        void Fields(engine::FieldVisitor& v);
    };

    struct ShopCategory {
        std::vector<ShopPage> pages;
        std::string selectedItem;        // name of the category's selected item
        bool categoryLoaded = false;     // its pages are built
        std::string categoryName;        // tab title and key suffix of its stored strings

        void Fields(engine::FieldVisitor& v);
    };

    static constexpr int videoCoins = 200;          // coins granted for a video
    static constexpr int maxPrice = 1000000;        // the largest price (and price index) a page may hold
    static constexpr float pagesGap = 50.0f;        // units between two pages
    static constexpr float swipeThreshold = 10.0f;  // units a drag step must move to turn the page
    static constexpr float swipeTime = 0.2f;        // s of unscaled time to the page

    bool shareCategoriesSelectedItem = false;        // one selection for all categories
    engine::Handle<engine::Component> currencyInterface;   // the wallet; the session when not wired
    std::vector<ShopCategory> categories;
    bool shopFullyLoaded = false;
    std::vector<engine::Handle<UIShopTab>> tabs;     // created at load
    int currentPage = 0;
    int currentCategory = 0;
    bool lastBuy = false;                            // a purchase since the shop was opened
    std::shared_ptr<UIShopItem> sharedSelectedItem;  // the selection when shared
    bool isInteractable = false;                     // the shop takes input
    engine::Handle<engine::Transform> previewHolder; // parent of the 3D preview
    engine::Handle<engine::ParticleSystem> selectEffect;   // played on a newly granted slot
    engine::Handle<engine::CanvasGroup> lockedText;  // the note of a hidden page
    engine::Handle<engine::Text> priceText;          // the current page's price
    engine::Handle<engine::RectTransform> shopButtonMarker;   // pulses on the shop's entry button
    engine::Asset<engine::Template> shopTabPrefab;
    engine::Handle<engine::Transform> shopTabHolder;
    engine::Asset<engine::Template> pagePrefab;
    engine::Handle<engine::RectTransform> pagesRect; // moving parent of the pages
    engine::Handle<engine::ScrollRect> scroll;       // horizontal dragging of the pages
    std::vector<engine::Handle<engine::Toggle>> toggles;   // page dots
    engine::Handle<engine::CanvasGroup> buttonGroup; // the buy buttons
    engine::Handle<UIPerfectButton> buyButton;       // coins
    engine::Handle<UIPerfectButton> watchADButton;   // coins for a video
    engine::Handle<UIPerfectButton> videoSkinButton; // a skin for a video
    engine::Handle<UIPerfectButton> customEventButton;   // a video for the previewed item
    engine::Handle<engine::Button> exitButton;
    engine::Event<ISkin*, int> onItemSelected;       // the skin and its category index
    bool isRunning = false;                          // a random purchase is animating
    engine::Handle<engine::GameObject> activePreview;
    engine::Handle<UIShopSlot> currentPreviewSlot;
    engine::Handle<UIShopSlot> currentVideoPreviewSlot;
    engine::Handle<UIShopSlot> lastPreviewItem;
    int swipe = 0;                                   // page asked for by the last drag step, −1 for none
    float xTemp = 0.0f;                              // pages' position at the previous drag step

    void Awake() override;
    void OnEnable() override;

    // ---- queries ----
    std::vector<UIShopSlot*> GetAllSlots(bool inactiveSlots) const;
    std::vector<UIShopSlot*> GetCategorySlots(int category, bool inactiveSlots) const;
    std::vector<UIShopSlot*> GetPageSlots(int category, int page) const;
    ShopCategory* GetActualCategory();
    ShopPage* GetActualPage();
    UIShopSlot* GetItemSlot(const std::string& itemName) const;
    ShopCategory* GetItemCategory(const UIShopItem& item);
    int GetItemCategoryIndex(const UIShopItem& item) const;
    // A uniformly random active slot of the category that is not owned and not banned.
    UIShopSlot* GetRandomSlot(int category, const std::vector<std::string>& bans) const;
    // The lowest weight; on equal weights the earliest.
    static UIShopSlot* GetSlotByWeightPriority(const std::vector<UIShopSlot*>& slots);
    bool IsPageComplete(int category, int page, bool countVideoSlots) const;
    // Pages with something to buy whose price is strictly below the coins held.
    int GetAvailablePages() const;

    // ---- loading ----
    void PreloadAllCategories();
    void LoadCategory(int categoryIndex, const std::string& unlockedItems, int currentLevel);
    void CreatePages(int categoryIndex);
    void CreateCategoryTabs();
    void UpdateLevelItemsToVideo(int category, int currentLevel);

    // ---- purchases and videos ----
    // A random grant on the current page: paid with coins, or free after a video.
    void Buy(bool getMoneys);
    void BuyInstant(UIShopSlot* slot, bool select, const std::string& eventType);
    void BuyInstant(const std::string& itemName, bool select, const std::string& eventType);
    void BuyInstantRandom(bool select, int category, const std::string& eventType);
    void GetSkinForADVideo();
    void GetMoneysForADVideo();
    void WatchItemVideo(UIShopSlot* slot);
    void PassWatchedVideo(UIShopSlot* slot);
    void PlayBuyEffect(UIShopSlot* slot);
    void UnlockAll();

    // ---- selection ----
    void SelectItem(const std::string& itemName);
    void SelectItem(UIShopSlot* slot);
    void VideoPreviewSelect(UIShopSlot* slot);
    void UnselectCurrentVideoPreview();
    void ExitShop();

    // ---- the screen while shown ----
    void ChangeCategory(int categoryIndex);
    void SwipePage(int pageID);
    void OnFingerStartDrag();
    void OnFingerDrag();
    void OnFingerRelease();
    void Previews(UIShopSlot* slot);
    void RunPreviewAnimation();
    // Puts a skin's display copy into a preview holder on the UI layer, upright for its camera.
    static void PlaceInPreviewHolder(engine::GameObject* preview, engine::Transform* holder);
    // The holder's endless slow turn and rise.
    static void AnimatePreviewHolder(engine::Transform* holder);
    void UpdateButtons();
    void HideButtons(bool hide);
    void SetInteractive(bool interactive);
    void RequestCustomButton(std::function<void()> onClick);
    void HideCustomButton();
    void EnableShopButtonMarker(bool active);

    // ---- stored strings ----
    std::string ExportShopData(int categoryIndex) const;
    std::string ExportSkinsWatchedVideos() const;
    std::string ExportPagesPrices() const;
    void ImportShopData(const std::string& data, int category);
    void ImportVideosWatched(int category);
    void ImportPagesPrices();
    void SaveData();
    static std::string ShopDataKey(const std::string& categoryName) { return "ShopData_" + categoryName; }
    static std::string SelectedSkinKey(const std::string& categoryName) { return "SelectedShopSkin_" + categoryName; }

    // The button a player presses to go on: back to the start menu.
    engine::Button* MainButton() const override;
    ICurrency* wallet() const;

    void Fields(engine::FieldVisitor& v) override;

private:
    void LoadToggles();
    void ChangeTab();
    void EnableCatergoryPages();
    std::string StoredSelection(int categoryIndex) const;
    float PagesX() const;
    bool PagesMoving() const;
    void FadeLockedText(float alpha);
    template <class F> void ForEachSlot(int category, bool inactiveSlots, F&& visit) const;

    engine::Tween markerPulse;
};
