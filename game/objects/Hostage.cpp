/*
 * Takes a hostage from waiting to saved, through death and revival, to boarding the transport.
 * While the game runs, Update collects living enemies nearby and saves the hostage when there are
 * none, which appends it to level->hostages. A knife hit makes it a limp ragdoll and schedules the
 * revive offer; Restore undoes the ragdoll state. At the finish Run leads to Jump, and the hostage
 * at the back of level->hostages sends the transport off, so the order of that list matters.
 */
#include "game/objects/Hostage.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/character/Fighter.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/RagdollSkin.h"
#include "game/level/Level.h"
#include "game/objects/Helycopter.h"
#include "game/services/AudioHandler.h"
#include "game/services/IScreens.h"
#include "game/session/User.h"
#include "game/weapons/Shell.h"
#include "game/weapons/WeaponHandler.h"

STEELWIND_COMPONENT(Hostage);

using namespace engine;

namespace {

constexpr int kHeadLayer = 19;
constexpr int kTorsoLayer = 18;
constexpr int kLimbLayer = 20;
constexpr float kHitEffectLife = 1.5f;   // s of game time the hit effect stays

const Settings* TheSettings() { return User::instance ? User::instance->settings.get() : nullptr; }

// Knives that cannot hurt hostages: the tuning's god mode, the headshot booster and the homing throw.
bool KnivesSpareHostages() {
    // One condition is enough. Without a User instance only the stored booster can spare the
    // hostage.
    if (const Settings* settings = TheSettings(); settings && settings->hostageGodMode) return true;
    if (Prefs::GetString("booster") == "Only_Headshots") return true;
    const Fighter* fighter = User::instance ? User::instance->fighter.get() : nullptr;
    return fighter && fighter->weaponHandler && fighter->weaponHandler->currentWeaponMode == WeaponMode::calculated_throw;
}

Helycopter* Transport() { return Helycopter::instance.get(); }

// No transport counts as not being a ship, so callers may use Transport() without a further test
// once this is true.
bool OnShip() { return Transport() && Transport()->transportType == TransportType::Ship; }

} // namespace

// ---- Life cycle ----

void Hostage::Awake() {
    level = Level::instance;
    // Values already set win; the skin only fills the gaps. The face must be known before the body
    // renderers are collected, since it is left out of them.
    if (auto* skin = GetComponent<RagdollSkin>()) {
        if (!face) face = skin->face();
        if (!mesh) mesh = skin->mainRenderer();
    }
    // The body turns grey alone: every body renderer gets this hostage's own copy of what it wears.
    std::vector<MeshRenderer*> body;
    if (auto* skin = GetComponent<RagdollSkin>())
        for (const auto& r : skin->renderers())
            if (r && r != face) body.push_back(r.get());
    if (body.empty() && mesh) body.push_back(mesh.get());
    // Copies are keyed by the material worn at the start, so renderers that share a material go on
    // sharing its copy: A, A, B gives two copies, not three. Changing the originals instead would
    // grey every other object that wears them.
    std::vector<std::pair<const Material*, std::shared_ptr<Material>>> copies;
    for (MeshRenderer* renderer : body) {
        const Material* worn = renderer->sharedMaterial();
        if (!worn) continue;
        auto it = std::find_if(copies.begin(), copies.end(), [worn](const auto& c) { return c.first == worn; });
        if (it == copies.end()) it = copies.insert(copies.end(), {worn, worn->CreateInstance()});
        renderer->SetSharedMaterial(it->second);
    }
    for (auto& copy : copies) bodyMaterials_.push_back(std::move(copy.second));
    SetGrayscale(aliveGrayscale);
    SetKinematic(true);
    // Recorded under the same flag that Revive passes to Restore, while the pelvis is still in its
    // starting pose.
    if (backPelvisPosition && pelvis) {
        pelvisStartPosition = pelvis->transform()->localPosition();
        pelvisStartRotation = pelvis->transform()->localEulerAngles();
    }
}

