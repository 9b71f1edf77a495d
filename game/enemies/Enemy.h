#pragma once
#include <vector>
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/character/Player.h"
#include "game/enemies/EnemyType.h"

class AI;

// A hostile character. This is the part the level and the route keep books with: its size class,
// its hit points, the waypoints that count it and its death, which it reports to both. The ragdoll,
// the hit reactions and the attack build on it.
class Enemy : public Player {
public:
    EnemyType enemyType = EnemyType::classic;   // size class
    engine::Handle<engine::Rigidbody> pelvis;   // main body part of the ragdoll
    engine::Handle<AI> aiScript;                // the driver
    float HP = 4.0f;                            // hit points
    std::vector<engine::Handle<engine::GameObject>> waypoints;   // route waypoints that count this enemy

    // Takes damage (all of it with oneShot); true when this hit killed.
    virtual bool TakeDamage(float damage, bool oneShot);
    // Leaves every waypoint and the level's books, once.
    void Dead() override;
    // Appended unless already listed.
    void AddWaypoint(engine::GameObject* waypoint);
    // Where the enemy is: its pelvis, or its object without one.
    glm::vec3 PelvisPosition() const;
    // The collider that waypoints and hostages detect (physics layer 26), or null.
    engine::Collider* MainCollider() const;

    void Fields(engine::FieldVisitor& v) override;
};
