/*
 * Drives the settings panel with taps in the loaded game scene and compares three things: what the
 * toggles show, the live flags of the audio and haptic code, and the stored keys. Open leads from
 * the start menu to the panel, and Close leaves it and waits until it is inactive, which is when
 * the keys may be read. The tab test stands apart: it builds a strip of tabs by hand and follows
 * its look over time.
 */
#include <memory>
#include "engine/core/GameObject.h"
#include "engine/services/Services.h"
#include "engine/services/VibrationRecorder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/meta/UISettings.h"
#include "game/meta/UIToggles.h"
#include "game/services/AudioHandler.h"
#include "game/services/Taptic.h"
#include "game/ui/GameScreensTest.h"

using namespace engine;

namespace {

// The settings screen of the game scene, worked through the pointer from the start menu.
class SettingsTest : public GameScreensTest {
protected:
    void SetUp() override {
        GameScreensTest::SetUp();
        auto owned = std::make_unique<VibrationRecorder>();
        // The raw pointer is taken before the move, because Services owns the recorder from then
        // on. It may be used until TearDown shuts the services down.
        vibrations = owned.get();
        Services::SetVibrator(std::move(owned));
    }
    void TearDown() override {
        Services::Shutdown();
        GameScreensTest::TearDown();
    }

    // Both accessors look the object up at each call, so after a restart they give the new scene's
    // panel and not a stale pointer.
    static UIManager* ui() { return UIManager::instance.get(); }
    static UISettings* settings() { return ui()->settings.get(); }
    // Loads the game scene and opens the settings from the start menu.
    void Open() {
        // A test may have loaded the scene already to look at it first; that scene is then kept.
        if (!UIManager::instance) LoadGame();
        ASSERT_TRUE(WaitForClearView());
        Tap(ui()->settingsButton.get());
        ASSERT_TRUE(RunUntil([] { return Autoplay::IsReady(settings()->closeButton.get()); }, 1.0)) << "it pops in";
    }
    void Close() {
        Tap(settings()->closeButton.get());
        ASSERT_TRUE(RunUntil([] { return !settings()->gameObject()->activeSelf(); }, 1.0));
    }

    VibrationRecorder* vibrations = nullptr;
};

TEST_F(SettingsTest, AFreshInstallHasEverythingOnAndTheSwitchesShowIt) {
    LoadGame();
    Frames(1);
    EXPECT_TRUE(AudioHandler::musicOn());
    EXPECT_TRUE(AudioHandler::soundsOn);
    EXPECT_TRUE(Taptic::tapticOn);
    EXPECT_TRUE(AudioHandler::instance->musicSource->isPlaying());
    Open();
    EXPECT_TRUE(settings()->musicToggle->isOn());
    EXPECT_TRUE(settings()->soundToggle->isOn());
    EXPECT_TRUE(settings()->hapticToggle->isOn());
}

TEST_F(SettingsTest, SwitchesActAtOnceAndAreStoredOnlyOnClose) {
    Open();
    Tap(settings()->musicToggle.get());
    Tap(settings()->soundToggle.get());
    Tap(settings()->hapticToggle.get());
    EXPECT_FALSE(AudioHandler::musicOn());
    EXPECT_FALSE(AudioHandler::instance->musicSource->isPlaying()) << "the music stops at once";
    EXPECT_FALSE(AudioHandler::soundsOn);
    EXPECT_FALSE(Taptic::tapticOn);
    // HasKey is asked instead of a value, so even a stored default would be noticed.
    for (const char* key : {"music", "sounds", "haptic"}) EXPECT_FALSE(Prefs::HasKey(key)) << key << " before closing";
    // The taps above may have left entries of their own, so the count is compared with itself and
    // not with zero.
    const size_t before = vibrations->history().size();
    User::instance->AddMoneys(5, MoneyType::MainCurrency, 0.0f);   // a light tick, switched off
    EXPECT_EQ(vibrations->history().size(), before);

    Close();
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Prefs::GetInt("music", -1), 0);
    EXPECT_EQ(Prefs::GetInt("sounds", -1), 0);
    EXPECT_EQ(Prefs::GetInt("haptic", -1), 0);

