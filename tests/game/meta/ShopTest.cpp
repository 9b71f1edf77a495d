/*
 * Tests the shop's rules on small catalogues: what a purchase charges and grants, how items are
 * selected, what videos and completed stages unlock, how pages turn and how stored strings are
 * read. Strings a test depends on go into Prefs before Build, since the shop takes them up while
 * its categories load. Animations and videos move on when a test calls Frames or Seconds. For
 * round trips StateOf turns a shop into a comparable ShopState, and Rebuild makes the next shop
 * from what the last one stored.
 */
#include "ShopFixture.h"

#include <map>
#include <random>
#include <set>
#include "engine/services/SimulatedAdService.h"
#include "game/services/ADManager.h"
#include "game/ui/UIPerfectButton.h"

using namespace engine;

namespace {

// The fields not given here keep the defaults of PageSetup: the price index is 0 and the buttons
// are FreeSkinAD.
PageSetup Page(std::vector<SkinSetup> items, std::vector<int> price = {100, 200, 400}) {
    PageSetup page;
    page.items = std::move(items);
    page.price = std::move(price);
    return page;
}

// ---- purchases ----

TEST_F(ShopTest, CoinPurchasesChargeTheRisingPricesAndStayAtTheLast) {
    Prefs::SetString("ShopDataPrices", "");   // every page keeps its scene index: the first price
    UIShop* shop = Build({{Page({{"default"}, {"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}})}});
    // Six items with "default" owned leave five purchases. The price index runs 0, 1, 2 for 100,
    // 200 and 400, then 3 and 4, which are past the list and charge its last price again.
    for (int expected : {100, 200, 400, 400, 400}) {
        const int before = Coins();
        shop->Buy(true);
        EXPECT_EQ(before - Coins(), expected);
    }
    EXPECT_EQ(shop->categories[0].pages[0].currentPriceID, 5);
    for (const char* name : {"A", "B", "C", "D", "E"}) EXPECT_TRUE(Owned(name)) << "lowest weights first: " << name;

    // With all six items owned there is no candidate, so neither the coins nor the price index may
    // move.
    const int before = Coins();
    shop->Buy(true);
    EXPECT_EQ(Coins(), before) << "nothing left to buy charges nothing";
    EXPECT_EQ(shop->categories[0].pages[0].currentPriceID, 5);
}

// Nothing is stored here, so the first page of the first category starts at price index 1, which
// is 200. The other pages keep index 0, which is 100.
TEST_F(ShopTest, AFreshInstallOwnsDefaultAndTheFirstPageAsksItsSecondPrice) {
    UIShop* shop = Build({{Page({{"default"}, {"A"}}), Page({{"B"}})}, {Page({{"C"}})}});
    EXPECT_TRUE(Owned("default"));
    EXPECT_FALSE(Owned("A") || Owned("B") || Owned("C"));
    EXPECT_TRUE(Slot("default")->selected);
    EXPECT_EQ(shop->sharedSelectedItem->name, "default");
    EXPECT_EQ(shop->categories[0].pages[0].GetActualPrice(), 200);
    EXPECT_EQ(shop->categories[0].pages[1].GetActualPrice(), 100);
    EXPECT_EQ(shop->categories[1].pages[0].GetActualPrice(), 100);
}

TEST_F(ShopTest, TheLowestWeightWinsWhereverTheRouletteStops) {
    // Counts over all seeds which of the two tied items won; both must turn up at least once by
    // the end.
    std::map<std::string, int> tiedWins;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // A new seed for each round lets the random choice between equal weights fall both ways.
        Random::InitState(seed);
        UIShop* shop = Build({{Page({{"default"}, {"Heavy", 5}, {"Light", 1}, {"Mid", 3}, {"Tie1", 2}, {"Tie2", 2}})}},
                             0, true);
        // With the roulette on, the purchase is not granted at once: `isRunning` stays set until
        // the animation has ended, and only then is the item owned.
        shop->Buy(true);
        EXPECT_TRUE(shop->isRunning);
        EXPECT_FALSE(shop->isInteractable) << "no input while the roulette runs";
        // Read after the first purchase has begun, so the comparison shows only what the second
        // call does.
        const int before = Coins();
        shop->Buy(true);
        EXPECT_EQ(Coins(), before) << "a second purchase waits for the first";
        // Four seconds outlast the roulette, as the flags below confirm.
        Seconds(4.0);
        EXPECT_FALSE(shop->isRunning);
        EXPECT_TRUE(shop->isInteractable);
        EXPECT_TRUE(Owned("Light"));
        EXPECT_FALSE(Owned("Heavy") || Owned("Mid") || Owned("Tie1") || Owned("Tie2"));

        shop->Buy(true);   // Light is owned: Mid (3) against Tie1 and Tie2 (2)
        Seconds(4.0);
        const bool one = Owned("Tie1"), two = Owned("Tie2");
        EXPECT_NE(one, two) << "one of the tied items, never Mid";
        EXPECT_FALSE(Owned("Mid"));
        ++tiedWins[one ? "Tie1" : "Tie2"];
        // Rebuild takes the old scene away first, and the store is emptied last, so the next seed
        // starts as a fresh install. The coins are carried over: each round spends 200 and 400, so
        // twelve rounds take 7200 of the 10000.
        Rebuild();
        Prefs::DeleteAll();
    }
    EXPECT_EQ(tiedWins.size(), 2u) << "equal weights are a random pick";
}

TEST_F(ShopTest, TheRouletteSlowsToItsLongestStepAndEndsAfterAWholePass) {
    GameObject* go = GameObject::Create("Effects");
    UIEffects* effects = go->AddComponent<UIEffects>();
    std::vector<Handle<UISelectableItem>> items;
    for (int i = 0; i < 3; ++i) items.emplace_back(GameObject::Create("Item")->AddComponent<UISelectableItem>());
    bool done = false;
    double doneAt = 0.0;
    effects->PlayRandomItemsPickAnimation(items, [&] {
        done = true;
        // The time is noted in the callback itself, at the moment the animation ends.
        doneAt = Time::time;
    }, 0.5f, 2.0f, 3.5f, Ease::InSine);
    while (!done && Time::time < 10.0) Frames(1);
    ASSERT_TRUE(done);
    EXPECT_GT(doneAt, 3.4);
    EXPECT_LT(doneAt, 4.6) << "passes until the 3.5 s cap has run out, then the end of that pass";
}

// ---- selection ----

TEST_F(ShopTest, TappingAnotherOwnedItemSelectsItOnceAndTheSelectedOneAgainLeaves) {
    // "A" is stored as owned, so a tap can select it. "B" is not, and a tap on it must change
    // nothing.
    Prefs::SetString("ShopData_Cat0", "default,A,");
    UIShop* shop = Build({{Page({{"default"}, {"A"}, {"B"}})}});
    // Each event is kept as "name@category", so one comparison covers the number of events, their
    // order and their category.
    std::vector<std::string> selected;
    shop->onItemSelected += [&](ISkin* skin, int category) {
        selected.push_back(skin->GetName() + "@" + std::to_string(category));
    };
    shop->Show();
    Frames(30);
    Slot("A")->OnPointerDown({});
    EXPECT_EQ(selected, std::vector<std::string>{"A@0"});
    EXPECT_TRUE(Slot("A")->selected);
    EXPECT_FALSE(Slot("default")->selected);
    EXPECT_EQ(Prefs::GetString("SelectedShopSkin_Cat0"), "A") << "a new selection is stored at once";
    EXPECT_TRUE(shop->gameObject()->activeSelf());

    Slot("B")->OnPointerDown({});
    EXPECT_EQ(selected.size(), 1u) << "an item not owned is bought at random only";
    Slot("A")->OnPointerDown({});
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_FALSE(shop->gameObject()->activeSelf()) << "the selected item tapped again closes the shop";
}

TEST_F(ShopTest, PerCategorySelectionsAreKeptApart) {
    // Has to be set before Build, which copies it to the shop ahead of loading the categories.
    shared = false;
    Prefs::SetString("ShopData_Cat1", "X,");
    Prefs::SetString("SelectedShopSkin_Cat1", "X");
    UIShop* shop = Build({{Page({{"default"}, {"A"}})}, {Page({{"X"}, {"Y"}})}});
    EXPECT_EQ(shop->categories[0].selectedItem, "default");
    EXPECT_EQ(shop->categories[1].selectedItem, "X");
    // An instant purchase also selects the item, but only within its own category: "A" replaces
    // "default", and "X" stays selected in the other one.
    shop->BuyInstant("A", true, "random_ads");
    EXPECT_EQ(shop->categories[0].selectedItem, "A");
    EXPECT_EQ(Prefs::GetString("SelectedShopSkin_Cat1"), "X");
}

// ---- progress and videos ----

// Videos through the ads scheduler on the simulated service: each one plays until it may be
// closed (and is earned) or is closed early.
class ShopVideoTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        StartAds();
    }
    // The service and its scheduler, which outlives scene loads but not an engine reset.
    void StartAds() {
        auto service = std::make_unique<SimulatedAdService>();
        // Services owns the service after the move, and `ads` only watches it. A further StartAds
        // after an engine reset puts a new service there and points `ads` at it.
        ads = service.get();
        Services::SetAds(std::move(service));
        GameObject* go = GameObject::Create("Ads");
        // Kept inactive so that the manager does not start before its ad unit id is set.
        go->SetActive(false);
        ADManager* manager = go->AddComponent<ADManager>();
        manager->androidRewardedAdUnitId = "rewarded";
        go->SetActive(true);
        Seconds(2.0);   // the service starts and loads a video
    }
    // Plays the video on screen to its end, or closes it at once.
    void PlayVideo(bool toTheEnd) {
        ASSERT_TRUE(RunUntilShowing()) << "a video plays";
        // The length comes from the service's own settings, with 0.1 s on top so that the video is
        // surely past the point where it counts as watched. Without this wait the close comes too
        // early and nothing is earned.
        if (toTheEnd) Seconds(ads->settings().rewardedSeconds + 0.1);
        ads->Close();
        Seconds(2.0);   // closed, and the next one loaded
    }
    bool RunUntilShowing() {
        // Waits for at most 120 frames. The result is read again after the loop, so a video that
        // appears in the last frame still counts.
        for (int frame = 0; frame < 120 && !ads->shown(); ++frame) Frames(1);
        return ads->shown().has_value();
    }
    // Taps the item, then the video button the shop offers for it, and watches.
    void WatchFor(UIShop* shop, const std::string& name, bool toTheEnd) {
        // Tapping a video item that is not owned grants nothing; it makes the shop offer the video
        // button.
        Slot(name)->OnPointerDown({});
        ASSERT_TRUE(shop->customEventButton->gameObject()->activeSelf()) << "a video button for the item";
        shop->customEventButton->button->onClick();
        // Checked between the click and the end of the video, because input comes back once the
        // video is closed, whether it was earned or not.
        EXPECT_FALSE(shop->isInteractable) << "no input while the video plays";
        PlayVideo(toTheEnd);
        EXPECT_TRUE(shop->isInteractable);
    }
    UIShop* BuildWithButtons(std::vector<CategorySetup> catalogue, int completedStages) {
        UIShop* shop = Build(std::move(catalogue), completedStages);
        GameObject* custom = GameObject::Create("Item Video");
        // The button starts inactive, so finding it active in WatchFor proves that the shop
        // switched it on for the tapped item. Build itself makes no buttons, which is why it is
        // added afterwards.
        custom->SetActive(false);
        auto* perfect = custom->AddComponent<UIPerfectButton>();
        perfect->button = custom->AddComponent<Button>();
        shop->customEventButton = perfect;
        return shop;
    }
    SimulatedAdService* ads = nullptr;
};

TEST_F(ShopVideoTest, AThreeVideoItemCountsItsVideosAndIsGrantedAndSelectedOnTheThird) {
    UIShop* shop = BuildWithButtons({{Page({{"default"}, {"Epic", 0, 3}})}}, 0);
    UIShopSlot* epic = Slot("Epic");
    EXPECT_EQ(epic->videosText->text, "0/3");
    WatchFor(shop, "Epic", false);
    EXPECT_EQ(epic->videosText->text, "0/3") << "a skipped video counts nothing";
    WatchFor(shop, "Epic", true);
    EXPECT_EQ(epic->videosText->text, "1/3");
    // A count is stored as the name, "&", the number and a comma. Once the third video grants the
    // item, its entry leaves this string and the name joins the owned list.
    EXPECT_EQ(Prefs::GetString("ShopDataVideosWatched"), "Epic&1,");
    WatchFor(shop, "Epic", true);
    EXPECT_EQ(epic->videosText->text, "2/3");
    EXPECT_FALSE(Owned("Epic"));
    WatchFor(shop, "Epic", true);
    EXPECT_TRUE(Owned("Epic"));
    EXPECT_EQ(shop->sharedSelectedItem->name, "Epic");
    EXPECT_EQ(Prefs::GetString("ShopDataVideosWatched"), "") << "a reached count is not stored";
    EXPECT_EQ(Prefs::GetString("ShopData_Cat0"), "default,Epic,");
}

TEST_F(ShopVideoTest, AProgressTiedItemShowsItsLevelThenBecomesAOneVideoItem) {
    const std::vector<CategorySetup> catalogue{{Page({{"default"}, {"Gift", 0, 0, 5}})}};
    // Four completed stages are one short of the five that "Gift" asks for, so the slot shows the
    // level and no video count.
    BuildWithButtons(catalogue, 4);
    UIShopSlot* gift = Slot("Gift");
    EXPECT_EQ(gift->levelRequiredText->text, "LVL5");
    EXPECT_TRUE(gift->levelRequiredGroup->gameObject()->activeSelf());
    EXPECT_FALSE(gift->videoFlagGroup->gameObject()->activeSelf());
    EXPECT_FALSE(gift->IsAvailableToBuy()) << "never bought at random";

    // The reset takes the ads scheduler away with the scene, so it is started again before the
    // shop is built.
    Engine::Reset();
    StartAds();
    UIShop* shop = BuildWithButtons(catalogue, 5);
    // The slot is looked up again, since the earlier one belonged to the scene before the reset.
    // Five completed stages meet a requirement of five, and the item now asks for one video.
    gift = Slot("Gift");
    EXPECT_FALSE(gift->levelRequiredGroup->gameObject()->activeSelf());
    EXPECT_EQ(gift->videosText->text, "0/1");
    EXPECT_TRUE(gift->item->switchedFromLevelToVideo);
    WatchFor(shop, "Gift", true);
    EXPECT_TRUE(Owned("Gift"));
}

TEST_F(ShopVideoTest, CoinsForAVideoArePaidOnlyForAWatchedOne) {
    UIShop* shop = BuildWithButtons({{Page({{"default"}, {"A"}})}}, 0);
    const int before = Coins();
    shop->GetMoneysForADVideo();
    PlayVideo(false);
    // The skipped video leaves the coins alone, so `before` is still the right base for the
    // watched one.
    EXPECT_EQ(Coins(), before);
    EXPECT_TRUE(shop->isInteractable);
    shop->GetMoneysForADVideo();
    PlayVideo(true);
    EXPECT_EQ(Coins(), before + UIShop::videoCoins);
}

// ---- buttons and paging ----

TEST_F(ShopTest, ExactlyThePriceActivatesBuyingButNotTheMarker) {
    Prefs::SetString("ShopDataPrices", "");
    // Around the price of 100 the two rules differ by one coin. With 99 neither applies; with 100
    // the buy button works but no page counts as available; with 101 both hold and the marker
    // shows.
    for (int held : {99, 100, 101}) {
        coins = held;
        GameObject* marker = GameObject::Create("Marker");
        UIShop* shop = Build({{Page({{"default"}, {"A"}})}});
        shop->shopButtonMarker = RectTransform::Ensure(marker);
        GameObject* buy = GameObject::Create("Buy");
        shop->buyButton = buy->AddComponent<UIPerfectButton>();
        shop->buyButton->button = buy->AddComponent<Button>();
        // The button was attached after Build, so the shop is asked here to bring its state up to
        // date.
        shop->SetInteractive(true);
        EXPECT_EQ(shop->buyButton->button->interactable, held >= 100) << held << " coins";
        EXPECT_EQ(shop->GetAvailablePages(), held > 100 ? 1 : 0) << held << " coins";
        shop->EnableShopButtonMarker(shop->GetAvailablePages() >= 1);
        EXPECT_EQ(marker->activeSelf(), held > 100);
        Engine::Reset();
    }
}

TEST_F(ShopTest, ADragStepOfMoreThanTenTurnsThePageAndAShorterOneSnapsToTheNearest) {
    UIShop* shop = Build({{Page({{"default"}}), Page({{"A"}}), Page({{"B"}})}});
    shop->Show();
    Frames(2);
    // The container moves left to show later pages, so the second page's position is negative and
    // `step` is positive. Page n is shown with the container at -n * step.
    const float step = -shop->categories[0].pages[1].pageUI->pagePosition;
    ASSERT_GT(step, 1000.0f) << "pages lie a page width and a gap apart";
    RectTransform* pages = shop->pagesRect.get();
    struct Case {
        std::vector<float> drag;   // the pages' positions at the drag steps
        int page;                  // the page shown after the release
    };
    // The last drag step alone decides on a turn: in the second case the earlier step of 195 units
    // does not turn the page, as the final one is only 10. For the nearest page the numbers need a
    // step between 1000 and 1218, so that -210 is closer to the first page and -609 closer to the
    // second.
    const std::vector<Case> cases{
        {{-5.0f, -30.0f, -41.0f}, 1},               // the last step moves 11 units left
        {{-5.0f, -200.0f, -210.0f}, 0},             // 10 units: snaps back to the nearest, the first
        {{-300.0f, -600.0f, -609.0f}, 1},           // snaps on to the second, now the nearest
        {{-20.0f, 15.0f}, 0},                       // to the right of the first page: there is none
    };
    for (const Case& c : cases) {
        // Each case begins at the first page, with half a second for the previous snap to finish.
        shop->SwipePage(0);
        Seconds(0.5);
        shop->OnFingerStartDrag();
        for (float x : c.drag) {
            pages->anchoredPosition.x = x;
            shop->OnFingerDrag();
        }
        shop->OnFingerRelease();
        Seconds(0.5);
        EXPECT_EQ(shop->currentPage, c.page) << "drag ending at " << c.drag.back();
        // The container has to come to rest on the page's own position, not merely near it.
        EXPECT_FLOAT_EQ(pages->anchoredPosition.x, -step * static_cast<float>(c.page));
    }
}

// ---- stored strings ----

TEST_F(ShopTest, PricesStoredForThreePagesLeaveAFourthAtItsSceneValue) {
    Prefs::SetString("ShopDataPrices", "0,2,1,");
    PageSetup fourth = Page({{"D"}});
    fourth.priceID = 3;
    UIShop* shop = Build({{Page({{"default"}}), Page({{"B"}})}, {Page({{"C"}}), fourth}});
    // Indexes are stored in catalogue order across the categories, so "0,2,1," covers both pages
    // of the first category and the first page of the second. The fourth page has no entry and
    // keeps 3.
    std::vector<int> ids;
    for (const auto& category : shop->categories)
        for (const auto& page : category.pages) ids.push_back(page.currentPriceID);
    EXPECT_EQ(ids, (std::vector<int>{0, 2, 1, 3}));
}

TEST_F(ShopTest, VideoCountsOfAnotherCategoryWaitForTheirOwn) {
    // One string holds the counts of all categories, and "Late" of the second category stands
    // first in it. Loading the first category must take "Early" and leave the other count for
    // later.
    Prefs::SetString("ShopDataVideosWatched", "Late&2,Early&1,");
    Build({{Page({{"default"}, {"Early", 0, 2}})}, {Page({{"Late", 0, 3}})}});
    EXPECT_EQ(Slot("Early")->item->videosWatched, 1);
    EXPECT_EQ(Slot("Late")->item->videosWatched, 2);
    EXPECT_EQ(Slot("Late")->videosText->text, "2/3");
}

// The whole of what the shop stores, read back from its objects.
struct ShopState {
    // One set for each category, in catalogue order; being sets, they do not depend on the order
    // of the slots.
    std::vector<std::set<std::string>> owned;
    std::string selected;
    std::map<std::string, int> videos;
    std::vector<int> prices;
    bool operator==(const ShopState&) const = default;
};

ShopState StateOf(const UIShop& shop) {
    ShopState state;
    for (size_t c = 0; c < shop.categories.size(); ++c) {
        state.owned.emplace_back();
        for (const UIShopSlot* slot : shop.GetCategorySlots(static_cast<int>(c), false)) {
            if (slot->item->unlocked) state.owned.back().insert(slot->item->name);
            // Only items still locked are recorded. A granted item's count is no longer stored, so
            // it could not be compared after a rebuild.
            if (slot->item->onlyForVideo && !slot->item->unlocked) state.videos[slot->item->name] = slot->item->videosWatched;
        }
        for (const auto& page : shop.categories[c].pages) state.prices.push_back(page.currentPriceID);
    }
    state.selected = shop.sharedSelectedItem ? shop.sharedSelectedItem->name : "";
    return state;
}

// GoogleTest prints a state through this operator when a comparison fails, so the difference can
// be read from the message.
std::ostream& operator<<(std::ostream& out, const ShopState& s) {
    for (const auto& owned : s.owned) {
        out << "[";
        for (const auto& name : owned) out << name << " ";
        out << "] ";
    }
    out << "selected " << s.selected << " videos";
    for (const auto& [name, count] : s.videos) out << " " << name << "&" << count;
    out << " prices";
    for (int p : s.prices) out << " " << p;
    return out;
}

TEST_F(ShopTest, AnySequenceOfPurchasesVideosAndSelectionsReadsBackTheSame) {
    const std::vector<CategorySetup> catalogue{
        {Page({{"default"}, {"A", 2}, {"B", 1}, {"V", 0, 3}, {"C", 4}}), Page({{"D", 1}, {"E", 2}, {"W", 0, 2}})},
        {Page({{"F", 1}, {"G", 1}, {"L", 0, 0, 3}}, {500})},
    };
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Prefs::DeleteAll();
        Random::InitState(seed);
        // The completed stages run from 0 to 4. "L" asks for 3, so some seeds see it tied to its
        // level and others as a video item; the rebuild below must use the same number.
        UIShop* shop = Build(catalogue, static_cast<int>(seed % 5));
        // The steps are drawn from a generator of their own, apart from the one the shop uses, so
        // its random picks do not shift the choice of actions. A failing seed replays the same
        // sequence.
        std::mt19937 random(seed);
        for (int step = 0; step < 12; ++step) {
            const std::vector<UIShopSlot*> slots = shop->GetAllSlots(false);
            UIShopSlot* any = slots[random() % slots.size()];
            switch (random() % 6) {
                case 0: {
                    shop->ChangeCategory(static_cast<int>(random() % shop->categories.size()));
                    const int pages = static_cast<int>(shop->categories[shop->currentCategory].pages.size());
                    // The page is drawn after the category change, from the number of pages the
                    // new category has.
                    shop->SwipePage(static_cast<int>(random() % pages));
                    break;
                }
                case 1: shop->Buy(true); break;
                case 2: shop->Buy(false); break;
                case 3:
                    // A watched video is reported only for a locked video item, the case in which
                    // the shop would offer one.
                    if (any->item->onlyForVideo && !any->item->unlocked) shop->PassWatchedVideo(any);
                    break;
                case 4:
                    if (any->item->unlocked) shop->SelectItem(any);
                    break;
                case 5: shop->BuyInstantRandom(random() % 2 == 0, static_cast<int>(random() % 2), "level passed"); break;
            }
            Seconds(0.25);
        }
        shop->SaveData();
        // The state is copied out before Rebuild, which resets the engine and takes this shop's
        // objects away.
        const ShopState written = StateOf(*shop);
        const ShopState read = StateOf(*Rebuild(static_cast<int>(seed % 5)));
        EXPECT_EQ(read, written) << "seed " << seed;
    }
}

TEST_F(ShopTest, GarbageInEveryStoredKeyGivesTheDefaultsAndNothingElse) {
    const std::vector<CategorySetup> catalogue{{Page({{"default"}, {"A", 1}, {"V", 0, 2}})}, {Page({{"X"}, {"Y", 0, 3}})}};
    const std::vector<std::string> keys{"ShopData_Cat0", "ShopData_Cat1", "SelectedShopSkin_Cat0",
                                        "SelectedShopSkin_Cat1", "ShopDataVideosWatched", "ShopDataPrices"};
    // Letters used as item names, both separators, digits, signs and blanks are mixed, so a random
    // string often comes close to a valid one. The byte 0xFF and the line break add characters no
    // name here has.
    const std::string alphabet = "AVXY,&0123456789-+ x\xff\n";
    // The fixed seed gives the same strings on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        Prefs::DeleteAll();
        for (const std::string& key : keys) {
            std::string value;
            // Lengths run from 0 to 23, so a key may also hold an empty string.
            const size_t length = random() % 24;
            for (size_t i = 0; i < length; ++i) value += alphabet[random() % alphabet.size()];
            Prefs::SetString(key, value);
        }
        UIShop* shop = Rebuild();
        for (const UIShopSlot* slot : shop->GetAllSlots(false)) {
            EXPECT_GE(slot->item->videosWatched, 0);
            if (slot->item->onlyForVideo) {
                EXPECT_LT(slot->item->videosWatched, slot->item->requiredWatchedVideos);
            }
        }
        for (const auto& category : shop->categories)
            for (const auto& page : category.pages) {
                EXPECT_GE(page.currentPriceID, 0);
                EXPECT_GT(page.GetActualPrice(), 0);
            }
        shop->Buy(true);   // still usable
        shop->SaveData();
        const ShopState written = StateOf(*shop);
        EXPECT_EQ(StateOf(*Rebuild()), written) << "what is written after garbage reads back";
    }
}

TEST_F(ShopTest, UnlocksAreReportedWithTheirReasons) {
    std::vector<std::string> reasons;
    struct Recorder : AnalyticsService {
        std::vector<std::string>* out;
        void LogEvent(std::string_view name, const AnalyticsParams& params) override {
            // The parameters are read by position: the first is left out and the next three are
            // joined by spaces. A change in their order changes the expected strings.
            if (name == "skin_unlock") out->push_back(params[1].second.asString() + " " + params[2].second.asString() + " " +
                                                      params[3].second.asString());
        }
        void Flush() override {}
    };
    auto recorder = std::make_unique<Recorder>();
    // Set before the recorder is moved into Services; it appends to the test's own list.
    recorder->out = &reasons;
    Services::SetAnalytics(std::move(recorder));
    UIShop* shop = Build({{Page({{"default"}, {"A"}, {"B", 1}})}, {Page({{"Gift"}})}});
    // "A" has weight 0 and "B" has 1, so the coin purchase takes "A" and the later Buy(false)
    // takes "B". Buying "Gift" in between leaves the first category as the current one.
    shop->Buy(true);
    shop->BuyInstant("Gift", true, "level passed");
    shop->BuyInstant("Gift", true, "level passed");   // owned: nothing
    shop->Buy(false);
    // Names and categories are reported in lower case, and a reason has its spaces replaced:
    // "level passed" becomes "level_passed". Three entries for four calls show that the repeated
    // "Gift" was not reported.
    EXPECT_EQ(reasons, (std::vector<std::string>{"a cat0 random_currency", "gift cat1 level_passed",
                                                 "b cat0 random_ads"}));
}

} // namespace
