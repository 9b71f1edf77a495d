#pragma once
#include <memory>
#include <string>
#include <vector>
#include <glm/vec3.hpp>
#include "engine/core/Handle.h"
#include "game/meta/ISkin.h"

class UIShopSlot;

// One knife skin of the shop as content (content/Skins/<name>.json). The shop works on a copy made
// at load, so what happens during play never changes the asset.
struct UIShopItem : public ISkin {
    static constexpr int maxVideos = 100;       // videos an item may ask for
    static constexpr int maxLevel = 100000;     // completed stages an item may be tied to

    std::string name;                         // the asset's name, the skin's identifier
    bool unlocked = false;                    // owned
    engine::Asset<engine::Sprite> unlockedIcon;   // the icon once owned
    engine::Asset<engine::Sprite> lockedIcon;     // the icon before
    engine::Asset<engine::Template> skinPrefab;   // the knife: a Shell whose model is the visible mesh
    bool onlyForVideo = false;                // unlocked by rewarded videos only
    int requiredWatchedVideos = 0;            // videos needed
    bool onlyForPassedLevel = false;          // tied to progress
    int requiredLevelToPass = 0;              // completed stages it is tied to
    glm::vec3 modelPosition{0.0f};            // m, the model shown as a pick-up in a stage
    glm::vec3 modelRotation{-90.0f, -90.0f, 90.0f};   // degrees
    glm::vec3 modelScale{2.0f};
    engine::Asset<engine::Template> fx;       // effect around that pick-up
    glm::vec3 iconRotation{0.0f};             // degrees, local rotation of the slot icon
    float iconScale = 1.0f;                   // uniform scale of the slot icon
    float previewScale = 1.0f;                // multiplier of the shop preview's scale
    float weight = 0.0f;                      // priority in random purchases: lower wins
    std::vector<engine::Asset<engine::Texture>> additionalData;   // index 0: the gift's picture

    // State of the shop's copy, not authored.
    engine::Handle<UIShopSlot> usedSlot;      // the slot showing this item
    int videosWatched = 0;                    // rewarded videos watched so far
    bool switchedFromLevelToVideo = false;    // a progress-tied item turned into a one-video item

    void UnlockSkin(bool unlock) override;
    const std::string& GetName() const override { return name; }
    const engine::Asset<engine::Sprite>& GetIcon() const override { return unlockedIcon; }
    engine::GameObject* InstantiatePreview() const override;
    const engine::Asset<engine::Template>& GetPreview() const override { return skinPrefab; }
    const engine::Asset<engine::Template>& GetPrefab() const override { return skinPrefab; }
    engine::Asset<engine::Texture> GetAdditionalData(int dataIndex) const override;

    void Fields(engine::FieldVisitor& v);

    // The asset of that name, or null when there is no such file.
    static std::shared_ptr<UIShopItem> Load(const std::string& name);
};
