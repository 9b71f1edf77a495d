/*
 * Show activates the object and fades its group in; Hide fades it out and deactivates the object
 * only when the fade has ended. The static fade helpers replace earlier tweens on the same target
 * and also serve other UI code, such as the tutorial.
 */
#include "game/ui/UIScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/ui/UIManager.h"

using namespace engine;

STEELWIND_COMPONENT(UIScreen);

UIManager* UIScreen::manager() const { return UIManager::instance.get(); }

void UIScreen::Show() {
    if (gameObject()->activeSelf()) return;
    gameObject()->SetActive(true);
    if (!canvas) return;
    // Hide turned this off, so it has to be restored for each showing.
    canvas->interactable = true;
    canvas->alpha = 0.0f;
    FadeGroup(canvas.get(), 1.0f, fadeTime);
}

void UIScreen::Hide() {
    if (!gameObject()->activeSelf()) return;
    Handle<UIScreen> self(this);
    // Listeners of onScreenClose run while the object is still active; it is deactivated after
    // them.
    auto closed = [self] {
        if (!self) return;
        self->onScreenClose();
        self->gameObject()->SetActive(false);
    };
    // Without a group there is no fade, and onScreenClose is raised before Hide returns.
    if (!canvas) {
        closed();
        return;
    }
    canvas->interactable = false;
    FadeGroup(canvas.get(), 0.0f, fadeTime).OnComplete(closed);
}

// The group must not be null. Setting it as the target is what lets the next call's Kill find this
// tween.
Tween UIScreen::FadeGroup(CanvasGroup* group, float alpha, float duration) {
    Tweens::Kill(group);
    Handle<CanvasGroup> target(group);
    return Tweens::To([target] { return target ? target->alpha : 0.0f; },
                      [target](float a) {
                          if (target) target->alpha = a;
                      },
                      alpha, duration)
        .SetUpdate(true)
        .SetTarget(group)
        .SetLink(*group);
}

Tween UIScreen::FadeText(Text* text, float alpha, float duration) {
    Tweens::Kill(text);
    Handle<Text> target(text);
    return Tweens::ToAlpha([target] { return target ? target->color : Color::White(); },
                           [target](const Color& c) {
                               if (target) target->color = c;
                           },
                           alpha, duration)
        .SetUpdate(true)
        .SetTarget(text)
        .SetLink(*text);
}

void UIScreen::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("canvas", canvas);
    v.Field("mainButton", mainButton);
}