void Hostage::Update() {
    // A dead hostage is not checked, so it cannot become saved until Restore clears isDead.
    if (isDead || !User::instance || !User::instance->gameIsRunning) return;
    // Saving is for good: once saved, nothing more is to be learnt from the enemies around.
    if (isSaved) return;
    // The order matters: nearbyEnemies starts empty, so testing it before the first query would
    // save the hostage at once.
    CheckEnemy();
    CheckSaved();
}

void Hostage::LateUpdate() {
    const Camera* camera = Camera::main();
    if (!camera) return;
    const glm::vec3 eye = camera->transform()->position();
    for (GameObject* sign : {help.get(), reward.get()}) {
        if (!sign || !sign->activeSelf()) continue;
        // The length test below is on the square: 1e-8 means 0.1 mm. Closer than that there is no
        // usable direction, and the sign keeps its rotation.
        const glm::vec3 away = sign->transform()->position() - eye;
        // A quad shows its face along −Z: +Z points away from the camera.
        if (glm::dot(away, away) > 1e-8f) sign->transform()->SetRotation(Mathf::LookRotation(away));
    }
}

// ---- Saving ----

void Hostage::CheckEnemy() {
    nearbyEnemies.clear();
    for (Collider* collider : Physics::OverlapSphere(transform()->position(), radius)) {
        // An enemy with two colliders on this layer is listed twice, which does no harm because
        // CheckSaved only asks whether the list is empty.
        if (collider->gameObject()->layer != enemyDetectionLayer) continue;
        const Enemy* enemy = collider->GetComponentInParent<Enemy>();
        if (enemy && !enemy->dead) nearbyEnemies.push_back(collider);
    }
}

void Hostage::CheckSaved() {
    // No enemy needs to have been near before: a hostage with nobody in its radius is saved on its
    // first check.
    if (!nearbyEnemies.empty() || isSaved) return;
    isSaved = true;
    StartCoroutine(Save(saveFaceDelay));
    if (anim) anim->SetTrigger("_saved");
    // Hostages are appended in the order they are saved, so the back is the latest one. Jump
    // relies on this to choose who sends the transport off.
    if (level) level->hostages.emplace_back(gameObject());
    // Earlier scale tweens are stopped first, or they would fight the new ones over the same
    // signs.
    KillSignTweens();
    ScaleSign(help.get(), 0.0f, 0.5f);
    ScaleSign(reward.get(), 1.0f, 1.0f);
}

Routine Hostage::Save(float delay) {
    co_await WaitForSeconds(delay);
    if (face && faceSave) face->SetSharedMaterial(faceSave.ptr);
    AudioHandler::PlayClip("hostage_save");
}

// ---- Hits ----

void Hostage::TakeHit(Transform* targetHit, Shell* shell) {
    if (!shell) return;
    // This comes before the isDead test, so a spared knife is removed even when it hits a dead
    // hostage.
    if (KnivesSpareHostages()) {
        Destroy(shell->gameObject());
        return;
    }
    if (isDead) return;
    // Set at the first deadly hit, so later knives neither count another loss nor offer another
    // revive. isSaved stays as it was, and Restore reads it to pick the sign.
    isDead = true;
    if (Level::instance) ++Level::instance->hostagesLost;
    SetGrayscale(deadGrayscale);
    KillSignTweens();
    ScaleSign(help.get(), 0.0f, 0.35f);
    ScaleSign(reward.get(), 0.0f, 0.35f);
    StopAllCoroutines();   // a pending happy face and its sound are dropped
    // The segments must be simulated before the push: SetKinematic zeroes their velocities, and a
    // kinematic body does not respond to forces.
    UnFreezeRg();
    PushPart(targetHit, *shell);
    SpawnHitEffect(shell->transform()->position());
    ScheduleReviveOffer();
}

void Hostage::TakeHitBuster(Transform*, GameObject*, IShell*) {
    // The pelvis is not moved back here, whatever backPelvisPosition says.
    if (isDead) Restore(false);
}

