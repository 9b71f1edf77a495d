/*
 * Runs the real game with the autoplay switched on and checks how it plays: winning, idling,
 * tapping buttons in order, and firing barrels and traps. A test loads the game, may wait for a
 * clear view and place extra props, then sets the global mode and steps frames until a condition
 * holds or its time limit runs out. Results are read from the preferences, the level's kill count
 * and the session controller; the last test instead asks the autoplay directly which button it
 * would press.
 */
#include "GameScreensTest.h"

#include <functional>
#include <string>

#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/store/Prefs.h"
#include "game/level/Level.h"
#include "game/meta/UISettings.h"
#include "game/objects/BombsTrap.h"
#include "game/objects/Interactable.h"
#include "game/objects/TrapActivator.h"
#include "game/objects/TrapCreator.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

namespace {

class AutoplayTest : public GameScreensTest {
protected:
    // Counts the throws the weapon handler of the current scene accepts (called every frame, it
    // follows the scene reloads).
    void CountThrows() {
        WeaponHandler* weapon = FindObjectOfType<WeaponHandler>();
        // The same handler is found frame after frame, so it is subscribed only when it differs
        // from the last one; otherwise a single throw would be counted many times.
        if (!weapon || weapon == counted) return;
        counted = weapon;
        weapon->onThrow += [this](bool, Collider*) { ++throws; };
    }
    int throws = 0;
    // A handle reads as empty once its object is destroyed, where a raw pointer would dangle after
    // a scene reload.
    Handle<WeaponHandler> counted;
};

TEST_F(AutoplayTest, WinsLevelsThroughThePointerAlone) {
    LoadGame();
    Autoplay::mode = Autoplay::Mode::Play;
    ASSERT_TRUE(RunUntil([] { return Application::levelsEnded >= 2; }, 180.0));
    // The second win by itself stores stage 1, since a win is saved before the counter advances.
    // The save behind the next button brings it to 2.
    ASSERT_TRUE(RunUntil([] { return Prefs::GetInt("Stage", 0) == 2; }, 5.0))
        << "both levels were won, and the second win's next button saved and reloaded";
    EXPECT_EQ(Prefs::GetInt("TotalLevelsStarted", 0), 2);
    EXPECT_GT(Prefs::GetInt("moneys", 0), 50) << "the finish screens paid the kills";
}

TEST_F(AutoplayTest, TheFirstTapWaitsForTheViewToClearAndLooksAtTheSettingsOnce) {
    LoadGame();
    Autoplay::mode = Autoplay::Mode::Play;
    const GameObject* settings = UIManager::instance->settings->gameObject();
    ASSERT_TRUE(RunUntil([settings] { return settings->activeSelf(); }, 5.0));
    // The settings object becomes active through the tap, so the time read here is the moment of
    // that tap.
    EXPECT_GT(Time::unscaledTime, 0.7) << "the start menu is tapped only once the black fade is gone";
    EXPECT_LT(Time::unscaledTime, 0.9) << "and promptly: the settings button first";
    ASSERT_TRUE(RunUntil([] { return User::instance->gameIsRunning; }, 5.0)) << "closed, then the start menu";
    EXPECT_FALSE(settings->activeSelf());
    // The fallback of -1 tells a missing key from a stored 0, so each setting must really be
    // stored as on.
    for (const char* key : {"music", "sounds", "haptic"}) EXPECT_EQ(Prefs::GetInt(key, -1), 1) << key << ", unchanged";
    User::instance->Restart();
    ASSERT_TRUE(RunUntil([] { return User::instance->gameIsRunning; }, 5.0));
    // Looked up again, because the restart reloads the scene and the earlier pointer may be stale.
    EXPECT_FALSE(UIManager::instance->settings->gameObject()->activeSelf()) << "once only";
}

TEST_F(AutoplayTest, IdleStartsLevelsAndRetriesThemButNeverThrows) {
    LoadGame();
    Autoplay::mode = Autoplay::Mode::Idle;
    // The condition doubles as the frame hook for CountThrows. Asking for a running game as well
    // carries the test past the second loss and into the retry.
    ASSERT_TRUE(RunUntil([this] {
        CountThrows();
        return Application::levelsEnded >= 2 && User::instance->gameIsRunning;
    }, 120.0)) << "the enemies win twice, and the fail screen's retry starts the level again";
    EXPECT_EQ(throws, 0);
    EXPECT_EQ(User::instance->currentStage, 0);
    // Two lost runs and the one now open make three starts, and a loss leaves the stage at 0.
    EXPECT_EQ(User::instance->totalLevelsStarted, 3);
}

TEST_F(AutoplayTest, PlayThrowsAtTheEnemiesInReach) {
    LoadGame();
    Autoplay::mode = Autoplay::Mode::Play;
    ASSERT_TRUE(RunUntil([this] {
        CountThrows();
        return Level::instance->countKillEnemy() > 0;
    }, 30.0));
    EXPECT_GT(throws, 0);
    EXPECT_TRUE(User::instance->gameIsRunning);
}

TEST_F(AutoplayTest, PlaySetsOffABarrelBesideAnEnemy) {
    LoadGame();
    ASSERT_TRUE(WaitForClearView());
    // Beside the first stage's second enemy.
    const Handle<GameObject> barrel(Instantiate(Resources::Load("Props/Barrel")->root(), {5.3f, 0, 21.2f},
                                                glm::quat(1, 0, 0, 0)));
    // The mode is set after the barrel is in place, so the autoplay can already choose it for its
    // first shot.
    Autoplay::mode = Autoplay::Mode::Play;
    ASSERT_TRUE(RunUntil([&barrel] { return !barrel; }, 20.0));
    EXPECT_GE(Level::instance->countKillEnemy(), 1);
}

// A trap fired by a knife, set by the first stage's second enemy: the autoplay fires it first.
struct TrapShotCase {
    const char* name;
    const char* templateName;
    glm::vec3 at;
    // Tells whether the trap has gone off. It is asked only while the trap exists, because a
    // destroyed trap counts as fired.
    std::function<bool(GameObject&)> fired;
};

// Runs the same test once for each trap in the list below, on top of the throw-counting fixture.
class AutoplayTrapShotTest : public AutoplayTest, public testing::WithParamInterface<TrapShotCase> {};

TEST_P(AutoplayTrapShotTest, PlayFiresATrapThatCatchesAnEnemy) {
    const TrapShotCase& c = GetParam();
    LoadGame();
    ASSERT_TRUE(WaitForClearView());
    const Handle<GameObject> trap(Instantiate(Resources::Load(c.templateName)->root(), c.at, glm::quat(1, 0, 0, 0)));
    Autoplay::mode = Autoplay::Mode::Play;
    ASSERT_TRUE(RunUntil([&] { return !trap || c.fired(*trap); }, 20.0));
    EXPECT_EQ(Level::instance->countKillEnemy(), 0) << "the trap is the first shot, not a stray knife's";
    // The kill may follow the firing by some frames, so it gets up to 5 seconds.
    EXPECT_TRUE(RunUntil([] { return Level::instance->countKillEnemy() >= 1; }, 5.0));
}

INSTANTIATE_TEST_SUITE_P(
    Traps, AutoplayTrapShotTest,
    testing::Values(TrapShotCase{"Weight", "Traps/Weight", {3.06f, 0, 20.6f},
                                 [](GameObject& trap) {
                                     const auto* holder = trap.GetComponentInChildren<Interactable>();
                                     // A holder that is gone counts as shot, just like one that is
                                     // marked broken.
                                     return !holder || holder->broken();
                                 }},
                    TrapShotCase{"BombRow", "Traps/Bombs", {3.0f, 0, 22.5f},
                                 [](GameObject& trap) { return trap.GetComponent<BombsTrap>()->isDetected(); }}),
    [](const testing::TestParamInfo<TrapShotCase>& info) { return std::string(info.param.name); });

// A fire trap whose side burner is under the first stage's first enemy, too far from its middle
// for a near look: the enemy stands in its flame volume, so the button is the first shot.
TEST_F(AutoplayTest, PlayPressesTheButtonOfATrapWhoseVolumeHoldsAnEnemy) {
    LoadGame();
    ASSERT_TRUE(WaitForClearView());
    GameObject* group = GameObject::Create("Fire Trap");
    // Held inactive while it is put together, because parentTrap must be set before the
    // TrapCreator wakes.
    group->SetActive(false);
    group->transform()->SetPosition({3.855f, 0, 15.881f});
    GameObject* buttonObject = Instantiate(Resources::Load("Traps/Button")->root(), group->transform());
    buttonObject->transform()->SetLocalPosition({-3.0f, 0, 0.6f});
    GameObject* holder = GameObject::Create("Traps");
    // Passing false keeps the local position, so the holder lands at the group's origin under the
    // enemy and not at the world's.
    holder->transform()->SetParent(group->transform(), false);
    Instantiate(Resources::Load("Traps/Fire")->root(), holder->transform());
    group->AddComponent<TrapCreator>()->parentTrap = holder;
    group->SetActive(true);
    const Handle<TrapActivator> button(buttonObject->GetComponent<TrapActivator>());
    Autoplay::mode = Autoplay::Mode::Play;
    // The button is read without a check for null, so it has to outlive the press.
    ASSERT_TRUE(RunUntil([&] { return button->isPressed(); }, 20.0));
    EXPECT_EQ(Level::instance->countKillEnemy(), 0) << "the button is the first shot";
    EXPECT_TRUE(RunUntil([] { return Level::instance->countKillEnemy() >= 1; }, 3.0));
}

TEST_F(AutoplayTest, NoButtonIsOfferedWhileAScreenFadesIn) {
    LoadGame();
    ASSERT_TRUE(WaitForClearView());
    UIManager* ui = UIManager::instance.get();
    // Settles first that a button is offered in a clear view, so the empty answers below can only
    // come from the fades.
    ASSERT_EQ(Autoplay::ButtonToPress(), CentreOf(ui->settingsButton.get())) << "the settings come first";
    ui->startMenu->alpha = 0.5f;
    EXPECT_FALSE(Autoplay::ButtonToPress()) << "a half-faded menu is not tapped yet";
    // The menu is made opaque again, which leaves the black fade as the one thing holding the tap
    // back.
    ui->startMenu->alpha = 1.0f;
    ui->SetCameraBlackFade(0.5f);
    EXPECT_FALSE(Autoplay::ButtonToPress()) << "nothing is tapped through the black fade";
}

} // namespace
