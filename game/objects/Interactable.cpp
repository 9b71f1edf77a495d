/*
 * Pulses a prop's colour, breaks it on a hit and clears away what is left. Both hit methods end in
 * BreakObject, glass only after its hit points run out, and the broken_ flag lets the break happen
 * once. The break swaps the intact prop for loose pieces that outlive it for a set time. Apart
 * from hits, Update removes a prop that the player has passed or that has fallen too low.
 */
#include "game/objects/Interactable.h"

#include <string>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "game/character/Player.h"
#include "game/level/Level.h"
#include "game/services/AudioHandler.h"
#include "game/session/User.h"
#include "game/weapons/Shell.h"

STEELWIND_COMPONENT(Interactable);

using namespace engine;

namespace {

constexpr float kPulseTime = 0.5f;          // s for one way of the colour pulse
constexpr float kMoonLift = 1.3f;           // N keeping broken pieces adrift on the Moon
constexpr float kMoonGlassLift = 100.0f;    // N more for glass shards
constexpr float kBeamPush = 50.0f;          // N·s down on a glass floor's beam
constexpr float kBeamTurn = 200.0f;         // N·m·s about the world right axis

bool OnTheMoon() { return Level::instance && Level::instance->locationType == LocationType::Moon; }

} // namespace

// ---- Life cycle ----

void Interactable::Awake() {
    // The first item's colour stands for all of them and replaces the startAnimationColor set
    // before.
    if (isUseAnimation && !animationItems.empty() && animationItems.front())
        if (const Material* m = animationItems.front()->sharedMaterial()) startAnimationColor = m->color();
}

void Interactable::Start() {
    for (const auto& item : animationItems) {
        if (!item) continue;
        Handle<MeshRenderer> renderer = item;
        // One way takes 0.5 s, so a full pulse there and back lasts 1 s. The renderer is set as
        // the target because StopColorAnimation looks the tween up by it.
        Tweens::To([renderer] { return renderer ? renderer->material()->color() : Color{}; },
                   [renderer](const Color& c) {
                       if (renderer) renderer->material()->SetColor(c);
                   },
                   endAnimationColor, kPulseTime)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo)
            .SetTarget(item.get())
            .SetLink(*gameObject());
    }
}

void Interactable::Update() { CheckDestroy(); }

void Interactable::OnDisable() {
    // The colour tweens belong to the renderers, not to this transform, so they need the second
    // call.
    Tweens::Kill(transform());
    StopAllColorAnimation();
}

void Interactable::CheckDestroy() {
    const Player* player = User::instance ? User::instance->player.get() : nullptr;
    const glm::vec3 p = transform()->position();
    // The stage runs towards +Z: with the player at z = 40, a prop goes once its z is below 25.
    // Without a player only the height counts.
    const bool leftBehind = player && p.z < player->transform()->position().z - behindPlayer;
    if (leftBehind || p.y < lowestHeight) Destroy(gameObject());
}

// ---- Hits ----

void Interactable::TakeHit(Transform* targetHit, Shell* shell) {
    if (!shell) return;
    // Glass hands the knife to Pierce on every hit, the last included, instead of destroying it.
    if (isGlass) {
        shell->Pierce(targetHit);
        LoseGlassHP();
        return;
    }
    Destroy(shell->gameObject());
    BreakObject(true);
}

// A booster projectile goes on by its own logic through a glass pane.
void Interactable::TakeHitBuster(Transform*, GameObject* shellObj, IShell*) {
    if (isGlass) {
        LoseGlassHP();
        return;
    }
    if (shellObj) Destroy(shellObj);
    BreakObject(true);
}

void Interactable::LoseGlassHP() {
    // Counted down before the test: 3 breaks on the third hit, while 1 and 0 both break on the
    // first.
    if (--glassHP <= 0) BreakObject(true);
}

// ---- Breaking ----