void Hostage::UnFreezeRg() {
    // The animator goes off first, or it would keep posing the bones that physics now has to move.
    if (anim) anim->SetEnabled(false);
    SetKinematic(false);
}

void Hostage::SetKinematic(bool kinematic) {
    for (const auto& segment : rgSegments) {
        if (!segment) continue;
        // Cleared in both directions: a fall starts from rest, and a revived body keeps no speed
        // from its fall.
        segment->SetVelocity(glm::vec3(0.0f));
        segment->isKinematic = kinematic;
    }
}

void Hostage::PushPart(Transform* targetHit, const Shell& shell) {
    // The body is looked up on the hit object itself. Without one, or without settings, the
    // hostage still falls limp but gets no push.
    Rigidbody* part = targetHit ? targetHit->gameObject()->GetComponent<Rigidbody>() : nullptr;
    const Settings* settings = TheSettings();
    if (!part || !settings) return;
    const EnemyForce& f = settings->enemyForce;
    float up = 0.0f;
    float force = 0.0f;
    // Limbs get no upward part, and a layer not listed here leaves the force at 0.
    switch (targetHit->gameObject()->layer) {
    case kHeadLayer: up = f.headForceUp; force = f.headForce; break;
    case kTorsoLayer: up = f.bodyForceUp; force = f.bodyForce; break;
    case kLimbLayer: force = f.otherBodyForce; break;
    default: break;
    }
    // The knife's own vertical direction is replaced by up, which force then scales too. With d =
    // (0.6, -0.2, 0.8), up = 0.5 and force = 10 the change is (6, 5, 8) m/s, whatever the part's
    // mass.
    const glm::vec3 d = shell.knifeDirection;
    part->AddForce(glm::vec3(d.x, up, d.z) * force, ForceMode::VelocityChange);
}

void Hostage::SpawnHitEffect(const glm::vec3& position) {
    const Settings* settings = TheSettings();
    // The size is tested before entry 2 is read, so a short list just means no effect.
    if (!settings || settings->hitParticles.size() < 3 || !settings->hitParticles[2]) return;
    Destroy(Instantiate(settings->hitParticles[2]->root(), position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), kHitEffectLife);
}

// Both delays run in real time, so that the slow motion does not stretch them.
void Hostage::ScheduleReviveOffer() {
    if (!User::instance) return;
    // Only the slow motion depends on this answer; the offer below is scheduled either way, 0.75 s
    // after the slow motion would begin.
    if (User::instance->screens().isReviveReady())
        Tweens::DelayedCall(0.05f, [] {
            if (User::instance) User::instance->ChangeTimeScale(0.05f, 1.0f, false, 0.0f);
        }).SetLink(*gameObject());
    Tweens::DelayedCall(reviveOfferDelay, [] {
        if (User::instance) User::instance->ShowRevive();
    }).SetLink(*gameObject());
}

// ---- Revive ----

void Hostage::Revive() {
    if (isDead) Restore(backPelvisPosition);
}

void Hostage::Restore(bool movePelvis) {
    if (anim) anim->SetEnabled(true);
    if (help) help->SetActive(true);
    SetGrayscale(aliveGrayscale);
    // TakeHit shrank both signs, so only the one that fits isSaved grows back.
    ScaleSign(isSaved ? reward.get() : help.get(), 1.0f, 0.35f);
    SetKinematic(true);
    // Done once the segments are kinematic, so that the simulation does not carry the pelvis away
    // from the restored pose.
    if (movePelvis && pelvis) {
        pelvis->transform()->SetLocalPosition(pelvisStartPosition);
        pelvis->transform()->SetLocalEulerAngles(pelvisStartRotation);
    }
    isDead = false;
}

// ---- The finish ----

