/*
 * Animates a ragdoll's bones by hand, adding small angle steps to stored Euler angles and writing
 * them to the bones each physics step. Awake takes two snapshots of the pose: one becomes the
 * running angles, the other stays as the reference for the limits. While the session runs, the
 * attack swing goes first, then the legs, hands and spine, which share the rightStep flag that the
 * legs flip. The T-pose and the trembling use tweens instead, and the T-pose flag blocks walking
 * so that the two do not write the same bones.
 */
#include "game/enemies/RagdollMovement.h"

#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "game/session/User.h"

STEELWIND_COMPONENT(RagdollMovement);

namespace {

// A bone's local Euler angles in (−180, 180], so that a bone at rest reads 0 rather than 359.99
// and the limits measured from its reference hold on both sides.
glm::vec3 SignedLocalEuler(const engine::Handle<engine::Transform>& bone) {
    if (!bone) return glm::vec3(0.0f);
    glm::vec3 e = bone->localEulerAngles();
    for (int i = 0; i < 3; ++i)
        if (e[i] > 180.0f) e[i] -= 360.0f;
    return e;
}

void Write(const engine::Handle<engine::Transform>& bone, const glm::vec3& euler) {
    if (bone) bone->SetLocalEulerAngles(euler);
}

void RotateTo(const engine::Handle<engine::Transform>& bone, const glm::vec3& euler, float duration) {
    if (bone) engine::DOLocalRotate(bone.get(), euler, duration);
}

// Without a User the session counts as stopped, and the bones keep their last written angles.
bool SessionRunning() { return User::instance && User::instance->gameIsRunning; }

} // namespace

// Both reads must happen before the first write to a bone, or the reference would hold an already
// moved pose.
void RagdollMovement::Awake() {
    SaveCurrentRotation();
    GetStartRotation();
}

void RagdollMovement::FixedUpdate() {
    if (!SessionRunning()) return;
    // The attack is not held back by the T-pose. It writes the active upper arm and the spine,
    // which SetTPose does not tween.
    if (isAttack) Attack();
    if (isMovement && !isTPose) {
        MovementLegs();
        MovementHands();
        MovementSpine();
    }
}

void RagdollMovement::SetMovementState(bool state) {
    // In a T-pose the request is dropped, whether it asks for walking to start or to stop.
    if (isTPose) {
        engine::Log::Info("Character isTPose ! Dont change isMovement.");
        return;
    }
    isMovement = state;
}

void RagdollMovement::SaveCurrentRotation() {
    legParts.upLeftRotate = SignedLocalEuler(leftUpLeg);
    legParts.lowerLeftRotate = SignedLocalEuler(leftLeg);
    legParts.upRightRotate = SignedLocalEuler(rightUpLeg);
    legParts.lowerRightRotate = SignedLocalEuler(rightLeg);
    handParts.attackHandRotate = SignedLocalEuler(activeArm);
    handParts.batHandRotate = SignedLocalEuler(activeForeArm);
    handParts.emptyHandRotate = SignedLocalEuler(secondArm);
    handParts.emptyHandRotate2 = SignedLocalEuler(secondForeArm);
    spineRotate = SignedLocalEuler(middleSpine);
    // Kept apart from the running angle, which Attack changes, so that ResetAttackHand can restore
    // it.
    handParts.attackHandStartRotation = handParts.attackHandRotate;
}

void RagdollMovement::GetStartRotation() {
    upLStart = SignedLocalEuler(leftUpLeg);
    lowerLStart = SignedLocalEuler(leftLeg);
    upRStart = SignedLocalEuler(rightUpLeg);
    lowerRStart = SignedLocalEuler(rightLeg);
    hAttackStart = SignedLocalEuler(activeArm);
    hBatStart = SignedLocalEuler(activeForeArm);
    hEmptyStart = SignedLocalEuler(secondArm);
    hEmpty2Start = SignedLocalEuler(secondForeArm);
}

// The factor 50 makes the speeds degrees per step at 50 steps a second: with a 0.02 s step and
// simulationSpeed 1 the result is 1, with a 0.01 s step it is 0.5.
float RagdollMovement::GetAnimationSpeed() const { return simulationSpeed * engine::Time::fixedDeltaTime * 50.0f; }

// ---- Attack ----