bool Interactable::BreakObject(bool playSound) {
    // Raised before any other step, so a second call, even one made during the break, changes
    // nothing and returns false.
    if (broken_) return false;
    broken_ = true;
    // The intact prop and its collider go before the pieces appear, so that the pieces do not
    // burst inside a solid box.
    if (box) box->SetActive(false);
    if (boxCollider) boxCollider->SetEnabled(false);
    StopAllColorAnimation();
    if (!isUseAnimation)
        for (const auto& item : animationItems)
            if (item) item->material()->SetColor(startAnimationColor);
    BreakSupportBalk();
    if (playSound) PlayBreakSound();
    // This must come before the object is switched off: the broken version is detached here, and
    // as a child it would be hidden along with the prop.
    BurstPieces();
    gameObject()->SetActive(false);
    return true;
}

void Interactable::PlayBreakSound() const {
    // The upper bound is not drawn, so a key "crate" plays "crate1" or "crate2".
    AudioHandler::PlayClip(isRandomClip ? audioClipKey + std::to_string(Random::Range(1, 3)) : audioClipKey);
}

void Interactable::BurstPieces() {
    if (!destroyedBox) return;
    const glm::vec3 centre = transform()->position();
    destroyedBox->SetActive(true);
    // The holder moves to the box first and is then detached with its world pose kept, so the
    // pieces start where the prop was seen.
    if (box) destroyedBox->transform()->SetPosition(box->transform()->position());
    destroyedBox->transform()->SetParent(nullptr, true);
    const bool moon = OnTheMoon();
    // Glass is told by its sound key, not by isGlass, so another key also changes the lift on the
    // Moon.
    const bool glass = audioClipKey == "hit_glass";
    for (const auto& piece : destroyedBoxPart) {
        if (!piece) continue;
        piece->transform()->SetParent(nullptr, true);
        // A kinematic piece would ignore the forces that follow.
        piece->isKinematic = false;
        // Strength and radius are drawn anew for each piece, so that they do not all fly alike.
        piece->AddExplosionForce(Random::Range(2.0f, 4.0f), centre, Random::Range(1.0f, 3.0f), 0.5f, ForceMode::Impulse);
        piece->AddTorque(glm::vec3(Random::Range(-75, 75), Random::Range(-75, 75), Random::Range(-75, 75)));
        if (moon) {
            piece->useGravity = false;
            // Glass shards get 1.3 + 100 = 101.3 N, other pieces 1.3 N, applied once per piece.
            piece->AddForce({0.0f, kMoonLift + (glass ? kMoonGlassLift : 0.0f), 0.0f});
        }
        Destroy(piece->gameObject(), pieceLife);
    }
    // The emptied holder goes with its pieces.
    Destroy(destroyedBox.get(), pieceLife);
}

void Interactable::BreakSupportBalk() {
    if (!isGlassFloor || !supportRg) return;
    // Set loose first, or the impulses would have no effect. The downward one gives a 10 kg beam
    // 50 / 10 = 5 m/s.
    supportRg->isKinematic = false;
    supportRg->AddForce({0.0f, -kBeamPush, 0.0f}, ForceMode::Impulse);
    supportRg->AddTorque(glm::vec3(kBeamTurn, 0.0f, 0.0f), ForceMode::Impulse);
    Destroy(supportRg->gameObject(), beamLife);
}

void Interactable::StopAllColorAnimation() {
    for (const auto& item : animationItems) StopColorAnimation(item.get());
}

void Interactable::StopColorAnimation(MeshRenderer* mesh) {
    if (mesh) Tweens::Kill(mesh);
}

void Interactable::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("box", box);
    v.Field("audioClipKey", audioClipKey);
    v.Field("isRandomClip", isRandomClip);
    v.Field("boxCollider", boxCollider);
    v.Field("destroyedBox", destroyedBox);
    v.Field("destroyedBoxPart", destroyedBoxPart);
    v.Field("isUseAnimation", isUseAnimation);
    v.Field("isGlass", isGlass);
    v.Field("glassHP", glassHP, 0, 1000);
    v.Field("animationItems", animationItems);
    v.Field("isGlassFloor", isGlassFloor);
    v.Field("supportRg", supportRg);
    v.Field("endAnimationColor", endAnimationColor);
    v.Field("startAnimationColor", startAnimationColor);
}
