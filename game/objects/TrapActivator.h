#pragma once
#include <string_view>
#include <vector>
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/weapons/IDamageable.h"

class Trap;

// A trap button: a knife or a booster shell that hits it presses it, and each press fires every
// ready trap under it. It stays pressed until its repeatable traps have finished their cycles, then
// moves back and can be hit again. The traps ask it for the effects that must happen at most once
// a press: a camera shake or a slow motion, a looped sound, its fade and a pitch drop.
class TrapActivator : public engine::Behaviour, public IDamageable {
public:
    engine::Handle<engine::MeshRenderer> button;          // the visible button
    engine::Handle<engine::Transform> parentTraps;        // its direct children are the traps
    bool canRepeat = true;                                // released and pressed again
    engine::Asset<engine::Material> startMaterial;        // released; taken from the button at creation
    engine::Asset<engine::Material> endMaterial;          // pressed
    float changeColorTime = 0.0f;                         // s; kept from the data, unused
    glm::vec3 startPos{0.0f};                             // released local position; taken at creation
    glm::vec3 pressedPos{0.0f};                           // pressed local position
    float pressedTime = 0.2f;                             // s of real time of the press and release moves
    std::vector<engine::Handle<Trap>> traps;              // every trap of the button
    std::vector<engine::Handle<Trap>> repeatTraps;        // those that are not one-use

    void Awake() override;

    // IDamageable: both press the button; the projectile keeps its own logic.
    void TakeHit(engine::Transform* targetHit, Shell* shell) override;
    void TakeHitBuster(engine::Transform* targetHit, engine::GameObject* shellObj, IShell* shell) override;

    void EnableButton();
    void DisableButton();
    void ActivateTraps();
    // A trap's cycle ended: the button is released once every repeatable trap is ready.
    void CheckReadyTraps();
    bool isPressed() const { return isPressed_; }

    // Effects for the traps, each at most once a press; a shake and a slow motion share one guard.
    void StartShake(float strenght, float time, int vibro, float delay);
    void StartSlowmotion(float endValue, float duration, bool pingPong, float delay);
    void PlayTrapClip(std::string_view clip);
    void FadeSoundOut(float duration, float delay);
    void UsePitch(float value, float delay);

    void Fields(engine::FieldVisitor& v) override;

private:
    void GetSettings();
    void GetTraps();
    void MoveButton(const glm::vec3& to);
    void SetButtonMaterial(const engine::Asset<engine::Material>& material);

    bool isPressed_ = false;
    bool enabledPich = false;
    bool enabledSoundFade = false;
    bool isPlayClip = false;
    bool enableEffect = false;
    engine::Tween move_;   // the press or release move
};