void RagdollMovement::Attack() {
    const float k = GetAnimationSpeed();
    const float rest = hAttackStart.x;
    const float v = speedAttack;
    // The left hand mirrors the turn about y and the spine's twist.
    const float side = activeHand == ActiveHand::Right ? 1.0f : -1.0f;
    glm::vec3& arm = handParts.attackHandRotate;
    // The swing has two phases. With rest 0, minAttackAngle 60, v 5 and k 1, arm.x falls by 5 a
    // step to -65, the first value below -60. The other branch then sets isBack and raises it by
    // 15 a step until it passes maxAttackAngle. After that neither branch applies and the arm
    // holds its angle until ResetAttackHand.
    if (arm.x >= rest - handParts.minAttackAngle && !handParts.isBack) {
        arm += glm::vec3(-v, -v * side, 0.0f) * k;
        // For the right hand the twist stays proportional to the arm's travel, so it is back where
        // it began when the arm passes its rest angle.
        spineRotate.y += 0.5f * side * k;
    } else if (arm.x <= rest + handParts.maxAttackAngle) {
        handParts.isBack = true;
        arm += glm::vec3(3.0f * v, 3.0f * v * side, 0.0f) * k;
        // The right hand twists the spine back three times as far; the left one keeps twisting.
        spineRotate.y += (activeHand == ActiveHand::Right ? -1.5f : 0.5f) * k;
    }
    Write(activeArm, arm);
    Write(middleSpine, spineRotate);
}

void RagdollMovement::ResetAttackHand() {
    handParts.attackHandRotate = handParts.attackHandStartRotation;
    // With isBack still set, the next swing would skip the wind-up and go straight into the return
    // stroke.
    handParts.isBack = false;
}

// ---- Walking ----

bool RagdollMovement::SwingLegs(glm::vec3& up, const glm::vec3& upStart, glm::vec3& lower,
                                const glm::vec3& lowerStart, glm::vec3& otherUp, const glm::vec3& otherUpStart,
                                glm::vec3& otherLower, const glm::vec3& otherLowerStart, float step) const {
    const LegParts& p = legParts;
    // Limits are tested before the step is added, so a joint can pass its limit by up to one step:
    // with a limit of 30 and a step of 4, 28 becomes 32 and then stops.
    if (up.x <= upStart.x + p.maxUpAngle) up.x += step;
    if (otherUp.x >= otherUpStart.x + p.minUpAngle) otherUp.x -= step;
    // Only maxLowerAngle changes sign between the two cases. minLowerAngle is added to the start
    // angle in both, so its sign has to suit the chosen axis direction.
    if (p.isInvertAxis) {
        if (lower.x <= lowerStart.x + p.maxLowerAngle) lower.x += step;
        if (otherLower.x >= otherLowerStart.x + p.minLowerAngle) otherLower.x -= step;
    } else {
        if (lower.x >= lowerStart.x - p.maxLowerAngle) lower.x -= step;
        if (otherLower.x <= otherLowerStart.x + p.minLowerAngle) otherLower.x += step;
    }
    // The forward thigh alone ends the stride. The other three joints wait at their limits if they
    // get there first, or turn back early if they do not.
    return up.x >= upStart.x + p.maxUpAngle;
}

void RagdollMovement::MovementLegs() {
    const float d = speedLeg * GetAnimationSpeed();
    LegParts& p = legParts;
    // The legs move before the hands and spine, so a flip of rightStep here already reverses those
    // two in the same physics step.
    if (rightStep) {
        if (SwingLegs(p.upRightRotate, upRStart, p.lowerRightRotate, lowerRStart, p.upLeftRotate, upLStart,
                      p.lowerLeftRotate, lowerLStart, d))
            rightStep = false;
    } else {
        if (SwingLegs(p.upLeftRotate, upLStart, p.lowerLeftRotate, lowerLStart, p.upRightRotate, upRStart,
                      p.lowerRightRotate, lowerRStart, d))
            rightStep = true;
    }
    Write(rightUpLeg, p.upRightRotate);
    Write(leftUpLeg, p.upLeftRotate);
    Write(rightLeg, p.lowerRightRotate);
    Write(leftLeg, p.lowerLeftRotate);
}

void RagdollMovement::MovementHands() {
    const float k = GetAnimationSpeed();
    // True while the leg on the weapon's side swings forward; the free arm reverses with it.
    const bool weaponSideForward = (activeHand == ActiveHand::Right) == rightStep;
    const float a = weaponSideForward ? 50.0f : -50.0f;
    HandParts& h = handParts;
    // The right hand adds the same amount to all three axes, whereas the left one turns about x
    // only.
    if (activeHand == ActiveHand::Right) h.batHandRotate += glm::vec3(speedHand * k) * (rightStep ? 1.0f : -1.0f);
    else h.batHandRotate.x += rightStep ? -speedHand : speedHand;   // not scaled by k: it runs on when frozen
    const float step = simulationSpeed * engine::Time::fixedDeltaTime;
    // No limit applies here: strides of equal length cancel out. At simulationSpeed 1 and a 0.02 s
    // step this is 0.35 degrees a step, and 0.5 for the forearm below.
    h.emptyHandRotate.z += step * -a * 0.35f;
    h.emptyHandRotate2.x += step * a * 0.5f;
    Write(activeForeArm, h.batHandRotate);
    Write(secondArm, h.emptyHandRotate);
    Write(secondForeArm, h.emptyHandRotate2);
}

