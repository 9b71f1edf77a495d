#pragma once
#include <memory>
#include "engine/core/GameObject.h"
#include "game/session/Settings.h"
#include "game/session/User.h"

// A session controller that never runs its start-up (its object stays inactive), with default
// tuning: enough for the parts that read User::instance.
inline User* MakeSession(bool running = true) {
    engine::GameObject* go = engine::GameObject::Create("User");
    go->SetActive(false);
    User* user = go->AddComponent<User>();
    user->settings.ptr = std::make_shared<Settings>();
    user->gameIsRunning = running;
    User::instance = user;
    return user;
}
