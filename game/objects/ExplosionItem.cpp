/*
 * Turns a hit into an explosion. Both kinds of hit end in Struck, which either passes the hit to
 * the bomb row or calls OnExplosionItem and removes the projectile. The row calls OnExplosionItem
 * directly for its bombs, so that method carries the whole blast and ends by destroying the item.
 */
#include "game/objects/ExplosionItem.h"

#include <vector>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Objects.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/Fighter.h"
#include "game/character/Follow.h"
#include "game/enemies/Condition.h"
#include "game/enemies/Enemy.h"
#include "game/objects/IBombRow.h"
#include "game/objects/Interactable.h"
#include "game/services/AudioHandler.h"
#include "game/services/Taptic.h"
#include "game/session/User.h"
#include "game/weapons/Shell.h"

STEELWIND_COMPONENT(ExplosionItem);

using namespace engine;

namespace {

constexpr float kUpwardsModifier = 1.0f;

// VelocityChange ignores mass, so light shards and heavy bodies at the same distance get the same
// speed. The upwards modifier makes the push seem to come from below, which lifts things.
void Push(Rigidbody& body, float force, const glm::vec3& position, float radius) {
    body.AddExplosionForce(force, position, radius, kUpwardsModifier, ForceMode::VelocityChange);
}

} // namespace

void ExplosionItem::TakeHit(Transform*, Shell* shell) { Struck(shell ? shell->gameObject() : nullptr); }

void ExplosionItem::TakeHitBuster(Transform*, GameObject* shellObj, IShell*) { Struck(shellObj); }

void ExplosionItem::Struck(GameObject* projectile) {
    if (type == Type::Trap) {
        // The row decides when this bomb explodes. A trap bomb with no row above it does nothing
        // when struck, and on this path the projectile is left alone.
        if (auto* row = GetComponentInParent<IBombRow>()) row->TriggerEffect(gameObject());
        return;
    }
    OnExplosionItem(transform()->position());
    Taptic::Medium();
    if (projectile) Destroy(projectile);
}

void ExplosionItem::OnExplosionItem(const glm::vec3& explosionPosition) {
    KillEnemies(explosionPosition);
    BreakGlass(explosionPosition);
    AudioHandler::PlayClip("explosion");
    if (Follow* camera = Fighter::GameCamera()) camera->Shake(0.4f, 0.4f, 10, 0.0f);
    // The effect gets a timed removal of its own, because the item itself is destroyed at the end
    // of this method.
    if (explosionEff)
        Destroy(Instantiate(explosionEff->root(), transform()->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)),
                effectLife);
    if (User::instance) User::instance->ChangeTimeScale(0.3f, 0.7f, true, 0.0f);
    Destroy(gameObject());
}

void ExplosionItem::KillEnemies(const glm::vec3& position) const {
    static const int mask = LayerMask::GetMask({"MainEnemy"});
    std::vector<Rigidbody*> bodies;
    for (Collider* collider : Physics::OverlapSphere(position, explosionRadius, mask)) {
        Enemy* enemy = collider->GetComponentInChildren<Enemy>(true);
        if (!enemy) continue;
        // The list is reused between enemies and emptied first, so the loop below pushes only the
        // current enemy's bodies.
        bodies.clear();
        enemy->GetComponentsInChildren(bodies, true);
        for (Rigidbody* body : bodies) Push(*body, explosionForce, position, explosionRadius);
        // The blast ends a shock's skeleton flash.
        if (enemy->condition) enemy->condition->StopCoroutine(enemy->condition->flashCor);
        enemy->TakeDamage(8.0f, true);
    }
}

void ExplosionItem::BreakGlass(const glm::vec3& position) const {
    static const int mask = LayerMask::GetMask({"Destructible", "Glass"});
    bool soundPlayed = false;
    for (Collider* collider : Physics::OverlapSphere(position, explosionRadius, mask)) {
        // The mask also lets in other destructible objects; the tag narrows the search to glass.
        if (!collider->gameObject()->CompareTag("Glass")) continue;
        Interactable* glass = collider->GetComponentInParent<Interactable>();
        // The argument is true until a pane reports that it broke, so several panes shattered by
        // one blast ask for a single sound. A pane that does not break gets no push on its pieces.
        if (!glass || !glass->BreakObject(!soundPlayed)) continue;
        soundPlayed = true;
        for (const auto& piece : glass->destroyedBoxPart)
            if (piece) Push(*piece, explosionForce, position, explosionRadius);
    }
}

void ExplosionItem::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("itemType", type, Type::Default, Type::Trap);   // "type" names the component in content
    v.Field("explosionEff", explosionEff);
    v.Field("explosionRadius", explosionRadius, 0.0f, 50.0f);
    v.Field("explosionForce", explosionForce, 0.0f, 1000.0f);
}
