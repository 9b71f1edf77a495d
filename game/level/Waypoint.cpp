/*
 * Ties living enemies to the route marker they stand near and tracks when the last of them is
 * gone. At start an enemy waypoint gathers colliders by a sphere query and registers itself with
 * each enemy found. RemoveFromWaypoint then counts down to enemiesDone.
 */
#include "game/level/Waypoint.h"

#include <algorithm>
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Physics.h"
#include "game/enemies/Enemy.h"

STEELWIND_COMPONENT(Waypoint);

namespace {
constexpr int kMainEnemyLayer = 26;
}

void Waypoint::Start() { AssignClosestEnemies(); }

void Waypoint::AssignClosestEnemies() {
    if (type != Type::Enemy) return;
    // The list and count start afresh, so a repeated call does not add the same enemies twice.
    enemiesCount = 0;
    enemiesList.clear();
    const auto colliders = engine::Physics::OverlapSphere(transform()->position(), raduis, engine::Physics::AllLayers,
                                                          engine::QueryTriggerInteraction::Collide);
    for (engine::Collider* col : colliders) {
        if (col->gameObject()->layer != kMainEnemyLayer) continue;
        // The collider may sit on a child object, so the Enemy is looked up through its parents.
        Enemy* enemy = col->GetComponentInParent<Enemy>();
        if (!enemy || enemy->dead) continue;
        AddEnemyToWaypoint(col, true);
        enemy->AddWaypoint(gameObject());
    }
}

void Waypoint::AddEnemyToWaypoint(engine::Collider* col, bool count) {
    enemiesList.emplace_back(col);
    // With count false the collider is listed but does not hold back enemiesDone.
    if (count) ++enemiesCount;
}

void Waypoint::RemoveFromWaypoint(engine::Collider* col) {
    const auto it = std::find(enemiesList.begin(), enemiesList.end(), col);
    if (it != enemiesList.end()) enemiesList.erase(it);
    // Tested before the decrement, so the removal that takes the count from 1 to 0 sets the flag.
    if (enemiesCount == 1) enemiesDone = true;
    --enemiesCount;
}

void Waypoint::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("waypointType", type, Type::Default, Type::Enemy);   // "type" names the component in data
    v.Field("isJump", isJump);
    v.Field("jumpPower", jumpPower);
    v.Field("delayJump", delayJump);
    v.Field("raduis", raduis);
    v.Field("trigger", trigger);
    v.Field("triggerWaypoint", triggerWaypoint);
    v.Field("delayLook", delayLook);
    v.Field("targetWhileDelay", targetWhileDelay);
}
