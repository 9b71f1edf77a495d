#pragma once
#include <string>
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/ui/UIScreen.h"

// The settings screen of the start menu: three switches (music, sounds, haptics) that act at once
// and are stored when the screen closes, and a link to the privacy-policy page.
class UISettings : public UIScreen {
public:
    static constexpr float fadeInTime = 0.1f;   // s of unscaled time
    static constexpr float popTime = 0.4f;      // s of unscaled time, the window scaling in

    engine::Handle<engine::RectTransform> panel;   // the window
    bool musicOn = false;
    bool soundsOn = false;
    bool hapticOn = false;                          // off unless the store says on ("haptic", 1 by default)
    engine::Handle<engine::Toggle> musicToggle;
    engine::Handle<engine::Toggle> soundToggle;
    engine::Handle<engine::Toggle> hapticToggle;
    engine::Handle<engine::Button> policyButton;    // Policy
    engine::Handle<engine::Button> closeButton;     // Close
    std::string privacyPolicyLink;                  // the privacy-policy page

    void Awake() override;

    // At scene start: the switches as stored and as the sound player has them.
    void InitializeSettings();
    void LoadSettings();
    // Pops the window in; nothing when the screen is already open.
    void Show() override;
    // The three switches: each acts at once and is stored at the next close.
    void SetSound(bool check);
    void SetMusic(bool check);
    void SetHaptic(bool check);
    void Policy();
    // Hides the screen, then stores the switches.
    void Close();
    void SaveSettings();

    void Fields(engine::FieldVisitor& v) override;
};
