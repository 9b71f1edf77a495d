/*
 * Holds an enemy's body, health and reactions, while the AI decides when to call them. A hit makes
 * the ragdoll limp through TakeDamage, which then leads either to Dead or to a coroutine that
 * stands the enemy up again. knockDown is the state that joins the parts: from the hit until the
 * enemy is nearly upright it blocks walking and attacking. For walking, the root body goes ahead
 * and the pelvis is pulled after it. Death takes the enemy off its waypoints and out of the
 * level's data, and the waypoints must be released or the fighter stays waiting.
 */
#include "game/enemies/Enemy.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/TransformTweens.h"
#include "game/enemies/AI.h"
#include "game/enemies/Condition.h"
#include "game/enemies/ProceduralRagdoll.h"
#include "game/enemies/RagdollMovement.h"
#include "game/enemies/RagdollSkin.h"
#include "game/character/Fighter.h"
#include "game/level/Level.h"
#include "game/level/Waypoint.h"
#include "game/services/AudioHandler.h"
#include "game/services/Taptic.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"
#include "game/weapons/BazukaShell.h"
#include "game/weapons/DynamiteShell.h"
#include "game/weapons/FreezeShell.h"
#include "game/weapons/LightingShell.h"
#include "game/weapons/Shell.h"
#include "game/weapons/ThanosShell.h"

STEELWIND_COMPONENT(Enemy);

using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Time;

namespace {

// The layer of the part that was hit selects the push and the damage in TakeKnifeHit.
constexpr int kHeadLayer = 19;
constexpr int kTorsoLayer = 18;
constexpr int kLimbLayer = 20;
constexpr float kAttackTime = 0.75f;          // s of game time until the fighter dies
constexpr float kKnockedDrag = 0.2f;          // 1/s, drag of a limp body
constexpr float kWakeUpDelay = 1.3f;          // s lying after a hit that did not kill
constexpr float kFloorProbe = 10.0f;          // m, downward ray that finds the floor at start
constexpr float kDestroyBehind = 10.0f;       // m behind the fighter at which a corpse goes
constexpr float kDestroyBelow = -20.0f;       // m, height under which any enemy goes
constexpr float kFallingForce = -600.0f;      // N on the pelvis while airborne
constexpr float kIdleGravity = -2.0f;         // m/s per step on the pelvis before the run
constexpr float kTurnSmoothTime = 0.1f;       // s
constexpr float kWallThrow = 30.0f;           // m/s towards the wall for a nailing knife
constexpr float kHitEffectLife = 1.5f;        // s of game time a hit effect stays
const engine::Color kDeadFaceColor{0.5f, 0.5f, 0.5f, 1.0f};

const Settings* TheSettings() { return User::instance ? User::instance->settings.get() : nullptr; }

Player* ThePlayer() { return User::instance ? User::instance->player.get() : nullptr; }

bool DefaultStage() { return !Level::instance || Level::instance->stageType == StageType::DefaultStage; }

void SpawnHitEffect(int index, const glm::vec3& position) {
    const Settings* settings = TheSettings();
    // An index beyond the configured list shows no effect.
    if (!settings || index >= static_cast<int>(settings->hitParticles.size())) return;
    if (const auto& effect = settings->hitParticles[index])
        engine::Destroy(engine::Instantiate(effect->root(), position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)),
                        kHitEffectLife);
}

void PlayHitSound() {
    static const char* const kHitSounds[] = {"hit_enemy_1", "hit_enemy_2", "hit_enemy_3", "hit_enemy_4", "hit_enemy_5"};
    AudioHandler::PlayClip(kHitSounds[engine::Random::Range(0, 5)]);
}

} // namespace

// ---- Life cycle ----

void Enemy::Awake() {
    if (auto* skin = GetComponent<RagdollSkin>()) {
        // Parts assigned by hand win; the skin only fills the ones left empty.
        if (!mesh) mesh = skin->mainRenderer();
        if (bodyRenderers.empty()) bodyRenderers.assign(skin->renderers().begin(), skin->renderers().end());
        if (!face) face = skin->face();
        if (!weapon) weapon = skin->weapon();
    }
    // The pelvis's rotation relative to the root, taken while the rig still stands in its start
    // pose. LookToTargetRotation multiplies it back in, so a rig whose pelvis is tilted at rest
    // keeps that tilt when it turns.
    if (pelvis) pelvisFacing_ = glm::inverse(transform()->rotation()) * pelvis->transform()->rotation();
    SetFace(enemyMaterials.defaultFace);
}

