#pragma once
#include <memory>
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/session/Settings.h"
#include "game/session/User.h"

// A session controller that never runs its start-up (its object stays inactive), with tuning of
// the test's choosing: enough for the parts that read User::instance.
inline User* MakeSession(bool running = true) {
    engine::GameObject* go = engine::GameObject::Create("User");
    go->SetActive(false);
    User* user = go->AddComponent<User>();
    user->settings.ptr = std::make_shared<Settings>();
    user->gameIsRunning = running;
    User::instance = user;
    return user;
}

// The main camera at `position`, looking along +Z.
inline engine::Camera* MakeMainCamera(glm::vec3 position = glm::vec3(0.0f)) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition(position);
    return go->AddComponent<engine::Camera>();
}
