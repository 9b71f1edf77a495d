/*
 * Shows the nearest level-reward skin still to be won and hands it to the player who touches it.
 * Start calls Spawn, which takes the skin from LevelRewardsLeft and builds its model and glow, or
 * switches the object off when there is nothing to show. Update keeps the pickup facing the
 * fighter. Interact works once and leads to Take, which sends the pickup to the hand and swaps the
 * knife after a short delay.
 */
#include "game/objects/FlyWeapon.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "game/character/Fighter.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopItem.h"
#include "game/meta/UIShopSlot.h"
#include "game/services/AudioHandler.h"
#include "game/session/User.h"
#include "game/weapons/WeaponHandler.h"

STEELWIND_COMPONENT(FlyWeapon);

using namespace engine;

namespace {

// The level-reward skins still to be won, the nearest reward first.
std::vector<std::shared_ptr<UIShopItem>> LevelRewardsLeft() {
    std::vector<std::shared_ptr<UIShopItem>> rewards;
    const UIShop* shop = FindObjectOfType<UIShop>(true);
    if (!shop) return rewards;
    for (const UIShopSlot* slot : shop->GetAllSlots(false)) {
        const auto& item = slot->item;
        if (item && item->onlyForPassedLevel && !item->unlocked && !item->switchedFromLevelToVideo) rewards.push_back(item);
    }
    // Equal levels keep their slot order: of slots needing 12, 5 and 5, the first 5 ends up in
    // front.
    std::stable_sort(rewards.begin(), rewards.end(),
                     [](const auto& a, const auto& b) { return a->requiredLevelToPass < b->requiredLevelToPass; });
    return rewards;
}

} // namespace

void FlyWeapon::Start() { Spawn(); }

void FlyWeapon::Update() {
    const Fighter* fighter = User::instance ? User::instance->fighter.get() : nullptr;
    if (!fighter) return;
    const glm::vec3 toFighter = fighter->transform()->position() - transform()->position();
    // The limit is on the squared distance, so it stands for 0.0001 m; normalizing a zero vector
    // would give a NaN rotation.
    if (glm::dot(toFighter, toFighter) > 1e-8f) transform()->SetRotation(Mathf::LookRotation(glm::normalize(toFighter)));
}

bool FlyWeapon::Interact(Player& player) {
    if (isDone_) return false;
    // Set before Take, so another contact during the flight to the hand can't start a second
    // hand-over.
    isDone_ = true;
    auto* fighter = dynamic_cast<Fighter*>(&player);
    Take(fighter ? fighter->weaponHandler.get() : WeaponHandler::Current());
    return true;
}

void FlyWeapon::Spawn() {
    const auto rewards = LevelRewardsLeft();
    // Only the front reward is looked at: if it has no model, the pickup hides and the next reward
    // is not tried.
    if (rewards.empty() || !rewards.front()->skinPrefab || !rewards.front()->skinPrefab->root()) {
        gameObject()->SetActive(false);
        return;
    }
    skin_ = rewards.front();
    GameObject* glow = nullptr;
    if (skin_->fx && skin_->fx->root()) {
        glow = Instantiate(skin_->fx->root(), transform());
        // Placed while still a child of the pickup, so fxPosition is not affected by the model's
        // own offset, turn and scale.
        glow->transform()->SetLocalPositionAndRotation(fxPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        glow->transform()->SetLocalScale(glm::vec3(1.0f));
    }
    GameObject* model = Instantiate(skin_->skinPrefab->root(), transform());
    model->transform()->SetLocalPositionAndRotation(skin_->modelPosition, Mathf::Euler(skin_->modelRotation));
    model->transform()->SetLocalScale(skin_->modelScale);
    // A knife at rest: no trail behind the bobbing.
    std::vector<TrailRenderer*> trails;
    model->GetComponentsInChildren(trails, true);
    for (TrailRenderer* trail : trails) trail->SetEnabled(false);
    graphic = model;
    DOLocalMoveY(model->transform(), model->transform()->localPosition().y + bobHeight, bobTime)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetLink(*model);
    if (glow) {
        fx = glow->GetComponentInChildren<ParticleSystem>(true);
        // Changing parent keeps the world pose, and from here on the glow bobs with the model.
        glow->transform()->SetParent(model->transform(), true);
    }
}

void FlyWeapon::Take(WeaponHandler* handler) {
    DOScale(transform(), 0.0f, shrinkTime).SetLink(*gameObject());
    if (handler && handler->shellSpawnPoint)
        DOMove(transform(), handler->shellSpawnPoint->transform()->position(), flyTime).SetLink(*gameObject());
    if (fx) {
        fx->Stop();
        fx->gameObject()->SetActive(false);
    }
    if (handler && handler->handAnim) handler->handAnim->SetTrigger("weapon_off");
    // The handler may be gone when the delay ends, hence a handle; the shared pointer keeps the
    // skin alive without relying on this pickup.
    Handle<WeaponHandler> hands(handler);
    const std::shared_ptr<UIShopItem> taken = skin_;
    Tweens::DelayedCall(handOverDelay, [hands, taken] {
        if (!hands) return;
        if (taken) hands->SetKnifePrefab(taken->skinPrefab);
        AudioHandler::PlayClip("UI_Exposed_gift_open");
        if (hands->handAnim) hands->handAnim->SetTrigger("take_weapon_no_idle");
    }).SetLink(*gameObject());
}

void FlyWeapon::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("fx", fx);
}
