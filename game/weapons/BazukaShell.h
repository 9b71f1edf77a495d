#pragma once
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/data/Template.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/weapons/IShell.h"

// The bazooka's rocket, fired at the helicopter boss in the boss finish. A short push takes it off
// the weapon; 0.05 s later it homes on the boss along a curve, turning smoothly into its path. Its
// first contact on a hit layer explodes it: the struck object takes a booster hit, and the blast
// reaches enemy heads and glass within 2 m.
class BazukaShell : public engine::Behaviour, public IShell {
public:
    // Template.
    engine::Handle<engine::GameObject> trail;               // smoke trail, shown at launch
    engine::Handle<engine::ParticleSystem> launchEffect;    // muzzle blast, left behind at launch
    engine::Asset<engine::Template> HitFX;                  // the explosion
    engine::Handle<engine::GameObject> graphic;             // the visible rocket
    engine::Handle<engine::GameObject> model;               // held; the flight does not use it
    engine::Handle<engine::Rigidbody> rg;

    // State.
    engine::Handle<engine::GameObject> target;   // the boss, from the launch on
    bool isCollision = false;                    // the first qualifying contact happened
    glm::vec3 knifeDirection{0.0f};              // unit launch direction; the dying boss is pushed along it
    bool isLaunch = false;
    engine::Tween calculatedPathTween;           // the homing flight
    engine::Tween deathTween;                    // the auto-destroy timer

    static constexpr float autoDestroyTime = 7.0f;   // s of unscaled time
    static constexpr float homingDelay = 0.05f;      // s of unscaled time on the launch push
    static constexpr float homingSpeed = 20.0f;      // m/s along the straight line to the boss
    static constexpr float curveLift = 3.0f;         // m the curve rises above the straight line
    static constexpr float curveBend = 0.15f;        // share of the way where the curve peaks
    static constexpr float blastRadius = 2.0f;       // m
    static constexpr float hitFxScale = 3.0f;
    static constexpr float hitFxLife = 4.0f;         // s

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroy() override;

    void LaunchShell(glm::vec3 positionToWorld) override;
    void Hit(engine::GameObject* hitTarget) override;
    engine::Routine FlyToTarget(float delay);
    void RotateShell();
    void EnableAutoDestroy();

private:
    void Blast(engine::GameObject* hitTarget);
};
