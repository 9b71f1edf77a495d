#pragma once
#include "game/ui/UIScreen.h"

// The pause menu: showing it pauses the run, hiding it resumes; "home" reloads the scene. It opens
// by itself when the application is paused during a run.
class UIHome : public UIScreen {
public:
    engine::Handle<engine::Button> resumeButton;   // ClickResume
    engine::Handle<engine::Button> homeButton;     // ClickHome

    void Awake() override;

    // Opens the menu when the application is paused during a run while no advertisement plays.
    void InitializeHomeScreen();
    void Show() override;
    void Hide() override;
    void ClickResume();
    void ClickHome();

    void Fields(engine::FieldVisitor& v) override;
};
