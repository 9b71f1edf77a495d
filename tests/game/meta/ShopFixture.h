#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderServer.h"
#include "engine/services/Services.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopPage.h"
#include "game/meta/UIShopSlot.h"
#include "game/ui/UIEffects.h"
#include "support/EngineTest.h"
#include "support/SessionStub.h"

// A skin of a test catalogue: its name and weight, and what unlocks it other than coins.
struct SkinSetup {
    std::string name;
    float weight = 0.0f;
    int videos = 0;   // a video-only item needing that many
    int level = 0;    // a progress-tied item needing that many completed stages
};

struct PageSetup {
    std::vector<SkinSetup> items;
    std::vector<int> price{100, 200, 400};
    UIShop::ButtonsType buttons = UIShop::ButtonsType::FreeSkinAD;
    int priceID = 0;  // the scene's price index
};

using CategorySetup = std::vector<PageSetup>;

// A shop built from a small catalogue on the game's page template, in a canvas of its own, with a
// session that holds the coins and the completed stages. The store starts empty; Rebuild makes a
// fresh shop from what the last one stored, as the next scene would.
class ShopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Prefs::DeleteAll();
        engine::Tweens::KillAll();
        engine::Random::InitState(1);
        engine::RenderServer::Install(engine::CreateHeadlessRenderDevice({540, 960}));
        engine::Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        engine::ContentLoader::Install();
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        EngineTest::TearDown();
        engine::RenderServer::Shutdown();
        engine::Services::Shutdown();
        engine::Prefs::DeleteAll();
    }

    // With `roulette` the purchases animate through the screens' effects; without, they grant at once.
    UIShop* Build(std::vector<CategorySetup> catalogue, int completedStages = 0, bool roulette = false) {
        catalogue_ = catalogue;
        User* user = MakeSession(false);
        user->moneys = coins;
        user->currentStage = completedStages;
        if (roulette) engine::GameObject::Create("Effects")->AddComponent<UIEffects>();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* root = engine::GameObject::Create("Shop");
        root->SetActive(false);
        root->transform()->SetParent(canvas->transform(), false);
        engine::RectTransform::Ensure(root)->StretchToParent();
        engine::GameObject* pages = engine::GameObject::Create("Pages");
        pages->transform()->SetParent(root->transform(), false);
        UIShop* shop = root->AddComponent<UIShop>();
        shop->pagesRect = engine::RectTransform::Ensure(pages);
        shop->pagePrefab = engine::Assets::Get<engine::Template>("UI/Shop Page");
        shop->shareCategoriesSelectedItem = shared;
        for (size_t c = 0; c < catalogue.size(); ++c) {
            UIShop::ShopCategory category;
            category.categoryName = "Cat" + std::to_string(c);
            for (const PageSetup& setup : catalogue[c]) {
                UIShop::ShopPage page;
                page.price = setup.price;
                page.buttonsType = setup.buttons;
                page.currentPriceID = setup.priceID;
                for (const SkinSetup& skin : setup.items) page.items.push_back({skin.name, MakeItem(skin)});
                category.pages.push_back(std::move(page));
            }
            shop->categories.push_back(std::move(category));
        }
        shop->PreloadAllCategories();
        shop_ = shop;
        return shop;
    }
    // A fresh scene's shop over the same catalogue and store.
    UIShop* Rebuild(int completedStages = 0, bool roulette = false) {
        const int held = User::instance ? User::instance->moneys : coins;
        engine::Engine::Reset();
        engine::Tweens::KillAll();
        coins = held;
        return Build(catalogue_, completedStages, roulette);
    }

    static std::shared_ptr<UIShopItem> MakeItem(const SkinSetup& skin) {
        auto item = std::make_shared<UIShopItem>();
        item->name = skin.name;
        item->weight = skin.weight;
        item->onlyForVideo = skin.videos > 0;
        item->requiredWatchedVideos = skin.videos;
        item->onlyForPassedLevel = skin.level > 0;
        item->requiredLevelToPass = skin.level;
        return item;
    }

    UIShopSlot* Slot(const std::string& name) const { return shop_->GetItemSlot(name); }
    bool Owned(const std::string& name) const { return Slot(name) && Slot(name)->item->unlocked; }
    int Coins() const { return User::instance->moneys; }

    int coins = 10000;     // the session's coins at the next Build
    bool shared = true;    // one selection for all categories
    UIShop* shop_ = nullptr;
    std::vector<CategorySetup> catalogue_;
};