// ---- Hits ----

void Enemy::TakeHit(engine::Transform* targetHit, Shell* shell) {
    if (!shell) return;
    TakeKnifeHit(targetHit,
                 {shell->knifeDirection, shell->transform()->position(), shell->autoAim, shell->checkWall});
}

// A booster projectile puts the condition of its kind on the enemy.
void Enemy::TakeHitBuster(engine::Transform*, engine::GameObject* shellObj, IShell* shell) {
    // An enemy without a condition component ignores boosters.
    if (!condition || !shell) return;
    // The first matching type wins, and a shell of none of these kinds has no effect.
    if (dynamic_cast<FreezeShell*>(shell)) condition->Freeze(this);
    else if (dynamic_cast<LightingShell*>(shell)) condition->Shocked(this);
    else if (dynamic_cast<DynamiteShell*>(shell) || dynamic_cast<BazukaShell*>(shell)) condition->Dynamite(this, shellObj);
    else if (dynamic_cast<ThanosShell*>(shell)) condition->Thanos(this);
}

void Enemy::TakeKnifeHit(engine::Transform* targetHit, const KnifeHit& knife) {
    if (!targetHit) return;
    if (!dead) PlayHitSound();
    const EnemyForce forces = TheSettings() ? TheSettings()->enemyForce : EnemyForce{};
    float force = 0.0f;
    float lift = 0.0f;
    // Applies to everything but the head, even to layers not listed, which take damage without a
    // push.
    float damage = 1.0f;
    switch (targetHit->gameObject()->layer) {
    case kHeadLayer:
        force = forces.headForce;
        lift = forces.headForceUp;
        damage = 4.0f;
        // A hand-aimed head hit slows time whether or not it kills; an auto-aimed one only does so
        // below, on a kill.
        if (!knife.autoAim && !dead) RequestSlowMotion();
        break;
    case kTorsoLayer:
        force = forces.bodyForce;
        lift = forces.bodyForceUp;
        break;
    case kLimbLayer:
        force = forces.otherBodyForce;
        break;
    default:
        break;
    }
    // TakeDamage has to stay on the left of the test, or knives without auto-aim would do no
    // damage. It also comes before the push, since it unlocks the rotation of the parts.
    if (TakeDamage(damage, false) && knife.autoAim) RequestSlowMotion();
    if (Rigidbody* part = targetHit->gameObject()->GetComponentInParent<Rigidbody>())
        part->AddForce(glm::vec3(knife.knifeDirection.x, lift, knife.knifeDirection.z) * force,
                       engine::ForceMode::VelocityChange);
    // Tested after the damage, so the hit that kills already shows the effect for the dead.
    SpawnHitEffect(dead ? 2 : engine::Random::Range(0, 2), knife.position);
    if (knife.checkWall)
        if (Enemy* owner = targetHit->gameObject()->GetComponentInParent<Enemy>(); owner && owner->pelvis)
            owner->pelvis->AddForce(glm::vec3(knife.knifeDirection.x, 0.0f, knife.knifeDirection.z) * kWallThrow,
                                    engine::ForceMode::VelocityChange);
}

bool Enemy::TakeDamage(float damage, bool oneShot) {
    // A standing enemy keeps its pose to get up into; one still down keeps the pose it had. The
    // straightening animations stop either way, so that nothing turns a limp body.
    const bool standing = !knockDown;
    // Keeps the saved rotations matched by index to the segments, with gaps for missing parts.
    if (standing) rgRotateValue.resize(rgSegments.size());
    for (size_t i = 0; i < rgSegments.size(); ++i) {
        const auto& part = rgSegments[i];
        if (!part) continue;
        if (standing) rgRotateValue[i] = part->transform()->rotation();
        engine::Tweens::Kill(part->transform());
    }
    knockDown = true;
    // Cancels a wake-up in progress, so every further hit starts the time on the ground anew.
    StopAllCoroutines();
    for (const auto& part : rgSegments) {
        if (!part) continue;
        part->constraints = RigidbodyConstraints::None;
        part->drag = kKnockedDrag;
    }
    StopAttack();
    if (ragdollMovement) ragdollMovement->SetMovementState(false);
    if (proceduralRagdoll) proceduralRagdoll->balance = false;
    // With 5 hit points, a body hit leaves 1 less, 4, and a head hit of 4 then kills.
    HP = oneShot ? 0.0f : HP - damage;
    // A corpse still goes limp above but cannot die twice, so true is returned only for the hit
    // that kills.
    if (dead) return false;
    SetFace(enemyMaterials.knockFace);
    if (HP <= 0.0f) {
        Taptic::Medium();
        Dead();
        return true;
    }
    Taptic::Light();
    // Must follow StopAllCoroutines above, which would end it.
    WakingUpCoroutine = StartCoroutine(WakeUp(kWakeUpDelay));
    return false;
}

