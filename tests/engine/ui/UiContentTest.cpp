/*
 * Runs the path from JSON on disk to a live, clickable screen. The fixture builds a small content
 * tree in a temporary directory, points the asset system at it and installs the content loader. A
 * test then writes its own files, loads them by name and either instantiates the result or expects
 * the load to throw. The files must be written before the load that names them.
 */
#include "UiTest.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Screens authored in content, as the game's scenes and templates hold them.
class UiContentTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The process id and the test name keep runs that share the temporary directory from
        // deleting each other's files.
        root = fs::path(testing::TempDir()) / ("ui-content-" + std::to_string(::getpid()) + "-" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (const char* dir : {"Resources/Screens", "sprites/ui", "textures"}) fs::create_directories(root / dir);
        ASSERT_TRUE(Image(64, 64, 0xffffffffu).SavePng(root / "textures/atlas.png"));
        // The rect takes a 32 × 32 piece of the 64 × 64 atlas, starting at y = 32. Its border
        // gives the sliced image type something to slice.
        Write("sprites/ui/panel.json", R"({"texture": "atlas", "rect": [0, 32, 32, 32], "border": [8, 8, 8, 8]})");
        Assets::SetContentRoot(root);
        ContentLoader::Install();
    }
    void TearDown() override {
        // The engine goes down before unused assets are unloaded, and the directory is deleted
        // only once the content root points elsewhere.
        UiTest::TearDown();
        Assets::UnloadUnused();
        Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        fs::remove_all(root);
    }
    // The stream is a temporary, so the file is closed by the end of the statement and can be
    // loaded on the next line. It creates no directories: a new folder must be added to the list
    // in SetUp.
    void Write(const std::string& relative, const std::string& text) { std::ofstream(root / relative) << text; }
    fs::path root;
};

TEST_F(UiContentTest, AScreenBuiltFromJsonLaysOutAndClicks) {
    Write("Resources/Screens/Menu.json", R"({
      "name": "Menu",
      "components": [{"type": "Canvas", "sortingOrder": 2}, {"type": "CanvasGroup", "alpha": 0.5}],
      "children": [
        {"name": "Bar", "components": [
           {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
            "anchoredPosition": [0, -40], "sizeDelta": [0, 200]},
           {"type": "Image", "color": "#202030E0", "sprite": "ui/panel", "imageType": 1}],
         "children": [
           {"name": "Title", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "Text", "text": "LEVEL 1", "fontSize": 72, "alignment": 4, "color": "#FFFFFF", "raycastTarget": false}]}]},
        {"name": "Play", "components": [
           {"type": "RectTransform", "sizeDelta": [400, 150]},
           {"type": "Image"},
           {"type": "Button", "transition": 2, "pressedScale": 0.9, "targetGraphic": "Play"}]}]
    })");
    auto menu = Resources::Load("Screens/Menu");
    ASSERT_TRUE(menu);
    // Half the 1080 × 1920 reference in each direction, so lengths in the JSON come out halved on
    // the screen.
    SetScreen({540, 960});
    GameObject* screen = Instantiate(menu->root());

    EXPECT_EQ(screen->GetComponent<Canvas>()->sortingOrder, 2);
    EXPECT_FLOAT_EQ(screen->GetComponent<CanvasGroup>()->alpha, 0.5f);
    auto* bar = screen->transform()->Find("Bar")->gameObject();
    // The bar hangs from the top edge: its offset of -40 becomes -20 and its height of 200 becomes
    // 100, so it spans 840 to 940, and 960 - 120 is its lower edge. The width follows the anchors,
    // 0 to 1, and fills all 540.
    ExpectRect(bar->GetComponent<RectTransform>()->screenRect(), {0, 960 - 120, 540, 100});
    auto* panel = bar->GetComponent<UIImage>();
    ASSERT_TRUE(panel->sprite);
    EXPECT_EQ(panel->sprite->rect(), (Rect{0, 32, 32, 32}));
    EXPECT_EQ(panel->sprite->texture()->wrapMode, TextureWrapMode::Clamp) << "no seam from the opposite edge";
    // The JSON gives enums as numbers: 1 is Sliced here, as 4 is MiddleCenter for the alignment
    // and 2 is Scale for the transition below. Reordering those enums would change authored
    // content.
    EXPECT_EQ(panel->imageType, ImageType::Sliced);
    EXPECT_NEAR(panel->color.a, 0xE0 / 255.0f, 1e-6f);
    auto* title = screen->transform()->Find("Bar/Title")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
    ASSERT_TRUE(title->font) << "the default font is DejaVu Sans Bold";
    EXPECT_EQ(title->font->name(), Font::kDefaultName);

    auto* play = screen->transform()->Find("Play")->gameObject()->GetComponent<Button>();
    EXPECT_EQ(play->targetGraphic.get(), play->GetComponent<UIImage>()) << "the reference points into the copy";
    EXPECT_EQ(play->transition, SelectableTransition::Scale);
    int clicks = 0;
    play->onClick += [&] { ++clicks; };
    ScriptedPointer pointer;
    // The button has no anchors of its own in the JSON and sits at the centre of the 540 × 960
    // screen, which is (270, 480).
    pointer.Tap({270, 480});
    Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiContentTest, AMissingSpriteIsAContentError) {
    Write("Resources/Screens/Broken.json", R"({"name": "Broken", "components": [
        {"type": "Canvas"}, {"type": "Image", "sprite": "ui/nothing"}]})");
    // The sprite file itself is absent here. Below, the sprite file exists but names a texture
    // that does not, so both links of the chain must report the error.
    EXPECT_THROW(Resources::Load("Screens/Broken"), ContentError);
    Write("sprites/ui/bad.json", R"({"texture": "absent"})");
    EXPECT_THROW(Sprite::Load("ui/bad"), ContentError);
}

} // namespace
} // namespace engine
