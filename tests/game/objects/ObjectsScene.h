#pragma once
#include <string>
#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/data/Resources.h"
#include "game/enemies/AI.h"
#include "game/enemies/EnemyScene.h"
#include "game/level/Level.h"
#include "game/weapons/Shell.h"
#include "support/AudioStub.h"

// The enemies' headless world with a level of the test's own (asleep, so that it sets nothing up),
// knives made in code and the sound channel's one-shots counted.
class ObjectsScene : public EnemyScene {
protected:
    void SetUp() override {
        EnemyScene::SetUp();
        engine::GameObject* stage = engine::GameObject::Create("Stage");
        stage->SetActive(false);
        level = stage->AddComponent<Level>();
        Level::instance = level;
    }
    void TearDown() override {
        engine::AudioServer::Shutdown();
        EnemyScene::TearDown();
    }

    // An instance of a shipped template at `at`, turned by `yaw` degrees.
    template <class T> static T* Place(const std::string& name, glm::vec3 at, float yaw = 0.0f) {
        auto asset = engine::Resources::Load(name);
        if (!asset) return nullptr;
        return engine::Instantiate(asset->root(), at, engine::Mathf::Euler({0, yaw, 0}))->template GetComponent<T>();
    }

    // A knife in flight along `direction`, at `at`.
    static Shell* Knife(glm::vec3 at = {0, 1, 0}, glm::vec3 direction = {0, 0, 1}) {
        engine::GameObject* go = engine::GameObject::Create("Knife");
        go->transform()->SetPosition(at);
        auto* shell = go->AddComponent<Shell>();
        shell->knifeDirection = direction;
        return shell;
    }

    // The game's sound player on a capturing mixer, so that its effects can be counted.
    static void ListenToSounds() {
        ASSERT_TRUE(engine::AudioServer::Initialize(engine::AudioOutput::Capture));
        MakeAudioHandler();
    }
    // One-shots sounding on the effect channel.
    static int Sounding() {
        return AudioHandler::instance && AudioHandler::instance->soundSource
                   ? AudioHandler::instance->soundSource->oneShotCount() : 0;
    }

    Level* level = nullptr;
};
