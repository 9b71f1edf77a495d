/*
 * Checks the shop's catalogue as data, without running the scene: the UI template is loaded, the
 * shop component is found in it, and its categories, pages and items are walked. SetUp stops on a
 * missing template or shop, since both tests read through them. LookOf turns a knife into a
 * string, so that a set can find two skins that look alike.
 */
#include <set>
#include <gtest/gtest.h>
#include "engine/core/GameObject.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIViewport.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopPage.h"
#include "game/weapons/Shell.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// The shop's catalogue as the game scene holds it.
class ShopContentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        ContentLoader::Install();
        ui = Assets::Load<Template>("UI/UI");
        ASSERT_TRUE(ui && ui->root());
        shop = ui->root()->GetComponentInChildren<UIShop>(true);
        ASSERT_TRUE(shop);
    }
    // Holds the template for the whole test, because `shop` is a plain pointer into its objects.
    std::shared_ptr<Template> ui;
    UIShop* shop = nullptr;
};

// The walk starts at `child` itself, so a transform counts as its own child. A null on either side
// gives false.
bool IsChildOf(const Transform* child, const Transform* ancestor) {
    for (const Transform* t = child; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

// What a knife looks like: the meshes and materials of its model.
std::string LookOf(const Template& knife) {
    // A mesh "Blade" with the materials "Steel" and "Gold" adds "Blade:Steel,Gold,;". A knife
    // without a shell or model gives an empty string, and two of those would pass for the same
    // look, so the caller asserts the model first.
    std::string look;
    const Shell* shell = knife.root()->GetComponent<Shell>();
    if (!shell || !shell->model) return look;
    std::vector<MeshRenderer*> renderers;
    shell->model->GetComponentsInChildren(renderers, true);
    for (const MeshRenderer* r : renderers) {
        look += r->mesh.name + ":";
        for (const auto& material : r->materials) look += material.name + ",";
        look += ";";
    }
    return look;
}

TEST_F(ShopContentTest, EveryCategoryPageAndSkinIsComplete) {
    ASSERT_GE(shop->categories.size(), 3u);
    EXPECT_EQ(shop->categories[0].pages[0].items[0].name, "default") << "the knife of a fresh install";
    const auto slotsPerPage = Assets::Load<Template>("UI/Shop Page")->root()->GetComponent<UIShopPage>()->slots.size();
    // Both sets span the whole catalogue, so a name or look repeated in another category or page
    // is found too.
    std::set<std::string> names, looks;
    int videoOnly = 0, progressTied = 0;
    for (const auto& category : shop->categories)
        for (const auto& page : category.pages) {
            EXPECT_LE(page.items.size(), slotsPerPage) << page.pageName;
            if (page.buttonsType != UIShop::ButtonsType::Hidden) {
                EXPECT_FALSE(page.price.empty()) << page.pageName;
            }
            for (const auto& item : page.items) {
                // The entry has a name beside the asset it refers to, so the message can name it
                // even when the asset is missing.
                ASSERT_TRUE(item) << item.name;
                EXPECT_TRUE(names.insert(item.name).second) << item.name << " twice";
                // Stored lists end each name with a comma and put "&" before a video count, as in
                // "Epic&1,". Either character inside a name would break it apart on reading.
                EXPECT_EQ(item.name.find_first_of(",&"), std::string::npos) << item.name;
                ASSERT_TRUE(item->skinPrefab && item->skinPrefab->root()) << item.name;
                const Shell* shell = item->skinPrefab->root()->GetComponent<Shell>();
                ASSERT_TRUE(shell && shell->model) << item.name << ": a knife with a model";
                EXPECT_TRUE(looks.insert(LookOf(*item->skinPrefab)).second) << item.name << " looks like another knife";
                EXPECT_TRUE(item->unlockedIcon && item->lockedIcon && item->GetAdditionalData(0)) << item.name;
                // Each flag adds 0 or 1, which gives the totals for the minimums at the end.
                videoOnly += item->onlyForVideo;
                progressTied += item->onlyForPassedLevel;
                if (item->onlyForVideo) {
                    EXPECT_GT(item->requiredWatchedVideos, 0) << item.name;
                }
            }
        }
    EXPECT_GE(names.size(), 24u);
    EXPECT_GE(videoOnly, 2);
    EXPECT_GE(progressTied, 2);
}

TEST_F(ShopContentTest, ThePreviewIsDrawnOnlyInsideTheShop) {
    const UIViewport* view = shop->GetComponentInChildren<UIViewport>(true);
    ASSERT_TRUE(view && view->camera);
    EXPECT_TRUE(view->camera->renderInOverlay) << "while the shop sleeps, its camera must not draw over the game";
    // Equality demands the UI bit and no other: for a layer number of 5 the mask would have to be
    // exactly 32.
    EXPECT_EQ(view->camera->cullingMask, 1 << LayerMask::NameToLayer("UI"));
    ASSERT_TRUE(shop->previewHolder);
    EXPECT_TRUE(IsChildOf(shop->previewHolder.get(), view->camera->transform()->parent()));
}

} // namespace
