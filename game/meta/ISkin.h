#pragma once
#include <string>
#include "engine/core/FieldVisitor.h"
#include "engine/data/Template.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace engine {
class GameObject;
}

// A knife skin as every part of the game sees it: the shop's items implement it.
class ISkin {
public:
    virtual ~ISkin() = default;

    // Marks the skin owned (and shows it owned in its shop slot).
    virtual void UnlockSkin(bool unlock) = 0;
    // The skin's identifier, its item's asset name.
    virtual const std::string& GetName() const = 0;
    // The icon shown when owned.
    virtual const engine::Asset<engine::Sprite>& GetIcon() const = 0;
    // A display copy of the knife, far from the stage, with its model at the knife's origin.
    virtual engine::GameObject* InstantiatePreview() const = 0;
    virtual const engine::Asset<engine::Template>& GetPreview() const = 0;
    // The knife template thrown with this skin (the same as the preview's).
    virtual const engine::Asset<engine::Template>& GetPrefab() const = 0;
    // The extra asset at that index; empty when there is none.
    virtual engine::Asset<engine::Texture> GetAdditionalData(int dataIndex) const = 0;
};
