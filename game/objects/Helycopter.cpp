/*
 * Moves the end-of-stage transport with tweens chosen by transportType: an endless idle motion and
 * a departure. Start sets the idle motion going; RunHelicopter, called from Hostage::Jump, begins
 * the departure. The methods only set tweens up and return, so the steps of a launch are chained
 * through completion callbacks.
 */
#include "game/objects/Helycopter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/TransformTweens.h"

STEELWIND_COMPONENT(Helycopter);

using namespace engine;

void Helycopter::Start() {
    // A ship has no idle motion, so it matches neither branch.
    if (transportType == TransportType::Helycopter) SpinRotors();
    else if (transportType == TransportType::SpaceShip) HoverShake();
}

void Helycopter::RunHelicopter() {
    switch (transportType) {
    case TransportType::Helycopter: RiseAway(); break;
    case TransportType::SpaceShip: CloseDoorAndLaunch(); break;
    case TransportType::Ship: SailAway(); break;
    }
}

void Helycopter::SpinRotors() {
    // The index sets the direction: slot 0 turns by +360, slot 1 by -360. An empty slot is skipped
    // without changing the other's direction.
    for (size_t i = 0; i < vanesUp.size() && i < 2; ++i) {
        if (!vanesUp[i]) continue;
        const float turn = i == 0 ? 360.0f : -360.0f;
        DOLocalRotate(vanesUp[i]->transform(), {0.0f, turn, 0.0f}, rotorTurnTime, RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Restart)
            .SetLink(*vanesUp[i]);
    }
    if (vaneBack)
        DOLocalRotate(vaneBack->transform(), {0.0f, 0.0f, 360.0f}, tailRotorTurnTime, RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental)
            .SetDelay(tailRotorTurnTime)
            .SetLink(*vaneBack);
}

void Helycopter::HoverShake() {
    if (!body) return;
    DOShakeRotation(body->transform(), 0.1f, 1.0f, 2, 90.0f, true).SetLoops(-1, LoopType::Yoyo).SetLink(*body);
}

void Helycopter::RiseAway() {
    // The goal height is fixed at the call, not when the delay ends: from y = 3 it is 28, reached
    // after 1.1 + 2.0 = 3.1 s.
    DOMoveY(transform(), transform()->position().y + riseHeight, riseTime)
        .SetDelay(riseDelay)
        .SetEase(Ease::InQuad)
        .SetLink(*gameObject());
}

void Helycopter::CloseDoorAndLaunch() {
    if (!door) {
        for (const auto& flame : fireFXs)
            if (flame) flame->rateOverTime = flameRate;
        RiseAway();
        return;
    }
    // The callbacks run later, so they hold a handle and test it again instead of using a bare
    // this.
    Handle<Helycopter> self(this);
    Transform* doorTransform = door->transform();
    // The door takes 0.7 + 0.2 + 0.3 = 1.2 s, then the flames light. RiseAway adds its own 1.1 s,
    // so the climb starts at about 2.3 s.
    DOLocalMoveY(doorTransform, 0.0f, 0.2f).SetDelay(shipDelay).SetEase(Ease::Linear).SetLink(*door).OnComplete([self] {
        if (!self || !self->door) return;
        DOLocalMoveX(self->door->transform(), -0.05f, 0.3f)
            .SetRelative()
            .SetEase(Ease::Linear)
            .SetLink(*self->door)
            .OnComplete([self] {
                if (!self) return;
                for (const auto& flame : self->fireFXs)
                    if (flame) flame->rateOverTime = flameRate;
                self->RiseAway();
            });
    });
}

void Helycopter::SailAway() {
    if (!body) return;
    Transform* hull = body->transform();
    // The body moves, not the root, because Hostage::Jump parents the landed hostages to it. Being
    // speed based, the time follows from the distance: 45 m at 9 m/s takes 5 s.
    DOLocalMove(hull, shipDestination, shipSpeed)
        .SetSpeedBased()
        .SetEase(Ease::InCirc)
        .SetDelay(shipDelay)
        .SetUpdate(true)
        .SetLink(*body);
    DOLocalRotate(hull, shipHeading, shipSpeed)
        .SetSpeedBased()
        .SetDelay(shipDelay)
        .SetUpdate(true)
        .SetLink(*body);
}

void Helycopter::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("transportType", transportType, TransportType::Helycopter, TransportType::Ship);
    v.Field("body", body);
    v.Field("vanesUp", vanesUp);
    v.Field("vaneBack", vaneBack);
    v.Field("parentTpPoints", parentTpPoints);
    v.Field("parentHsPoints", parentHsPoints);
    v.Field("lastPoints", lastPoints);
    v.Field("door", door);
    v.Field("fireFXs", fireFXs);
}