void RagdollMovement::MovementSpine() {
    // Adds to the same angle as Attack, so the walking sway and the attack twist stack up.
    spineRotate.y += speedSpine * GetAnimationSpeed() * (rightStep ? 1.0f : -1.0f);
    Write(middleSpine, spineRotate);
}

// ---- Posing ----

void RagdollMovement::SetTPose(float speed) {
    // `speed` is passed on as the tween's duration, so a larger value poses the body more slowly.
    isTPose = true;
    const TPoseSettings& t = TposeSettings;
    // Only z changes; x and y return to their reference angles. The legs take opposite signs to
    // spread to both sides.
    RotateTo(leftUpLeg, {upLStart.x, upLStart.y, -t.legLocalEulerZ}, speed);
    RotateTo(rightUpLeg, {upRStart.x, upRStart.y, t.legLocalEulerZ}, speed);
    if (head) {
        // The head has no stored reference, so its current x and y are kept.
        const glm::vec3 e = head->localEulerAngles();
        RotateTo(head, {e.x, e.y, t.headLocalEulerZ}, speed);
    }
    // The pose is defined by body side but the bones by role, so a left-handed character swaps the
    // two targets.
    const bool right = activeHand == ActiveHand::Right;
    RotateTo(activeForeArm, right ? t.rightHandLocalEuler : t.leftHandLocalEuler, speed);
    RotateTo(secondForeArm, right ? t.leftHandLocalEuler : t.rightHandLocalEuler, speed);
}

void RagdollMovement::ShakeParts(float speed, float force) {
    // All five bones are required; if one is missing, none of them trembles.
    if (!leftUpLeg || !rightUpLeg || !activeArm || !secondArm || !head) return;
    const auto tremble = [speed](engine::Transform* bone, const glm::vec3& offset) {
        // The target is the angle at the time of the call plus the offset, and the loop swings
        // between the two without end.
        engine::DOLocalRotate(bone, bone->localEulerAngles() + offset, speed).SetLoops(-1, engine::LoopType::Yoyo);
    };
    tremble(leftUpLeg.get(), {0.0f, 0.0f, force});
    tremble(rightUpLeg.get(), {0.0f, 0.0f, -force});
    tremble(activeArm.get(), {0.0f, 0.0f, -force});
    tremble(secondArm.get(), {0.0f, 0.0f, -force});
    tremble(head.get(), {0.0f, 0.0f, -3.0f * force});
}

void RagdollMovement::TweensKill() {
    for (const auto* bone : {&head, &middleSpine, &hips, &secondForeArm, &activeForeArm, &leftUpLeg, &rightUpLeg})
        if (*bone) engine::Tweens::Kill(bone->get());
}

// ---- Data ----

void RagdollMovement::LegParts::Fields(engine::FieldVisitor& v) {
    // Only the limits and the axis choice are visited; the running angles come from the pose read
    // in Awake.
    v.Field("minUpAngle", minUpAngle);
    v.Field("maxUpAngle", maxUpAngle);
    v.Field("minLowerAngle", minLowerAngle);
    v.Field("maxLowerAngle", maxLowerAngle);
    v.Field("isInvertAxis", isInvertAxis);
}

void RagdollMovement::HandParts::Fields(engine::FieldVisitor& v) {
    v.Field("minBatAngle", minBatAngle);
    v.Field("maxBatAngle", maxBatAngle);
    v.Field("minEmptyAngle", minEmptyAngle);
    v.Field("maxEmptyAngle", maxEmptyAngle);
    v.Field("minAttackAngle", minAttackAngle);
    v.Field("maxAttackAngle", maxAttackAngle);
}

void RagdollMovement::TPoseSettings::Fields(engine::FieldVisitor& v) {
    v.Field("legLocalEulerZ", legLocalEulerZ);
    v.Field("headLocalEulerZ", headLocalEulerZ);
    v.Field("rightHandLocalEuler", rightHandLocalEuler);
    v.Field("leftHandLocalEuler", leftHandLocalEuler);
}

void RagdollMovement::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("head", head);
    v.Field("middleSpine", middleSpine);
    v.Field("hips", hips);
    v.Field("activeArm", activeArm);
    v.Field("activeForeArm", activeForeArm);
    v.Field("secondArm", secondArm);
    v.Field("secondForeArm", secondForeArm);
    v.Field("leftUpLeg", leftUpLeg);
    v.Field("leftLeg", leftLeg);
    v.Field("rightUpLeg", rightUpLeg);
    v.Field("rightLeg", rightLeg);
    v.Field("activeHand", activeHand, ActiveHand::Right, ActiveHand::Left);
    v.Field("minAngleSpine", minAngleSpine);
    v.Field("maxAngleSpine", maxAngleSpine);
    v.Field("legParts", legParts);
    v.Field("handParts", handParts);
    v.Field("TposeSettings", TposeSettings);
    v.Field("simulationSpeed", simulationSpeed);
}
