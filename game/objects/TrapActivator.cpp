/*
 * Turns a hit into one press that fires the ready traps, and releases the button when they are
 * done. Awake records the button's resting look and collects the traps; a hit goes through
 * EnableButton to ActivateTraps, and each trap reports back through CheckReadyTraps, which leads
 * to DisableButton. isPressed_ blocks new hits for that whole span. The effect guards are set by
 * the first trap to ask and cleared on release.
 */
#include "game/objects/TrapActivator.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/character/Fighter.h"
#include "game/character/Follow.h"
#include "game/services/AudioHandler.h"
#include "game/services/Taptic.h"
#include "game/session/User.h"
#include "game/objects/Trap.h"
#include "game/objects/TrapCreator.h"

STEELWIND_COMPONENT(TrapActivator);

using namespace engine;

namespace {

constexpr float kPitchDropTime = 0.15f;   // s to bend the pitch down
constexpr float kPitchBackTime = 0.2f;    // s to bring it back

void TweenMasterPitch(float to, float duration, float delay) {
    AudioHandler* sound = AudioHandler::instance.get();
    if (!sound || !sound->master) return;
    AudioMixer* mixer = sound->master.get();
    float from = 1.0f;
    mixer->GetFloat("masterPitch", from);
    Tweens::Float(from, to, duration, [mixer](float pitch) { mixer->SetFloat("masterPitch", pitch); })
        .SetDelay(delay)
        .SetTarget(mixer);
}

} // namespace

// Runs before the traps under the button are created, so a trap that hides itself at creation is
// still collected.
void TrapActivator::Awake() {
    GetSettings();
    GetTraps();
}

// Has to run before the button first moves, since the release returns to the position and material
// taken here.
void TrapActivator::GetSettings() {
    if (!button) return;
    if (!button->materials.empty()) startMaterial = button->materials.front();
    startPos = button->transform()->localPosition();
}

void TrapActivator::GetTraps() {
    // A parent that is already assigned wins; the creator above the button is only the fallback.
    if (!parentTraps)
        if (auto* creator = GetComponentInParent<TrapCreator>(true); creator && creator->parentTrap)
            parentTraps = creator->parentTrap->transform();
    traps.clear();
    repeatTraps.clear();
    if (!parentTraps) return;
    for (Transform* child : parentTraps->children()) {
        Trap* trap = child->GetComponent<Trap>();
        // activeSelf looks at the child's own flag, so a trap switched off itself is left out,
        // while one under an inactive parent is still collected.
        if (!trap || !child->gameObject()->activeSelf()) continue;
        traps.emplace_back(trap);
        if (!trap->onlyOneUse) repeatTraps.emplace_back(trap);
    }
}

void TrapActivator::TakeHit(Transform*, Shell*) {
    Log::Debug("hit button");
    Taptic::Medium();
    EnableButton();
}

// Passing a null shell is fine because TakeHit reads neither argument.
void TrapActivator::TakeHitBuster(Transform* targetHit, GameObject*, IShell*) { TakeHit(targetHit, nullptr); }

void TrapActivator::EnableButton() {
    if (isPressed_) return;
    const TrapCreator* group = GetComponentInParent<TrapCreator>(true);
    Log::Info("trap button pressed: '{}'", group ? group->gameObject()->name : gameObject()->name);
    AudioHandler::PlayClip("click_button");
    // Set before the traps fire, because DisableButton does nothing while it is false and a trap
    // may end its cycle at any time after firing.
    isPressed_ = true;
    SetButtonMaterial(endMaterial);
    MoveButton(pressedPos);
    ActivateTraps();
}

void TrapActivator::DisableButton() {
    if (!isPressed_) return;
    // Clearing the guards lets the next press have its effects again.
    enabledPich = enabledSoundFade = isPlayClip = enableEffect = false;
    MoveButton(startPos);
    // The button counts as pressed until the move back ends, 0.2 s by default, so hits on the way
    // are ignored.
    move_.OnComplete([self = Handle<TrapActivator>(this)] {
        if (!self) return;
        self->SetButtonMaterial(self->startMaterial);
        self->isPressed_ = false;
    });
    // Without a button MoveButton leaves no active tween, so the completion callback would not run
    // and the release is finished here.
    if (!move_.IsActive()) {   // no button to move
        SetButtonMaterial(startMaterial);
        isPressed_ = false;
    }
}