void Hostage::Run(int numberPoint) {
    // A number without a point leaves the hostage where it is and starts no run: with 3 points, 0
    // to 2 pass and 3 returns.
    if (!level || numberPoint < 0 || numberPoint >= static_cast<int>(level->hostagePoints.size())) return;
    if (const auto& point = level->hostagePoints[numberPoint]) transform()->SetPosition(point->transform()->position());
    if (reward) reward->SetActive(false);
    if (anim) anim->SetTrigger("_run");
    GameObject* runTo = CheckPoint(0);
    if (!runTo) return;
    transform()->LookAt(runTo->transform()->position());
    Handle<Hostage> self(this);
    // The run takes 2 s at any distance, so 10 m is run at 5 m/s. Its completion is what starts
    // the jump.
    DOMove(transform(), runTo->transform()->position(), 2.0f).SetEase(Ease::Linear).OnComplete([self] {
        if (self) self->Jump();
    });
}

void Hostage::Jump() {
    if (anim) anim->SetTrigger("_jump");
    GameObject* jumpTo = CheckPoint(1);
    if (!jumpTo) return;
    glm::vec3 facing = jumpTo->transform()->position() - transform()->position();
    // Flattened so that the hostage turns about the vertical axis only and does not tilt towards a
    // higher or lower goal.
    facing.y = 0.0f;
    if (glm::dot(facing, facing) > 1e-8f) transform()->SetRotation(Mathf::LookRotation(glm::normalize(facing)));
    Helycopter* transport = Transport();
    glm::vec3 landing = jumpTo->transform()->position();
    // Each jumper takes the next landing point. With three of them, the fourth hostage lands on
    // the check point itself; an empty slot is still used up.
    if (OnShip() && transport->numLastPoint < static_cast<int>(transport->lastPoints.size())) {
        if (const auto& deck = transport->lastPoints[transport->numLastPoint]) landing = deck->transform()->position();
        ++transport->numLastPoint;
    }
    Handle<Hostage> self(this);
    // The landing comes after 0.01 + 0.7 = 0.71 s. On a ship the hostage then becomes a child of
    // the body, keeping its world pose, and so sails along.
    DOJump(transform(), landing, 0.7f, 1, 0.7f).SetEase(Ease::Linear).SetDelay(0.01f).OnComplete([self] {
        if (!self || !OnShip()) return;
        if (self->anim) self->anim->SetTrigger("_saved");
        if (Transport()->body) self->transform()->SetParent(Transport()->body->transform(), true);
    });
    if (!OnShip()) Destroy(gameObject(), 1.1f);   // it vanishes into the cabin
    // The call comes at take-off, not at landing. All runs last equally long, so the hostage at
    // the back must start running last, or the transport is sent off before the others have
    // jumped.
    if (transport && level && !level->hostages.empty() && level->hostages.back() == gameObject())
        transport->RunHelicopter();
}

// ---- Helpers ----

GameObject* Hostage::CheckPoint(size_t index) const {
    // An index past the end and an empty entry both give null, which Run and Jump treat as nowhere
    // to go.
    if (!level || index >= level->hostageChekPoints.size()) return nullptr;
    return level->hostageChekPoints[index].get();
}

void Hostage::SetGrayscale(float value) {
    for (const auto& material : bodyMaterials_) material->SetFloat("_Grayscale", value);
}

void Hostage::ScaleSign(GameObject* sign, float scale, float duration) {
    if (sign) DOScale(sign->transform(), scale, duration);
}

void Hostage::KillSignTweens() {
    // The tweens are found by the sign's transform, the same object that ScaleSign animates.
    if (help) Tweens::Kill(help->transform());
    if (reward) Tweens::Kill(reward->transform());
}

void Hostage::Fields(FieldVisitor& v) {
    // Only the template values are visited; isSaved, isDead and the recorded pelvis pose are left
    // out.
    Behaviour::Fields(v);
    v.Field("typeHostage", typeHostage, TypeHostage::Male, TypeHostage::Female);
    v.Field("backPelvisPosition", backPelvisPosition);
    v.Field("pelvis", pelvis);
    v.Field("reward", reward);
    v.Field("help", help);
    v.Field("anim", anim);
    v.Field("faceSave", faceSave);
    v.Field("face", face);
    v.Field("mesh", mesh);
    v.Field("rgSegments", rgSegments);
    v.Field("radius", radius, 0.0f, 100.0f);
}
