/*
 * Raises a block of spikes and lowers it again in one tween sequence, hurting enemies reported
 * during the rise. GetSettings records the lowered position that the descent returns to, so it
 * must run before the block first moves. The final callback ends the cycle and tells the button.
 */
#include "game/objects/SpikeTrap.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/enemies/Enemy.h"
#include "game/objects/TrapActivator.h"
#include "game/services/AudioHandler.h"

STEELWIND_COMPONENT(SpikeTrap);

using namespace engine;

void SpikeTrap::GetSettings() {
    if (spike) downPos = spike->transform()->localPosition();
    spikeCollider = GetComponentInChildren<Collider>(true);
}

void SpikeTrap::ActivateTrap() {
    isReady = false;
    if (spikeCollider) spikeCollider->SetEnabled(true);
    Transform* block = spike ? spike->transform() : nullptr;
    const Handle<SpikeTrap> self(this);
    // With timeUp 0.3 and delayUp 0, the rise takes 0.3 s and the descent 0.6 s, so the cycle ends
    // 0.9 s after delayStart.
    Tweens::Sequence()
        .AppendInterval(delayStart)
        .AppendCallback([self] {
            if (!self) return;
            if (self->trapActivator) self->trapActivator->StartShake(0.15f, 0.3f, 10, 0.05f);
            AudioHandler::PlayClip("spike_end");
        })
        .Append(DOLocalMoveY(block, upPos, timeUp).SetEase(curveUp))
        .AppendCallback([self] {
            // Contacts stop at the top, before the pause, so raised or sinking spikes start no new
            // ones through this collider.
            if (self && self->spikeCollider) self->spikeCollider->SetEnabled(false);
        })
        .AppendInterval(delayUp)
        .Append(DOLocalMoveY(block, downPos.y, 2.0f * timeUp).SetEase(curveUp))
        .AppendCallback([self] {
            // A one-use trap stays unready but still reports to the button.
            if (self) self->EndCycle(self->onlyOneUse);
        })
        .SetUpdate(true)
        .SetLink(*gameObject());
}

void SpikeTrap::TriggerEffect(GameObject* target) {
    Enemy* victim = Victim(target);
    if (!victim || victim->dead) return;
    Caught(*victim);
    victim->TakeDamage(8.0f, false);
    Push(*victim, forceToTarget);
}

void SpikeTrap::Fields(FieldVisitor& v) {
    Trap::Fields(v);
    v.Field("spike", spike);
    v.Field("timeUp", timeUp, 0.01f, 10.0f);
    v.Field("delayUp", delayUp, 0.0f, 30.0f);
    v.Field("curveUp", curveUp, Ease::Linear, Ease::InOutBounce);
    v.Field("forceToTarget", forceToTarget);
    v.Field("upPos", upPos, -20.0f, 20.0f);
}
