#pragma once
#include <memory>
#include <string>
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "game/character/Fighter.h"
#include "game/enemies/Enemy.h"
#include "game/services/IScreens.h"
#include "game/session/Settings.h"
#include "game/session/User.h"
#include "support/EngineTest.h"
#include "support/SessionStub.h"

// Screens that only count what the session asks of them.
class CountingScreens : public engine::Behaviour, public IScreens {
public:
    int reviveOffers = 0;
    int failMenus = 0;
    void ShowReviveScreen() override { ++reviveOffers; }
    void FailMenu(bool) override { ++failMenus; }
};

// A headless world with the game's tuning and content: a running session whose screens count, the
// fighter (asleep, placed by the test) and a floor on the "Floor" layer with its top at y = 0.
class EnemyScene : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ContentLoader::Install();
        screens = engine::GameObject::Create("Screens")->AddComponent<CountingScreens>();
        engine::GameObject* fighterObject = engine::GameObject::Create("Fighter");
        fighterObject->SetActive(false);
        fighter = fighterObject->AddComponent<Fighter>();
        PlaceFighter({0, 0, -100});   // far, and behind no enemy
        session = engine::GameObject::Create("User")->AddComponent<User>();
        session->settings.ptr = std::make_shared<Settings>(Settings::Load());
        session->player = fighter;
        session->fighter = fighter;
        session->gameIsRunning = true;
        Floor({0, 0, 0}, {200, 1, 200});
    }

    static engine::GameObject* Floor(glm::vec3 top, glm::vec3 size) {
        engine::GameObject* go = engine::GameObject::Create("Floor");
        go->layer = engine::LayerMask::NameToLayer("Floor");
        go->transform()->SetPosition(top - glm::vec3(0, size.y * 0.5f, 0));
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }

    void PlaceFighter(glm::vec3 at) { fighter->transform()->SetPosition(at); }

    // An enemy of the game's templates standing at `at`, facing along `yaw` degrees.
    static Enemy* Spawn(glm::vec3 at, float yaw = 0.0f, const std::string& name = "Enemies/Classic") {
        auto enemy = engine::Resources::Load(name);
        if (!enemy) return nullptr;
        return engine::Instantiate(enemy->root(), at, engine::Mathf::Euler({0, yaw, 0}))->GetComponent<Enemy>();
    }

    static engine::Transform* Part(Enemy* enemy, const std::string& path) {
        return enemy->pelvis->transform()->Find(path);
    }

    static float PelvisHeight(const Enemy* enemy) { return enemy->pelvis->transform()->position().y; }

    static void Hit(Enemy* enemy, engine::Transform* part, glm::vec3 direction = {0, 0, 1}, bool homing = false) {
        enemy->TakeKnifeHit(part, {direction, part->position(), homing, false});
    }

    CountingScreens* screens = nullptr;
    Fighter* fighter = nullptr;
    User* session = nullptr;
};
