/*
 * Turns a skin's JSON record into an item and spawns the copy used to preview it. The loader
 * registered here creates the item by name and fills it through Fields, so the names given there
 * are the ones a record is read by. Unlocking changes the item's state first and then tells the
 * slot showing it, if there is one.
 */
#include "game/meta/UIShopItem.h"

#include <filesystem>
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "game/meta/UIShopSlot.h"
#include "game/weapons/Shell.h"

using namespace engine;

namespace {

// Runs during static initialisation, so the loader is registered without an explicit call; the
// flag exists only to carry that side effect.
[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader<UIShopItem>(&UIShopItem::Load);
    return true;
}();

// Far from every stage, so a preview is never seen by the game camera before it is placed.
constexpr glm::vec3 kPreviewSpawn{10000.0f, 10000.0f, 10000.0f};

} // namespace

void UIShopItem::UnlockSkin(bool unlock) {
    unlocked = unlock;
    if (usedSlot) usedSlot->VizualizeUnlock();
}

GameObject* UIShopItem::InstantiatePreview() const {
    if (!skinPrefab || !skinPrefab->root()) return nullptr;
    GameObject* preview = Instantiate(skinPrefab->root(), kPreviewSpawn, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The model gets a zero local offset and no rotation, whatever pose the prefab gave it, so
    // callers place the preview from a known start.
    if (const auto* shell = preview->GetComponent<Shell>(); shell && shell->model)
        shell->model->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return preview;
}

Asset<Texture> UIShopItem::GetAdditionalData(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(additionalData.size())) return {};
    return additionalData[static_cast<size_t>(dataIndex)];
}

void UIShopItem::Fields(FieldVisitor& v) {
    v.Field("unlocked", unlocked);
    v.Field("unlockedIcon", unlockedIcon);
    v.Field("lockedIcon", lockedIcon);
    v.Field("skinPrefab", skinPrefab);
    v.Field("onlyForVideo", onlyForVideo);
    v.Field("requiredWatchedVideos", requiredWatchedVideos, 0, maxVideos);
    v.Field("onlyForPassedLevel", onlyForPassedLevel);
    v.Field("requiredLevelToPass", requiredLevelToPass, 0, maxLevel);
    v.Field("modelPosition", modelPosition);
    v.Field("modelRotation", modelRotation);
    v.Field("modelScale", modelScale);
    v.Field("fx", fx);
    v.Field("iconRotation", iconRotation);
    v.Field("iconScale", iconScale);
    v.Field("previewScale", previewScale);
    v.Field("weight", weight);
    v.Field("additionalData", additionalData);
}

std::shared_ptr<UIShopItem> UIShopItem::Load(const std::string& name) {
    const std::string file = "Skins/" + name + ".json";
    if (!std::filesystem::exists(Assets::contentRoot() / file)) return nullptr;
    auto item = std::make_shared<UIShopItem>();
    ContentLoader::ReadRecord(file, *item);
    // Fields does not visit the name, so it comes from the file asked for; the shop's stored
    // strings identify items by it.
    item->name = name;
    return item;
}