// ---- Death ----

void Enemy::Dead() {
    // Does not call the base version, which would fail the session: an enemy's death is no defeat.
    if (dead) return;
    // Without gravity the corpse floats.
    if (Level::instance && Level::instance->locationType == LocationType::Moon) SetRgGravityState(false);
    dead = true;
    if (ragdollMovement) {
        ragdollMovement->isAttack = false;
        ragdollMovement->SetEnabled(false);
    }
    if (proceduralRagdoll) proceduralRagdoll->SetEnabled(false);
    if (face) {
        SetFace(enemyMaterials.deadFace);
        // Tinted after the dead face is put on, so that the colour lands on that material.
        if (engine::Material* m = face->material()) m->SetColor(kDeadFaceColor);
    }
    // A shocked enemy is turned grey even if a death material is set.
    const bool shocked = condition && condition->typeCondition == TypeCondition::Shocked;
    if (enemyMaterials.onDeadChangeMaterial && !shocked) SetBodyMaterial(enemyMaterials.dead.ptr);
    else TurnBodyGrey();
    LeaveWaypoints();
    if (Level::instance) {
        // Kills count in the default stage only, but the level's data on the enemy is removed in
        // any stage.
        if (DefaultStage()) Level::instance->CountEnemyKill();
        Level::instance->RemoveEnemyData(this);
    }
    // CheckToDestroy can call Dead without TakeDamage, so coroutines may still be running here.
    StopAllCoroutines();
}

// A corpse may vanish too; it has already been counted and has left its waypoints.
void Enemy::InstantDead(float clearDataDelay) {
    // Read before the flag is overwritten; it keeps a corpse from being counted as a second kill.
    const bool wasAlive = !dead;
    dead = true;
    if (ragdollMovement) {
        ragdollMovement->isAttack = false;
        ragdollMovement->SetEnabled(false);
    }
    if (proceduralRagdoll) proceduralRagdoll->SetEnabled(false);
    if (wasAlive && Level::instance && DefaultStage()) Level::instance->CountEnemyKill();
    // The body disappears now, while its waypoints and level data are kept until the delay is
    // over: one second after freezing, none after burning.
    gameObject()->SetActive(false);
    StopAllCoroutines();
    const engine::Handle<Enemy> self(this);
    engine::Tweens::DelayedCall(clearDataDelay, [self, wasAlive] {
        if (!self) return;
        if (wasAlive) self->LeaveWaypoints();
        if (Level::instance) Level::instance->RemoveEnemyData(self.get());
        engine::Destroy(self->gameObject());
    });
}

void Enemy::LeaveWaypoints() {
    // The waypoint is told which enemy leaves by its main collider.
    engine::Collider* col = MainCollider();
    for (const auto& w : waypoints)
        if (w)
            if (auto* waypoint = w->GetComponent<Waypoint>()) waypoint->RemoveFromWaypoint(col);
}

// ---- Getting up ----

engine::Routine Enemy::WakeUp(float time) {
    // With the waits in BalanceRg, getting up takes at least 0.8 + 1.3 + 1.0 + 0.3 + 0.1 = 3.5 s,
    // and longer if the body is still in the air.
    co_await engine::WaitForSeconds(0.8);
    // Checks the ground afresh each time, so the lying time begins only after landing.
    co_await engine::WaitWhile([this] { return !CheckGround(); });
    co_await engine::WaitForSeconds(time);
    // Gives back the standing drag; the rotations stay free until BalanceRg locks them.
    for (const auto& part : rgSegments)
        if (part) part->drag = static_cast<float>(drag);
    if (proceduralRagdoll) proceduralRagdoll->balance = true;
    if (condition) condition->isFly = false;
    SetFace(enemyMaterials.defaultFace);
    co_await engine::WaitForSeconds(1.0);
    co_await BalanceRg();
}

