#pragma once
#include <string>
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"

// The base of every character that moves and dies: the fighter, the enemies and the helicopter boss.
class Player : public engine::Behaviour {
public:
    engine::Handle<engine::Rigidbody> rg;   // the character's physics body, moved by Movement
    bool Cutscene = false;                  // paused: no movement, no aiming, no throwing
    bool dead = false;
    bool feverMode = false;                 // protects against Dead
    std::string nickname;                   // the player's name, copied at run start
    glm::vec3 moveDirection{0.0f};          // direction of Movement
    float currentSpeed = 0.0f;              // m/s, speed of Movement
    float feverModeTime = 0.0f;             // s, remaining fever time

    void Fields(engine::FieldVisitor& v) override;

    void SetSpeed(float speed) { currentSpeed = speed; }

    // Moves the body along moveDirection at currentSpeed; stands still while paused, dead or
    // before the run.
    virtual void Movement();
    virtual void SetPause(bool state);
    // Marks the character dead and fails the session, unless already dead or in fever mode.
    virtual void Dead();

    // Makes the character nearest to the session controller the session's player and snaps the
    // game camera onto it.
    static void AssignClosestPlayer();
};
