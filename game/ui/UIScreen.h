#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

class UIManager;

// The base of the full screens: a fading group shown and hidden with a short alpha animation in
// unscaled time (so it plays while the game is paused), that tells when it has closed. A hidden
// screen is an inactive object.
class UIScreen : public engine::Behaviour {
public:
    static constexpr float fadeTime = 0.3f;   // s of unscaled time, each way

    engine::Handle<engine::CanvasGroup> canvas;   // the screen's root group
    // The button that goes on from this screen, the one a player presses first (the autoplay's).
    engine::Handle<engine::Button> mainButton;
    engine::Event<> onScreenClose;                // after a hide animation has finished

    // The screen manager of this scene.
    UIManager* manager() const;

    // Activates the screen and fades it in; nothing when it is already active.
    virtual void Show();
    // Fades the screen out, raises onScreenClose and deactivates it; nothing when it is inactive.
    virtual void Hide();
    virtual void Reset() {}
    // The button that goes on from what the screen shows now; null for none.
    virtual engine::Button* MainButton() const { return mainButton.get(); }

    // Fades a group to `alpha` over `duration` s of unscaled time, stopping its earlier fades.
    static engine::Tween FadeGroup(engine::CanvasGroup* group, float alpha, float duration);
    // The same for a label's alpha.
    static engine::Tween FadeText(engine::Text* text, float alpha, float duration);

    void Fields(engine::FieldVisitor& v) override;
};
