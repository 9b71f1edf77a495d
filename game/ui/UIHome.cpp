/*
 * Ties the pause menu's visibility to the run: Show and Hide switch the screen first, then pause
 * or resume the session. Awake wires the buttons, while the reaction to an application pause
 * exists only after InitializeHomeScreen, which UIManager calls from its Start.
 */
#include "game/ui/UIHome.h"

#include "engine/core/ComponentRegistry.h"
#include "game/services/ADManager.h"
#include "game/session/User.h"
#include "game/ui/UIManager.h"

using namespace engine;

STEELWIND_COMPONENT(UIHome);

namespace {
constexpr float kHomeRestartDelay = 0.3f;   // s before the fade to the reload
} // namespace

void UIHome::Awake() {
    Handle<UIHome> self(this);
    if (resumeButton) resumeButton->onClick += [self] {
        if (self) self->ClickResume();
    };
    if (homeButton) homeButton->onClick += [self] {
        if (self) self->ClickHome();
    };
}

void UIHome::InitializeHomeScreen() {
    if (!User::instance) return;
    Handle<UIHome> self(this);
    User::instance->onApplicationPaused += [self](bool paused) {
        const bool adPlaying = ADManager::instance && ADManager::instance->isADPlaying;
        // Reacts to the pause and not to the return, so the menu stays open until the player
        // resumes.
        if (self && paused && !adPlaying && User::instance && User::instance->gameIsRunning) self->Show();
    };
}

void UIHome::Show() {
    UIScreen::Show();
    if (User::instance) User::instance->PauseGame();
}

void UIHome::Hide() {
    UIScreen::Hide();
    if (User::instance) User::instance->ResumeGame();
}

void UIHome::ClickResume() { Hide(); }

void UIHome::ClickHome() {
    // Blocks further taps on the menu while the restart is pending.
    if (canvas) canvas->interactable = false;
    if (manager()) manager()->Restart(kHomeRestartDelay);
}

void UIHome::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v.Field("resumeButton", resumeButton);
    v.Field("homeButton", homeButton);
}
