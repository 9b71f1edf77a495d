/*
 * Drops a set of floor pieces together with the enemies on them. ActivateTrap searches a box above
 * each piece for enemy heads, passes the living owners to Caught and then releases the piece to
 * physics.
 */
#include "game/objects/FallFloorTrap.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/enemies/Enemy.h"

STEELWIND_COMPONENT(FallFloorTrap);

using namespace engine;

namespace {

constexpr float kStandingHeight = 2.5f;   // m above a slab within which an enemy's head is when it stands on it

} // namespace

void FallFloorTrap::ActivateTrap() {
    isReady = false;
    for (const auto& platform : platforms)
        if (platform) {
            // The search comes before the release, while the slab is still in place.
            CatchStanding(*platform);
            platform->isKinematic = false;
            // A sleeping body would otherwise hang in the air until something disturbed it.
            platform->WakeUp();
        }
}

// The enemies standing on a slab go down with it.
void FallFloorTrap::CatchStanding(const Rigidbody& platform) {
    static const int heads = LayerMask::GetMask({"EnemyHead"});
    const BoxCollider* box = platform.GetComponentInChildren<BoxCollider>();
    if (!box) return;
    const Transform* t = box->transform();
    const glm::vec3 half = t->lossyScale() * box->size * 0.5f;
    // For a slab 0.4 m thick the centre lies 0.2 + 1.25 = 1.45 m above its middle, so the box
    // reaches from the top face to 2.5 m above it.
    const glm::vec3 centre = t->position() + t->up() * (half.y + kStandingHeight * 0.5f);
    for (Collider* head : Physics::OverlapBox(centre, {half.x, kStandingHeight * 0.5f, half.z}, t->rotation(), heads))
        if (Enemy* enemy = head->GetComponentInParent<Enemy>(true); enemy && !enemy->dead) Caught(*enemy);
}

void FallFloorTrap::Fields(FieldVisitor& v) {
    Trap::Fields(v);
    v.Field("platforms", platforms);
}
