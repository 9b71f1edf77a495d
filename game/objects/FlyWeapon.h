#pragma once
#include <memory>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/objects/IInteractable.h"

struct UIShopItem;
class WeaponHandler;

// A knife skin floating over the route: the fighter takes it by running through it and throws
// that skin for the rest of the stage. It offers the first level-reward skin still locked, and is
// not there when the player owns every one of them.
class FlyWeapon : public engine::Behaviour, public IInteractable {
public:
    engine::Handle<engine::ParticleSystem> fx;   // the glow around the floating skin

    static constexpr glm::vec3 fxPosition{-0.008f, 0.13f, -0.1f};   // m, where the glow is made
    static constexpr float bobHeight = 0.15f;     // m the skin rises and falls
    static constexpr float bobTime = 1.0f;        // s each way
    static constexpr float shrinkTime = 0.4f;     // s, taken: shrinking away
    static constexpr float flyTime = 0.3f;        // s, taken: flying into the hand
    static constexpr float handOverDelay = 0.3f;  // s of real time until the hand holds the new knife

    void Start() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    bool isDone() const override { return isDone_; }
    bool Interact() override { return false; }
    bool Interact(Player& player) override;

    // The skin on offer; null before Start or with nothing to offer.
    const UIShopItem* skin() const { return skin_.get(); }

private:
    void Spawn();
    void Take(WeaponHandler* handler);

    engine::Handle<engine::GameObject> graphic;   // the copy of the skin's model
    std::shared_ptr<UIShopItem> skin_;
    bool isDone_ = false;
};
