#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "game/level/Level.h"
#include "game/level/StageManager.h"
#include "game/services/IScreens.h"
#include "game/session/User.h"
#include "support/EngineTest.h"

// Screens that write down what the session asks of them.
class FakeScreens : public engine::Behaviour, public IScreens {
public:
    std::vector<std::string> calls;
    // Callbacks are kept here and not run, so a test can count how many are held.
    std::vector<std::function<void()>> reviveFailed;
    float blackAlpha = 0.0f;

    void UpdateMoneyText(bool animate, bool secondory, int from, float time) override {
        // Flags print as 0 or 1 and the time with six decimals: (false, true, -1, 1.0f) gives
        // "UpdateMoneyText 01 -1 1.000000".
        calls.push_back("UpdateMoneyText " + std::to_string(animate) + std::to_string(secondory) + " " +
                        std::to_string(from) + " " + std::to_string(time));
    }
    void FadeOnStart() override { calls.push_back("FadeOnStart"); }
    void HideStartMenu() override { calls.push_back("HideStartMenu"); }
    void FinishMenu() override { calls.push_back("FinishMenu"); }
    void FailMenu(bool instant) override { calls.push_back(std::string("FailMenu ") + (instant ? "instant" : "late")); }
    void UpdateSlider(float progress) override { calls.push_back("UpdateSlider " + std::to_string(progress)); }
    void SetReviveFailedCallback(std::function<void()> callback) override {
        // An empty callback is a request to drop those held so far; others add up.
        if (callback) reviveFailed.push_back(std::move(callback));
        else reviveFailed.clear();
    }
    void ShowReviveScreen() override { calls.push_back("ShowReviveScreen"); }
    void SetCameraBlackFade(float alpha) override { blackAlpha = alpha; }
};

// A fresh engine, an empty store and the session's statics as at the start of the process.
class SessionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Tweens::KillAll();
        engine::Prefs::DeleteAll();
        User::gameLoaded = false;
        User::temporalGameStartedCount = 0;
        User::temporalGameFinishedCount = 0;
        User::startLevelOverride = 0;
        StageManager::savedLastLevelPassed = -1;
        StageManager::temporalLastLevelPassed = -1;
        engine::Application::levelsEnded = 0;
        engine::Application::quitAfterLevels = 0;
    }
    void TearDown() override {
        // Tweens are killed before the engine goes down, so none can run against objects that no
        // longer exist.
        engine::Tweens::KillAll();
        engine::Prefs::DeleteAll();
        EngineTest::TearDown();
    }

    // Tuning with the shipped shape of slow-motion curve: 0 → 1 at a fifth → 0.
    static std::shared_ptr<Settings> TestSettings() {
        auto s = std::make_shared<Settings>();
        s->SlowMotionCurve = engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 6.0f}, {0.2f, 1.0f, 0.0f, 0.0f},
                                                     {1.0f, 0.0f, -1.5f, 0.0f}});
        return s;
    }

    // A session controller woken after its wiring is set; screens are optional.
    User* MakeUser(FakeScreens** screensOut = nullptr) {
        // The screens come first, because the controller already calls them while it wakes.
        if (screensOut) *screensOut = engine::GameObject::Create("Screens")->AddComponent<FakeScreens>();
        engine::GameObject* go = engine::GameObject::Create("User");
        go->SetActive(false);
        User* user = go->AddComponent<User>();
        user->settings = {"Settings", TestSettings()};
        go->SetActive(true);
        return user;
    }
};
