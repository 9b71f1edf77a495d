/*
 * Builds in code the small world that weapon tests run in: templates assembled from asleep
 * objects, and a fixture that wires a session, a level and a fighter with its weapon handler.
 * Setup leaves the level and fighter inactive, so a test can still change tuning or wiring through
 * the protected pointers. Waking the fighter is a separate, later step that also puts the chosen
 * knife template in the handler.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/Fighter.h"
#include "support/SessionStub.h"
#include "game/level/Level.h"
#include "game/weapons/Shell.h"
#include "game/weapons/WeaponHandler.h"
#include "support/EngineTest.h"

// A template built in code: `build` fills the asleep root.
inline engine::Asset<engine::Template> MakeTemplate(const std::string& name,
                                                    const std::function<void(engine::GameObject*)>& build) {
    // The root is made asleep in the template scene, and `build` has finished before the Template
    // receives it. One name serves the root, the asset and the template.
    engine::GameObject* root = engine::GameObject::CreateAsleep(name, engine::SceneManager::templateScene());
    build(root);
    return {name, std::make_shared<engine::Template>(name, root)};
}

// The child joins its parent's scene, so parts added while a template is built stay in the
// template scene with the root.
inline engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = engine::GameObject::CreateAsleep(name, parent->scene());
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

// A knife as the content has it: a body that is kinematic in hand, a collider that is off, a spin
// pivot holding the model, and a trail.
inline engine::Asset<engine::Template> KnifeTemplate(float pierceOffset = -0.12f) {
    return MakeTemplate("Knife", [pierceOffset](engine::GameObject* root) {
        // Layer 13 is in neither mask that SetUp sets, so those masks don't select the knife
        // itself.
        root->layer = 13;
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        body->collisionDetectionMode = engine::CollisionDetectionMode::ContinuousDynamic;
        root->AddComponent<engine::BoxCollider>()->size = {0.06f, 0.06f, 0.3f};
        engine::GameObject* pivot = Child(root, "Pivot");
        engine::GameObject* model = Child(pivot, "Model");
        engine::GameObject* trail = Child(root, "Trail");
        trail->SetActive(false);
        auto* shell = root->AddComponent<Shell>();
        shell->rg = body;
        // Turning the pivot carries the model beneath it but not the trail, which hangs from the
        // root.
        shell->rotateAxis = pivot->transform();
        shell->model = model;
        shell->trail = trail;
        shell->pierceOffset = pierceOffset;
        shell->pierceEulerOffset = {0, 0, 15};
    });
}

// The fighter's weapon, with the session, tuning and a level of the test's choosing.
class WeaponsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        session = MakeSession();
        // Borrowed from the session's shared pointer: a test that replaces `session->settings.ptr`
        // must refresh this one too.
        settings = session->settings.ptr.get();
        settings->shellSpeed = 30.0f;
        settings->delayThrow = 0.2f;
        settings->shellRotateSpeed = 0.2f;
        // One bit per layer. Layer 11 (2048) is in both masks, while layers 9 (512) and 10 (1024)
        // are only in hitMask, so a test can tell a hit from a pierce.
        settings->hitMask = (1 << 9) | (1 << 10) | (1 << 11) | (1 << 18) | (1 << 19);
        settings->pierceMask = (1 << 11) | (1 << 18) | (1 << 19);
        engine::GameObject* levelObject = engine::GameObject::Create("Level");
        // Switched off before the component is added, so Level doesn't start up; the instance is
        // therefore set by hand below.
        levelObject->SetActive(false);
        level = levelObject->AddComponent<Level>();
        Level::instance = level;

        engine::GameObject* fighterObject = engine::GameObject::Create("Fighter");
        // Stays off until StartFighter, so that the links, holder and spawn point below are in
        // place before either component wakes.
        fighterObject->SetActive(false);
        fighter = fighterObject->AddComponent<Fighter>();
        handler = fighterObject->AddComponent<WeaponHandler>();
        fighter->weaponHandler = handler;
        handler->fighter = fighter;
        engine::GameObject* holder = engine::GameObject::Create("ShellHolder");
        holder->transform()->SetParent(fighterObject->transform(), false);
        holder->transform()->SetLocalPosition({0.3f, 1.4f, 0.5f});
        handler->shellHolder = holder->transform();
        engine::GameObject* spawn = engine::GameObject::Create("ShellSpawnPoint");
        spawn->transform()->SetParent(fighterObject->transform(), false);
        spawn->transform()->SetLocalPosition({0.0f, 1.5f, 0.6f});
        handler->shellSpawnPoint = spawn;
        session->fighter = fighter;
    }

    // Wakes the fighter with its weapon (the knife template given, if any, goes in hand).
    void StartFighter(const engine::Asset<engine::Template>& knife = {}) {
        // Set before the fighter wakes, so start-up sees it. Calling without an argument
        // overwrites any prefab set earlier with an empty one.
        handler->shellPrefab = knife;
        fighter->gameObject()->SetActive(true);
        Frames(1);
    }

    // An active obstacle with a collider and no Rigidbody; its layer decides which of the two
    // masks select it.
    static engine::GameObject* Box(const std::string& name, glm::vec3 position, glm::vec3 size, int layer) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }

    User* session = nullptr;
    Settings* settings = nullptr;
    Level* level = nullptr;
    Fighter* fighter = nullptr;
    WeaponHandler* handler = nullptr;
};
