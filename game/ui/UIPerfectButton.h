#pragma once
#include <glm/vec3.hpp>
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"

// A call-to-action button that draws the eye with a repeating sequence in unscaled time: a light
// flare sweeps across it, a flash blinks and the button punches its scale. Stopping the animation
// can also disable the button, which is how a screen shows that its action is not available.
class UIPerfectButton : public engine::Behaviour {
public:
    float blinkDuration = 0.7f;     // s, the flare's sweep
    float flashStartTime = 0.2f;    // s into the sequence
    float flashDuration = 0.2f;     // s in, and as long back out
    float flashFade = 0.7f;         // alpha the flash reaches
    float scaleStartTime = 0.25f;   // s into the sequence
    float scaleDuration = 1.0f;     // s of the punch
    float scale = 0.15f;            // punch strength, fraction of the current scale
    float delay = 1.0f;             // s of pause at the end of each sequence
    engine::Handle<engine::UIImage> flare;   // the sweeping light
    engine::Handle<engine::UIImage> flash;   // the blinking overlay
    engine::Asset<engine::Sprite> normalButton;     // the button's image while animating, optional
    engine::Asset<engine::Sprite> disabledButton;   // its image after stopping, optional
    engine::Handle<engine::Button> button;   // the first button of the children when not set
    bool playOnAwake = true;
    bool isPlaying = false;         // animating (state, not authored)

    static constexpr float flareMargin = 50.0f;   // units the flare starts left of and ends right of the button

    void Awake() override;

    // With changeInteractable the button becomes interactive (also when already animating).
    void PlayAnimation(bool changeInteractable);
    // With changeInteractable the button becomes non-interactive (also when not animating); the
    // button returns to its look and scale from before the animation.
    void StopAnimation(bool changeInteractable);
    void Restart();

    void Fields(engine::FieldVisitor& v) override;

private:
    void SetButtonSprite(const engine::Asset<engine::Sprite>& sprite);
    void SetFlareX(float x);

    glm::vec3 lastScale{1.0f};   // the scale before the animation started
    engine::Sequence sequence;
};
