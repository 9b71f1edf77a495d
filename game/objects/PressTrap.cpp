/*
 * Drives a plate out and back as one tween sequence, with its contact collider enabled only for
 * that cycle. Contacts arriving through TriggerEffect throw the enemy at once and leave the kill
 * to a delayed coroutine. The sequence's last callback disables the collider and ends the cycle,
 * which lets the button release.
 */
#include "game/objects/PressTrap.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/enemies/Enemy.h"
#include "game/objects/TrapActivator.h"
#include "game/services/AudioHandler.h"

STEELWIND_COMPONENT(PressTrap);

using namespace engine;

void PressTrap::ActivateTrap() {
    isReady = false;
    if (collider) collider->SetEnabled(true);
    const Handle<PressTrap> self(this);
    Tweens::Sequence()
        .Append(DOLocalMoveX(press.get(), offset, timeMoveForward).SetEase(ease))
        .Append(DOLocalMoveX(press.get(), 0.0f, timeMoveBack).SetEase(Ease::Linear))
        .AppendCallback([self] {
            // The callback holds a handle, not a bare pointer, because the trap may be gone when
            // the sequence ends.
            if (!self) return;
            if (self->collider) self->collider->SetEnabled(false);
            self->EndCycle();
        })
        .SetUpdate(UpdateType::Fixed)
        .SetTarget(press.get());
}

void PressTrap::TriggerEffect(GameObject* target) {
    Enemy* victim = Victim(target);
    if (!victim) return;
    // Slow motion is requested for the first enemy touched, even one already down; nothing here
    // clears isActive, so later cycles do not ask again.
    if (!isActive) {
        if (trapActivator) trapActivator->StartSlowmotion(0.1f, 1.0f, true, 0.0f);
        isActive = true;
    }
    // A downed or dead enemy gets no further push and no second kill timer.
    if (victim->knockDown || victim->dead) return;
    Caught(*victim);
    AudioHandler::PlayClip("hit_ball");
    victim->TakeDamage(0.0f, false);
    if (direction) Push(*victim, direction->forward() * force);
    StartCoroutine(KillLater(victim));
}

void PressTrap::OnDisable() {
    // Finds the stroke by the target that ActivateTrap set on the sequence.
    if (press) Tweens::Kill(press.get());
}

Routine PressTrap::KillLater(Handle<Enemy> victim) {
    co_await WaitForSecondsRealtime(delayDeadEnemy);
    if (victim) victim->TakeDamage(1.0f, true);
}

void PressTrap::Fields(FieldVisitor& v) {
    Trap::Fields(v);
    v.Field("press", press);
    v.Field("direction", direction);
    v.Field("collider", collider);
    v.Field("delayDeadEnemy", delayDeadEnemy, 0.0f, 30.0f);
    v.Field("force", force, 0.0f, 1000.0f);
    v.Field("timeMoveForward", timeMoveForward, 0.01f, 30.0f);
    v.Field("timeMoveBack", timeMoveBack, 0.01f, 30.0f);
    v.Field("offset", offset, -50.0f, 50.0f);
    v.Field("ease", ease, Ease::Linear, Ease::InOutBounce);
}