engine::Routine Enemy::BalanceRg() {
    if (dead) co_return;
    co_await engine::WaitForSeconds(0.3);
    for (size_t i = 0; i < rgSegments.size(); ++i) {
        const auto& part = rgSegments[i];
        if (!part) continue;
        // With rotation locked, physics no longer turns the part and the tween alone brings it
        // back to the saved pose.
        part->constraints = RigidbodyConstraints::FreezeRotation;
        if (i < rgRotateValue.size())
            engine::DORotateQuaternion(part->transform(), rgRotateValue[i], 0.3f).SetEase(engine::Ease::Linear);
    }
    co_await engine::WaitForSeconds(0.1);
    if (rg && pelvis) {
        const glm::vec3 p = pelvis->position();
        // Brings the root under the place where the body fell, at the root's own height. Otherwise
        // MovementRg would drag the pelvis back to where the enemy was hit.
        rg->MovePosition({p.x, rg->position().y, p.z});
    }
    // Cleared 0.1 s into the 0.3 s tweens, so the AI takes over again while the limbs are still
    // straightening.
    knockDown = false;
}

// ---- Attack ----

void Enemy::Attack() {
    // The AI calls this on every step within reach, so a running attack must not start again.
    if (isAttacking || knockDown || Cutscene) return;
    isAttacking = true;
    if (ragdollMovement) ragdollMovement->isAttack = true;
    if (pelvis) pelvis->SetVelocity(glm::vec3(0.0f));
    attackCoroutine = StartCoroutine(AttackRoutine());
}

engine::Routine Enemy::AttackRoutine() {
    // The wind-up gives the fighter a chance: any damage to the enemy in this time stops the
    // attack through TakeDamage.
    co_await engine::WaitForSeconds(kAttackTime);
    // A pause may have begun during the wind-up, so it is tested again.
    if (!Cutscene && User::instance && User::instance->fighter) User::instance->fighter->GetKilled();
    // Clears isAttacking, so an enemy still within reach can strike again.
    StopAttack();
}

void Enemy::StopAttack() {
    StopCoroutine(attackCoroutine);
    isAttacking = false;
    if (!ragdollMovement) return;
    ragdollMovement->isAttack = false;
    ragdollMovement->ResetAttackHand();
}

// ---- Movement ----

