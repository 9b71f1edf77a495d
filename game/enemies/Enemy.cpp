#include "game/enemies/Enemy.h"

#include <algorithm>
#include "engine/core/ComponentRegistry.h"
#include "game/enemies/AI.h"
#include "game/level/Level.h"
#include "game/level/Waypoint.h"

STEELWIND_COMPONENT(Enemy);

namespace {
constexpr int kMainEnemyLayer = 26;
}

bool Enemy::TakeDamage(float damage, bool oneShot) {
    if (dead) return false;
    HP -= damage;
    if (!oneShot && HP > 0.0f) return false;
    Dead();
    return true;
}

void Enemy::Dead() {
    if (dead) return;
    dead = true;
    engine::Collider* col = MainCollider();
    for (const auto& w : waypoints)
        if (w)
            if (auto* waypoint = w->GetComponent<Waypoint>()) waypoint->RemoveFromWaypoint(col);
    if (Level::instance) {
        Level::instance->CountEnemyKill();
        Level::instance->RemoveEnemyData(this);
    }
}

void Enemy::AddWaypoint(engine::GameObject* waypoint) {
    if (std::find(waypoints.begin(), waypoints.end(), waypoint) == waypoints.end()) waypoints.emplace_back(waypoint);
}

glm::vec3 Enemy::PelvisPosition() const { return pelvis ? pelvis->transform()->position() : transform()->position(); }

engine::Collider* Enemy::MainCollider() const {
    std::vector<engine::Collider*> colliders;
    GetComponentsInChildren(colliders, true);
    for (engine::Collider* c : colliders)
        if (c->gameObject()->layer == kMainEnemyLayer) return c;
    return nullptr;
}

void Enemy::Fields(engine::FieldVisitor& v) {
    Player::Fields(v);
    v.Field("enemyType", enemyType);
    v.Field("pelvis", pelvis);
    v.Field("aiScript", aiScript);
    v.Field("HP", HP);
}
