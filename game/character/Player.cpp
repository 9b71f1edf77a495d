/*
 * Moves a character's physics body by direction, speed and frame time, and holds it still while it
 * is paused, dead or outside a running session. Dying also fails the session. A static search
 * hands the nearest character to the session and points the game camera at it.
 */
#include "game/character/Player.h"

#include <glm/geometric.hpp>
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/character/Fighter.h"
#include "game/character/Follow.h"
#include "game/session/User.h"

void Player::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("rg", rg);
    v.Field("Cutscene", Cutscene);
    v.Field("dead", dead);
    v.Field("feverMode", feverMode);
    v.Field("nickname", nickname);
    v.Field("currentSpeed", currentSpeed);
}

void Player::Movement() {
    if (Cutscene || dead || !User::instance || !User::instance->gameIsRunning) {
        // The direction is cleared as well, so the character starts from rest when the block
        // lifts.
        moveDirection = glm::vec3(0.0f);
        return;
    }
    if (rg) rg->MovePosition(rg->position() + moveDirection * currentSpeed * engine::Time::deltaTime);
}

void Player::SetPause(bool state) { Cutscene = state; }

void Player::Dead() {
    if (dead || feverMode) return;
    // Set before Fail, so a second call returns early.
    dead = true;
    if (User::instance) User::instance->Fail(false);
}

void Player::AssignClosestPlayer() {
    User* user = User::instance.get();
    if (!user) return;
    const glm::vec3 from = user->transform()->position();
    Player* closest = nullptr;
    for (Player* candidate : engine::FindObjectsOfType<Player>())
        if (!closest || glm::distance(from, candidate->transform()->position()) <
                            glm::distance(from, closest->transform()->position()))
            closest = candidate;
    if (!closest) return;
    user->player = closest;
    Follow* camera = Fighter::GameCamera();
    if (!camera) return;
    camera->SetEnabled(true);
    // The target must be in place before ForceUpdate.
    camera->targetPosition = closest->transform()->position();
    camera->ForceUpdate();
}
