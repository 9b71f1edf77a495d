#pragma once
#include "engine/data/Template.h"
#include "game/weapons/BoosterShell.h"

class Enemy;

// A thrown stick of dynamite: it leaves from the hand's spawn point spinning like a knife and
// explodes at its first hit, blowing up what it struck and the enemy heads and glass around.
class DynamiteShell : public BoosterShell {
public:
    engine::Handle<engine::GameObject> trail;
    engine::Asset<engine::Template> HitFX;           // the explosion
    engine::Handle<engine::GameObject> model;        // reset when the spin starts
    engine::Handle<engine::Transform> rotateAxis;    // spin pivot
    engine::Handle<Enemy> enemy;                     // to nail to a wall, else none
    engine::Handle<engine::Rigidbody> hitPart;
    bool checkWall = false;

    static constexpr float blastRadius = 2.0f;       // m: enemy heads and glass this near are hit too
    static constexpr float hitFXLife = 4.0f;         // s

    void Fields(engine::FieldVisitor& v) override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void LaunchShell(glm::vec3 positionToWorld) override;
    void Hit(engine::GameObject* target) override;
    void RotateKnife();
    // A wall within 2 m ahead.
    bool DetectedHitWall() const;
    void CheckCollisionWall();

private:
    void BlastAround(glm::vec3 at);
};
