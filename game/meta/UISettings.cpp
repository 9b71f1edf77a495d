/*
 * Carries three switches between the toggles, the audio and haptic services and the store.
 * InitializeSettings collects the current state and shows it on the toggles; after that a toggle's
 * change calls its setter, which updates both this screen's field and the service. Closing through
 * Close writes the state to the store, so the setters themselves save nothing.
 */
#include "game/meta/UISettings.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/services/Services.h"
#include "engine/store/Prefs.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/services/AudioHandler.h"
#include "game/services/Taptic.h"

using namespace engine;

STEELWIND_COMPONENT(UISettings);

// Every control ticks, after it has acted: switching the sounds on is heard at once.
void UISettings::Awake() {
    Handle<UISettings> self(this);
    // Taking the setter as a member pointer lets the three toggles share one handler; a toggle
    // that is not wired is skipped.
    const auto wire = [self](const Handle<Toggle>& toggle, void (UISettings::*set)(bool)) {
        if (toggle) toggle->onValueChanged += [self, set](bool on) {
            if (!self) return;
            (self.get()->*set)(on);
            AudioHandler::PlayClip("UI_click");
        };
    };
    wire(musicToggle, &UISettings::SetMusic);
    wire(soundToggle, &UISettings::SetSound);
    wire(hapticToggle, &UISettings::SetHaptic);
    if (policyButton) policyButton->onClick += [self] {
        AudioHandler::PlayClip("UI_click");
        if (self) self->Policy();
    };
    if (closeButton) closeButton->onClick += [self] {
        AudioHandler::PlayClip("UI_click");
        if (self) self->Close();
    };
}

// ---- the stored switches ----

void UISettings::InitializeSettings() {
    LoadSettings();
    musicOn = AudioHandler::musicOn();
    soundsOn = AudioHandler::soundsOn;
    // Haptics go from this screen to the service, while music and sound are read from
    // AudioHandler, which keeps their settings itself.
    Taptic::tapticOn = hapticOn;
    // Setting the toggles without notification keeps startup from running the setters and playing
    // a click for each.
    if (musicToggle) musicToggle->SetIsOnWithoutNotify(musicOn);
    if (soundToggle) soundToggle->SetIsOnWithoutNotify(soundsOn);
    if (hapticToggle) hapticToggle->SetIsOnWithoutNotify(hapticOn);
}

void UISettings::LoadSettings() {
    if (Prefs::GetInt("haptic", 1) == 1) hapticOn = true;
}

void UISettings::SaveSettings() {
    AudioHandler::SaveAudioSettings();
    Prefs::SetInt("haptic", hapticOn ? 1 : 0);
}

// ---- the screen ----

void UISettings::Show() {
    // Running on while open would make the visible window vanish and pop in again.
    if (gameObject()->activeSelf()) return;
    gameObject()->SetActive(true);
    if (canvas) {
        canvas->interactable = true;
        canvas->alpha = 0.0f;
        FadeGroup(canvas.get(), 1.0f, fadeInTime);
    }
    if (panel) {
        // A scale tween left from an earlier opening would otherwise compete with the new one for
        // the panel's scale.
        Tweens::Kill(panel->transform());
        panel->transform()->SetLocalScale(glm::vec3(0.0f));
        // OutBack overshoots full size slightly before settling at 1.
        DOScale(panel->transform(), 1.0f, popTime).SetEase(Ease::OutBack).SetUpdate(true).SetLink(*panel);
    }
}

void UISettings::SetSound(bool check) {
    soundsOn = check;
    AudioHandler::soundsOn = check;
}

void UISettings::SetMusic(bool check) {
    musicOn = check;
    AudioHandler::SetMusicOn(check);
}

void UISettings::SetHaptic(bool check) {
    hapticOn = check;
    Taptic::tapticOn = check;
}

void UISettings::Policy() { Services::platform().OpenURL(privacyPolicyLink); }

void UISettings::Close() {
    Hide();
    SaveSettings();
}

void UISettings::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v.Field("panel", panel);
    v.Field("hapticOn", hapticOn);
    v.Field("musicToggle", musicToggle);
    v.Field("soundToggle", soundToggle);
    v.Field("hapticToggle", hapticToggle);
    v.Field("policyButton", policyButton);
    v.Field("closeButton", closeButton);
    v.Field("privacyPolicyLink", privacyPolicyLink);
}
