#include "game/character/Player.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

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
    if (Cutscene || dead) {
        moveDirection = glm::vec3(0.0f);
        return;
    }
    if (rg) rg->MovePosition(rg->position() + moveDirection * currentSpeed * engine::Time::deltaTime);
}

void Player::SetPause(bool state) { Cutscene = state; }

void Player::Dead() {
    if (dead || feverMode) return;
    dead = true;
}
