/*
 * Holds a ragdoll up with constant upward pushes while the balance flag is set, and runs a
 * countdown that can set the flag again. Nothing here clears the flag, so a fast hip alone does
 * not stop the lifting.
 */
#include "game/enemies/ProceduralRagdoll.h"

#include <glm/geometric.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

STEELWIND_COMPONENT(ProceduralRagdoll);

void ProceduralRagdoll::Balance() {
    if (destoroyed) return;
    if (balance)
        for (const BodyPart& part : partsForBalance)
            if (part.rg) part.rg->AddForce(glm::vec3(0.0f, part.force, 0.0f));
    if (hip) {
        const glm::vec3 v = hip->velocity();
        // The limit is compared with the squared speed, so 4 means 2 m/s. Each step above it
        // refills the countdown.
        if (glm::dot(v, v) > breakBalanceMagnitude) resetBalanceTime_ = kStandUpDelay;
    }
    // A countdown at zero never starts by itself: a balance switched off stays off until the hip
    // has moved fast.
    if (tryToStand && resetBalanceTime_ > 0.0f) {
        resetBalanceTime_ -= engine::Time::fixedDeltaTime;
        if (resetBalanceTime_ <= 0.0f) balance = true;
    }
}

void BodyPart::Fields(engine::FieldVisitor& v) {
    v.Field("rg", rg);
    v.Field("force", force);
}

void ProceduralRagdoll::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("render", render);
    v.Field("ragdoll", ragdoll);
    v.Field("ragdollHip", ragdollHip);
    v.Field("partsForBalance", partsForBalance);
    v.Field("hip", hip);
    v.Field("tryToStand", tryToStand);
    v.Field("breakBalanceMagnitude", breakBalanceMagnitude);
    v.Field("balance", balance);
    v.Field("destoroyed", destoroyed);
}