void TrapActivator::ActivateTraps() {
    for (const Handle<Trap>& trap : traps) {
        if (!trap || !trap->isReady) continue;
        // Assigned before firing, so the trap can ask this button for effects and report its end
        // to it.
        trap->trapActivator = this;
        trap->ActivateTrap();
    }
}

void TrapActivator::CheckReadyTraps() {
    // A button that cannot repeat stays pressed for good.
    if (!canRepeat) return;
    // With two repeatable traps, the first to finish finds the other unready and returns; the
    // second one releases the button. If the list is empty, the first report from any trap
    // releases it.
    for (const Handle<Trap>& trap : repeatTraps)
        if (trap && !trap->isReady) return;
    DisableButton();
}

void TrapActivator::StartShake(float strenght, float time, int vibro, float delay) {
    if (enableEffect) return;
    // The guard is taken even if there is no camera, and it also blocks a slow motion until the
    // release.
    enableEffect = true;
    if (Follow* camera = Fighter::GameCamera()) camera->Shake(strenght, time, vibro, delay);
}

void TrapActivator::StartSlowmotion(float endValue, float duration, bool pingPong, float delay) {
    if (enableEffect) return;
    enableEffect = true;
    if (User::instance) User::instance->ChangeTimeScale(endValue, duration, pingPong, delay);
}

void TrapActivator::PlayTrapClip(std::string_view clip) {
    if (isPlayClip) return;
    isPlayClip = true;
    AudioHandler::PlayClipLoop(clip);
}

void TrapActivator::FadeSoundOut(float duration, float delay) {
    if (enabledSoundFade) return;
    enabledSoundFade = true;
    AudioHandler* sound = AudioHandler::instance.get();
    if (!sound || !sound->soundLoopSource) return;
    Handle<AudioSource> loop = sound->soundLoopSource;
    // The source is looked up through a handle at each step, as it may vanish during the fade.
    Tweens::To([loop] { return loop ? loop->volume : 0.0f; }, [loop](float v) { if (loop) loop->volume = v; },
               0.0f, duration)
        .SetDelay(delay)
        .SetUpdate(false)
        .SetTarget(loop.get())
        .OnComplete([loop] {
            if (!loop) return;
            loop->Stop();
            // Full volume is restored after the stop, otherwise the next looped clip would start
            // silent.
            loop->volume = 1.0f;
        });
}

void TrapActivator::UsePitch(float value, float delay) {
    if (enabledPich) return;
    enabledPich = true;
    TweenMasterPitch(value, kPitchDropTime, 0.0f);
    TweenMasterPitch(1.0f, kPitchBackTime, delay);
}

void TrapActivator::MoveButton(const glm::vec3& to) {
    // Ends a move still under way so two tweens do not pull the button apart. It comes before the
    // null check, so move_ is inactive when there is no button.
    move_.Kill();
    if (!button) return;
    move_ = DOLocalMove(button->transform(), to, pressedTime).SetEase(Ease::Linear).SetUpdate(true);
}

void TrapActivator::SetButtonMaterial(const Asset<Material>& material) {
    // An unset material leaves the button's present one in place.
    if (button && material) button->SetSharedMaterial(material.ptr);
}

void TrapActivator::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("button", button);
    v.Field("parentTraps", parentTraps);
    v.Field("canRepeat", canRepeat);
    // When there is a button with materials, GetSettings replaces this value in Awake.
    v.Field("startMaterial", startMaterial);
    v.Field("endMaterial", endMaterial);
    v.Field("changeColorTime", changeColorTime, 0.0f, 60.0f);
    v.Field("startPos", startPos);
    v.Field("pressedPos", pressedPos);
    v.Field("pressedTime", pressedTime, 0.0f, 10.0f);
}
