/*
 * Times the UI system with Google Benchmark: building the draw list of a shop-like screen, asking
 * whether the pointer is over the UI, and redrawing one label whose text changes. Each benchmark
 * calls Engine::Reset, builds its scene through GameObject and Element, times only its loop, then
 * calls Engine::Reset again, because the scene lives in global engine state. The shop cases run
 * with 12 and 48 slots, so their results show how the cost grows with the number of elements.
 */
#include <benchmark/benchmark.h>
#include <string>
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIServer.h"

using namespace engine;

namespace {

RectTransform* Element(const std::string& name, Transform* parent, glm::vec2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    auto* rect = go->AddComponent<RectTransform>();
    rect->sizeDelta = size;
    return rect;
}

// A shop-like screen: a grid of `slots` cards, each an image, a button, an icon and a price label.
Canvas* BuildShop(int slots) {
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    canvas->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* page = Element("Page", canvas->transform(), {1000, 1600});
    auto* grid = page->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {300, 300};
    grid->spacing = {20, 20};
    for (int i = 0; i < slots; ++i) {
        RectTransform* slot = Element("Slot", page->transform(), {300, 300});
        slot->gameObject()->AddComponent<UIImage>();
        slot->gameObject()->AddComponent<Button>();
        Element("Icon", slot->transform(), {200, 200})->gameObject()->AddComponent<UIImage>()->imageType = ImageType::Filled;
        auto* price = Element("Price", slot->transform(), {280, 60})->gameObject()->AddComponent<Text>();
        // Each card gets a different text, from 250 in the first slot to 3000 in the twelfth.
        price->text = std::to_string(250 * (i + 1));
        price->fontSize = 40;
    }
    return canvas;
}

// Layout and drawing of the whole screen, as the render phase does each frame (text cached).
void BM_UiDrawShop(benchmark::State& state) {
    Engine::Reset();
    BuildShop(static_cast<int>(state.range(0)));
    DrawList2D list;
    // An untimed first build, so that one-off work such as rasterising the labels stays out of the
    // measured loop.
    UIServer::BuildDrawList(list);
    for (auto _ : state) {
        list.Clear();
        UIServer::BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    // Four items per slot: two images, a button and a text. With 12 slots each iteration counts as
    // 48 items.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 4);
    Engine::Reset();
}
BENCHMARK(BM_UiDrawShop)->Arg(12)->Arg(48)->Unit(benchmark::kMicrosecond);

// The pointer test every world tap makes.
void BM_UiPointerOverCheck(benchmark::State& state) {
    Engine::Reset();
    BuildShop(static_cast<int>(state.range(0)));
    // The loop below builds no draw list, so the layout is computed once here before the pointer
    // is tested.
    UIServer::UpdateLayout();
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::IsPointerOverGameObject());
    Engine::Reset();
}
BENCHMARK(BM_UiPointerOverCheck)->Arg(12)->Arg(48)->Unit(benchmark::kMicrosecond);

// Rasterising a changed label (a counter ticking every frame).
void BM_UiTextChangeEveryFrame(benchmark::State& state) {
    Engine::Reset();
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    auto* label = Element("Coins", canvas->transform(), {400, 100})->gameObject()->AddComponent<Text>();
    label->fontSize = 64;
    DrawList2D list;
    int n = 0;
    for (auto _ : state) {
        // Runs through 1000 to 1999, so the text differs from the previous iteration's yet keeps
        // four digits.
        label->text = std::to_string(1000 + n++ % 1000);
        list.Clear();
        UIServer::BuildDrawList(list);
    }
    Engine::Reset();
}
BENCHMARK(BM_UiTextChangeEveryFrame)->Unit(benchmark::kMicrosecond);

} // namespace