void Enemy::StartRgSettings() {
    // Missing parts keep the identity rotation, so that indices match the segments.
    rgRotateValue.assign(rgSegments.size(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    for (size_t i = 0; i < rgSegments.size(); ++i) {
        const auto& part = rgSegments[i];
        if (!part) continue;
        part->constraints = RigidbodyConstraints::FreezeRotation;
        part->drag = static_cast<float>(drag);
        // Keeps fast limbs from passing through thin colliders between two steps.
        part->collisionDetectionMode = engine::CollisionDetectionMode::ContinuousDynamic;
        rgRotateValue[i] = part->transform()->rotation();
    }
}

void Enemy::StartSpeedSettings() {
    const Settings* settings = TheSettings();
    if (!settings) return;
    speedRgMove = currentSpeed = settings->speedRgEnemy;
    speedEnemyMove = settings->speedEnemyMove;
}

void Enemy::GetGroundPosition() {
    if (!pelvis) return;
    engine::RaycastHit hit;
    // When no floor is found within 10 m, highMainFloor keeps its earlier value.
    if (engine::Physics::Raycast(pelvis->position(), {0.0f, -1.0f, 0.0f}, hit, kFloorProbe,
                                 engine::LayerMask::GetMask({"Floor"})))
        highMainFloor = hit.point.y;
}

bool Enemy::CheckGround() {
    const Settings* settings = TheSettings();
    // Without a probe object or settings the enemy counts as airborne.
    isGround = checkGround && settings &&
               engine::Physics::Raycast(checkGround->transform()->position(), {0.0f, -1.0f, 0.0f},
                                        settings->rangeCheckGround, settings->groundMask);
    return isGround;
}

float Enemy::DistanceToPlayer() const {
    const Player* player = ThePlayer();
    // With no player the distance is infinite, beyond any attack or chase radius.
    return player ? glm::distance(player->transform()->position(), PelvisPosition()) : INFINITY;
}

void Enemy::CheckToDestroy() {
    const glm::vec3 p = PelvisPosition();
    const Player* player = ThePlayer();
    // Progress runs along +Z: with the player at z = 50, a corpse goes once it is below z = 40. A
    // living enemy left behind stays.
    const bool leftBehind = dead && player && p.z < player->transform()->position().z - kDestroyBehind;
    const bool lost = p.y < kDestroyBelow;
    // One lost alive still holds its waypoint, which would keep the fighter waiting for ever.
    if (lost) Dead();
    if (leftBehind || lost) engine::Destroy(gameObject());
}

void Enemy::Falling() {
    // A knocked-down body falls under its ordinary gravity alone.
    if (!isGround && !knockDown && pelvis) pelvis->AddForce({0.0f, kFallingForce, 0.0f});
}

void Enemy::Gravity() {
    if (!knockDown && !dead && pelvis) pelvis->AddForce({0.0f, kIdleGravity, 0.0f}, engine::ForceMode::VelocityChange);
}

void Enemy::MovementRg() {
    if (!rg || !pelvis) return;
    const glm::vec3 towardsRoot = rg->position() - pelvis->position();
    // With the pelvis right at the root there is no direction, and normalizing a zero vector would
    // give invalid numbers.
    if (glm::dot(towardsRoot, towardsRoot) < 1e-12f) return;
    glm::vec3 pull = glm::normalize(towardsRoot) * speedEnemyMove;
    // Height is dropped after scaling, so a steep offset weakens the pull: a direction of (0.6,
    // 0.8, 0) at strength 100 leaves 60.
    pull.y = 0.0f;
    pelvis->AddForce(pull);
}

void Enemy::LookToTargetRotation(engine::GameObject* target) {
    if (!target || !pelvis) return;
    const glm::vec3 towards = target->transform()->position() - pelvis->position();
    const glm::vec3 flat(towards.x, 0.0f, towards.z);
    // A target straight above or below gives no heading to turn to.
    if (glm::dot(flat, flat) < 1e-8f) return;
    const glm::vec3 d = glm::normalize(towards);
    // Used by Movement on the next step. A height difference slows the walk: a target 3 m ahead
    // and 4 m up leaves a direction of length 0.6.
    moveDirection = glm::vec3(d.x, 0.0f, d.z);
    // Our rigs face +Z with +Y up, so the wanted rotation faces the target upright, carrying the
    // pelvis's own standing offset.
    const glm::quat wanted = engine::Mathf::LookRotation(glm::normalize(flat)) * pelvisFacing_;
    glm::quat velocity(0.0f, 0.0f, 0.0f, 0.0f);
    engine::Transform* pelvisTransform = pelvis->transform();
    pelvisTransform->SetRotation(
        Utilities::QuaternionSmoothDamp(pelvisTransform->rotation(), wanted, velocity, kTurnSmoothTime));
}

void Enemy::StopMove() {
    // With no direction, Movement leaves the root body in place.
    moveDirection = glm::vec3(0.0f);
    if (ragdollMovement) ragdollMovement->SetMovementState(false);
}

void Enemy::CountTimeFalling(float time) {
    if (!isGround) timerTakeDamage += Time::deltaTime;
    else timerTakeDamage = 0.0f;
    if (timerTakeDamage >= time) {
        // This knocks the enemy down, and the AI counts no more air time until it stands again.
        TakeDamage(1.0f, false);
        timerTakeDamage = 0.0f;
    }
}

// ---- Small operations ----

void Enemy::ShakeRagdoll(float damage) {
    // Damage first, so the limbs are already loose when the random pushes arrive.
    TakeDamage(damage, false);
    for (const auto& part : rgSegments)
        if (part)
            part->AddForce({engine::Random::Range(-2.0f, 2.0f), engine::Random::Range(1.0f, 1.5f),
                            engine::Random::Range(-2.0f, 2.0f)},
                           engine::ForceMode::VelocityChange);
}

void Enemy::DropWeapon() {
    if (!weapon) return;
    // Detached with its place in the world kept, so it stays behind when the body is hidden or
    // destroyed.
    weapon->transform()->SetParent(nullptr, true);
    // In the hand the weapon's shape is a trigger, or it would push the forearm's body around.
    std::vector<engine::Collider*> colliders;
    weapon->GetComponentsInChildren(colliders, true);
    for (engine::Collider* c : colliders) c->isTrigger = false;
    // A weapon that already has a body keeps it, so dropping it twice adds nothing.
    if (!weapon->GetComponent<Rigidbody>()) weapon->AddComponent<Rigidbody>();
}

void Enemy::SetLayerRgSegments(int layer) {
    for (const auto& part : rgSegments)
        if (part) part->gameObject()->layer = layer;
}

void Enemy::SetRgGravityState(bool state) {
    for (const auto& part : rgSegments)
        if (part) part->useGravity = state;
}

void Enemy::AddWaypoint(engine::GameObject* waypoint) {
    // Duplicates are ignored, so LeaveWaypoints tells each waypoint once.
    if (std::find(waypoints.begin(), waypoints.end(), waypoint) == waypoints.end()) waypoints.emplace_back(waypoint);
}

// An enemy without a pelvis is measured from its root.
glm::vec3 Enemy::PelvisPosition() const { return pelvis ? pelvis->transform()->position() : transform()->position(); }

engine::Collider* Enemy::MainCollider() const { return GetComponent<engine::Collider>(); }

engine::Material* Enemy::BodyMaterial() const { return mesh ? mesh->sharedMaterial() : nullptr; }

void Enemy::SetBodyMaterial(const std::shared_ptr<engine::Material>& material) {
    // Without a material, such as an unset death material, the body keeps its look.
    if (!material) return;
    for (const auto& renderer : bodyRenderers)
        if (renderer) renderer->SetSharedMaterial(material);
    if (mesh) mesh->SetSharedMaterial(material);
}

void Enemy::TurnBodyGrey() {
    // One grey copy of each material the body wears, shared by this body's renderers.
    std::vector<std::pair<const engine::Material*, std::shared_ptr<engine::Material>>> greys;
    for (const auto& renderer : bodyRenderers) {
        const engine::Material* worn = renderer ? renderer->sharedMaterial() : nullptr;
        if (!worn) continue;
        auto it = std::find_if(greys.begin(), greys.end(), [worn](const auto& g) { return g.first == worn; });
        if (it == greys.end()) {
            // A copy is needed because the worn material may be shared with other enemies, which
            // would turn grey too.
            auto grey = worn->CreateInstance();
            grey->SetFloat("_Grayscale", 3.0f);
            it = greys.insert(greys.end(), {worn, grey});
        }
        renderer->SetSharedMaterial(it->second);
    }
}

void Enemy::SetFace(const engine::Asset<engine::Material>& material) {
    if (face && material) face->SetSharedMaterial(material.ptr);
}

void Enemy::RequestSlowMotion() {
    if (User::instance) User::instance->ChangeTimeScale(0.1f, 0.5f, true, 0.0f);
}

// ---- Data ----

void EnemyMaterials::Fields(engine::FieldVisitor& v) {
    v.Field("defaultFace", defaultFace);
    v.Field("knockFace", knockFace);
    v.Field("deadFace", deadFace);
    v.Field("onDeadChangeMaterial", onDeadChangeMaterial);
    v.Field("dead", dead);
}

// Waypoints are not a field, because AddWaypoint collects them during play.
void Enemy::Fields(engine::FieldVisitor& v) {
    Player::Fields(v);
    v.Field("enemyType", enemyType, EnemyType::classic, EnemyType::big);
    v.Field("mesh", mesh);
    v.Field("bodyRenderers", bodyRenderers);
    v.Field("face", face);
    v.Field("checkGround", checkGround);
    v.Field("skelet", skelet);
    v.Field("pelvis", pelvis);
    v.Field("weapon", weapon);
    v.Field("rgSegments", rgSegments);
    v.Field("enemyMaterials", enemyMaterials);
    v.Field("condition", condition);
    v.Field("proceduralRagdoll", proceduralRagdoll);
    v.Field("ragdollMovement", ragdollMovement);
    v.Field("aiScript", aiScript);
    v.Field("HP", HP);
    v.Field("drag", drag, 0, 1000);
    v.Field("failEnemy", failEnemy);
}
