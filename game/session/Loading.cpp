/*
 * Start launches one coroutine that drives the whole screen: it begins the held-back scene load,
 * fills the bar in two phases, and finally lets the scene activate. The coroutine and the consent
 * panel meet in waitForGdpr, which ShowGDPR raises, AgreeGDPR clears and the coroutine checks
 * after each phase.
 */
#include "game/session/Loading.h"

#include <glm/common.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "game/ui/UIScreen.h"

using engine::Time;

STEELWIND_COMPONENT(Loading);

void Loading::Awake() {
    // The callbacks hold a handle instead of a bare this, so a click after this component is gone
    // does nothing.
    engine::Handle<Loading> self(this);
    if (agreeButton) agreeButton->onClick += [self] {
        if (self) self->AgreeGDPR();
    };
    if (linkButton) linkButton->onClick += [self] {
        if (self) self->GDPRLinks();
    };
}

void Loading::Start() { StartCoroutine(LoadingRoutine()); }

// ---- consent ----

void Loading::ShowGDPR() {
    waitForGdpr = true;
    if (!gdpr) return;
    gdpr->gameObject()->SetActive(true);
    gdpr->interactable = true;
    gdpr->alpha = 0.0f;
    UIScreen::FadeGroup(gdpr.get(), 1.0f, panelFadeTime);
}

void Loading::AgreeGDPR() {
    engine::Services::ads().SetHasUserConsent(true);
    if (gdpr) {
        // Input is cut before the fade starts, so a second tap during the fade cannot consent
        // again.
        gdpr->interactable = false;
        engine::Handle<engine::CanvasGroup> panel = gdpr;
        UIScreen::FadeGroup(gdpr.get(), 0.0f, panelFadeTime).OnComplete([panel] {
            if (panel) panel->gameObject()->SetActive(false);
        });
    }
    // Cleared without waiting for the fade, so loading goes on while the panel is still
    // disappearing.
    waitForGdpr = false;
}

void Loading::GDPRLinks() { engine::Services::platform().OpenURL(privacyPolicyUrl); }

// ---- the bar ----

engine::Routine Loading::LoadingRoutine() {
    co_await engine::WaitForSeconds(pause);
    load_ = engine::SceneManager::LoadSceneAsync(engine::SceneManager::BuildIndexOf(gameSceneName));
    load_->allowSceneActivation = false;
    // The bar stands still past waitFrom until the mediation service is up or timeOut has run out.
    for (float t = 0.0f; t < 1.0f;) {
        t += Time::deltaTime;
        // t stands still in here, so the fill resumes where it stopped. timeOut itself is counted
        // down, which makes it one budget for the whole phase.
        while (t > waitFrom && !engine::Services::ads().isInitialized() && timeOut > 0.0f) {
            timeOut -= Time::deltaTime;
            co_await engine::NextFrame();
        }
        // Half a second in, t = 0.5 gives 0.35.
        SetBar(glm::mix(0.0f, firstPhaseEnd, glm::clamp(t, 0.0f, 1.0f)));
        co_await engine::NextFrame();
    }
    co_await WaitForConsent();
    // Takes at least a second of game time, and longer until the load reports 0.9; meanwhile the
    // clamp keeps the bar at 1.
    for (float t = 0.0f; load_->progress < 0.9f || bar_ < 1.0f;) {
        t += Time::deltaTime;
        SetBar(glm::mix(firstPhaseEnd, 1.0f, glm::clamp(t, 0.0f, 1.0f)));
        co_await engine::NextFrame();
    }
    co_await WaitForConsent();
    load_->allowSceneActivation = true;
}

engine::Routine Loading::WaitForConsent() {
    while (waitForGdpr) co_await engine::NextFrame();
    co_await engine::WaitForSeconds(pause);
}

void Loading::SetBar(float value) {
    // Kept apart from the slider, because the second phase ends on this value even when no slider
    // is set.
    bar_ = value;
    if (loadingSlider) loadingSlider->SetValueWithoutNotify(value);
}

float Loading::progress() const { return bar_; }

void Loading::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("loadingSlider", loadingSlider);
    v.Field("gdpr", gdpr);
    v.Field("agreeButton", agreeButton);
    v.Field("linkButton", linkButton);
    v.Field("timeOut", timeOut);
    v.Field("privacyPolicyUrl", privacyPolicyUrl);
}