    // The next scene keeps them, and so does the next application start.
    User::instance->Restart();
    Frames(2);
    EXPECT_FALSE(settings()->hapticToggle->isOn());
    EXPECT_FALSE(Taptic::tapticOn);
    EXPECT_FALSE(AudioHandler::instance->musicSource->isPlaying());
    // Stands for a new application start. The content loader is installed again after the reset
    // and before the scene loads, and the flags must come back switched off.
    Engine::Reset();
    ContentLoader::Install();
    LoadGame();
    Frames(2);
    EXPECT_FALSE(AudioHandler::musicOn());
    EXPECT_FALSE(AudioHandler::soundsOn);
    EXPECT_FALSE(Taptic::tapticOn);
    EXPECT_FALSE(settings()->musicToggle->isOn());

    Open();
    // The way back is tested too: the stored 0 has to turn into 1.
    Tap(settings()->musicToggle.get());
    EXPECT_TRUE(AudioHandler::instance->musicSource->isPlaying());
    Close();
    EXPECT_EQ(Prefs::GetInt("music", -1), 1);
}

TEST_F(SettingsTest, ARunHidesTheScreenAndTheButtonGoesDead) {
    Open();
    // Starting a run hides the panel without its close button, so the storing that belongs to
    // closing must not happen.
    User::instance->RunGame();
    EXPECT_FALSE(ui()->settingsButton->interactable);
    ASSERT_TRUE(RunUntil([] { return !settings()->gameObject()->activeSelf(); }, 1.0));
    EXPECT_FALSE(Prefs::HasKey("haptic")) << "hidden, not closed: nothing stored";
}

TEST_F(SettingsTest, TabsShowOneSelectedLookAndTheirBadgesBob) {
    GameObject* root = GameObject::Create("Tabs");
    // The object stays inactive until the lists and the OnSwitch handler are in place. The first
    // tab is announced at the start, and a later subscriber would miss it.
    root->SetActive(false);
    auto* tabs = root->AddComponent<UIToggles>();
    for (int i = 0; i < 3; ++i) {
        tabs->activeToggle.push_back(GameObject::Create("Selected"));
        tabs->notActiveToggle.push_back(GameObject::Create("Plain"));
    }
    GameObject* badge = GameObject::Create("Badge");
    tabs->togglesNotifications.push_back(badge->AddComponent<RectTransform>());
    // No tab has the index -1, so a 0 further down proves that the event fired.
    int switched = -1;
    tabs->OnSwitch += [&switched](int index) { switched = index; };
    root->SetActive(true);
    Frames(1);
    EXPECT_EQ(switched, 0) << "the first tab at start";
    tabs->SwitchToggle(2);
    EXPECT_EQ(tabs->current, 2);
    EXPECT_EQ(switched, 2);
    for (int i = 0; i < 3; ++i) {
        // The two lists run in parallel: after a switch to 2, "Selected" 2 and "Plain" 0 and 1 are
        // active, and the other three are not.
        EXPECT_EQ(tabs->activeToggle[size_t(i)]->activeSelf(), i == 2);
        EXPECT_EQ(tabs->notActiveToggle[size_t(i)]->activeSelf(), i != 2);
    }
    // The badge is at its top after 0.3 s and down again after another 0.3 s, so one bob takes
    // about 0.6 s.
    Seconds(0.3);
    EXPECT_NEAR(tabs->togglesNotifications[0]->anchoredPosition.y, UIToggles::badgeRise, 0.2f);
    EXPECT_NEAR(badge->transform()->localScale().x, UIToggles::badgeScale, 0.01f);
    Seconds(0.3);
    EXPECT_LT(tabs->togglesNotifications[0]->anchoredPosition.y, 1.0f) << "and back";
}

} // namespace
