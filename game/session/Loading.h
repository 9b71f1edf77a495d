#pragma once
#include <memory>
#include <string>
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

namespace engine {
struct AsyncOperation;
}

// The boot screen: its bar fills while the game scene loads held back and the ad mediation service
// starts (waited for at most timeOut s); it asks for consent when the service says the user's
// region needs it and none is given; then the game scene takes over.
class Loading : public engine::Behaviour {
public:
    static constexpr const char* gameSceneName = "Game";
    static constexpr float pause = 0.5f;           // s before the load and after each phase
    static constexpr float firstPhaseEnd = 0.7f;   // bar value the first phase fills to
    static constexpr float waitFrom = 0.6f;        // s into the first phase from which the service is waited for
    static constexpr float panelFadeTime = 0.3f;   // s, the consent panel fading in or out

    engine::Handle<engine::Slider> loadingSlider;     // the loading bar, 0..1
    engine::Handle<engine::CanvasGroup> gdpr;         // the consent panel, inactive until needed
    engine::Handle<engine::Button> agreeButton;       // AgreeGDPR
    engine::Handle<engine::Button> linkButton;        // GDPRLinks
    bool waitForGdpr = false;                         // the consent panel waits for the player
    float timeOut = 3.0f;                             // s the bar waits for the mediation service at most
    std::string privacyPolicyUrl;                     // the privacy-policy page (a setting)

    void Awake() override;
    void Start() override;

    // Opens the consent panel.
    void ShowGDPR();
    // The player consents: the service keeps it, the panel fades out.
    void AgreeGDPR();
    // Opens the privacy-policy page in the browser.
    void GDPRLinks();

    // The loading bar's value.
    float progress() const;

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine LoadingRoutine();
    engine::Routine WaitForConsent();
    void SetBar(float value);

    std::shared_ptr<engine::AsyncOperation> load_;
    float bar_ = 0.0f;
};
