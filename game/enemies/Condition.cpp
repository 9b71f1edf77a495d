/*
 * Plays out what a booster hit does to an enemy over time. Each entry point checks that the enemy
 * is there, and all but the blast refuse to restart a condition already running; then coroutines,
 * tweens and delayed calls carry the effect on to damage or removal. Since the enemy can be
 * destroyed during any wait, these steps hold handles and test them again before use.
 * typeCondition is the shared state, and Enemy reads it when it chooses the look of a corpse.
 */
#include "game/enemies/Condition.h"

#include <algorithm>
#include <utility>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/physics/ForceMode.h"
#include "engine/tween/Tweens.h"
#include "game/character/Fighter.h"
#include "game/character/Follow.h"
#include "game/enemies/AI.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ProceduralRagdoll.h"
#include "game/enemies/RagdollMovement.h"
#include "game/level/Level.h"
#include "game/services/AudioHandler.h"
#include "game/session/User.h"

STEELWIND_COMPONENT(Condition);

using engine::Material;

namespace {

constexpr float kShakeDelay = 0.15f;        // s of unscaled time from the T-pose to the trembling
constexpr float kTremble = 3.0f;            // degrees
constexpr float kTrembleSwing = 0.1f;       // s per swing
constexpr float kFrostBurstLift = 0.6f;     // m above the pelvis
constexpr float kIceBlastLift = 1.0f;       // m
constexpr float kIceUpwards = 0.5f;
constexpr float kIceLife = 1.0f;            // s of the first piece, each later one 0.1 s more
constexpr float kFrostBurstLife = 3.0f;     // s
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

bool OnTheMoon() { return Level::instance && Level::instance->locationType == LocationType::Moon; }

void ShakeCamera(float strength, float time) {
    if (Follow* camera = Fighter::GameCamera()) camera->Shake(strength, time, 10, 0.0f);
}

std::shared_ptr<Material> BoosterMaterial(const char* name) {
    return engine::Assets::Load<Material>(std::string("Boosters/") + name);
}

// Puts a copy of `effect` on every renderer, one copy per material worn, each keeping the look
// ("_MainTex" and "_Color") of the material it replaces. Returns the copies.
std::vector<std::shared_ptr<Material>> WearEffect(const std::vector<engine::MeshRenderer*>& renderers,
                                                  const Material& effect) {
    // Keyed by the material worn, so renderers that shared a material go on sharing its copy:
    // three renderers wearing A, A and B need two copies.
    std::vector<std::pair<const Material*, std::shared_ptr<Material>>> copies;
    for (engine::MeshRenderer* renderer : renderers) {
        const Material* worn = renderer ? renderer->sharedMaterial() : nullptr;
        if (!worn) continue;
        auto it = std::find_if(copies.begin(), copies.end(), [worn](const auto& c) { return c.first == worn; });
        if (it == copies.end()) {
            auto copy = effect.CreateInstance();
            copy->SetMainTexture(worn->mainTexture());
            copy->SetColor(worn->color());
            it = copies.insert(copies.end(), {worn, std::move(copy)});
        }
        renderer->SetSharedMaterial(it->second);
    }
    std::vector<std::shared_ptr<Material>> result;
    for (auto& [worn, copy] : copies) result.push_back(std::move(copy));
    return result;
}

std::vector<engine::MeshRenderer*> BodyOf(const Enemy& enemy) {
    std::vector<engine::MeshRenderer*> renderers;
    for (const auto& renderer : enemy.bodyRenderers)
        if (renderer) renderers.push_back(renderer.get());
    // Enemies without a list of body renderers fall back to their single main mesh.
    if (renderers.empty() && enemy.mesh) renderers.push_back(enemy.mesh.get());
    return renderers;
}

// Animates a float of every material to `to` over `time` s of game time.
engine::Tween AnimateFloat(std::vector<std::shared_ptr<Material>> materials, const char* property, float to,
                           float time) {
    // Read before the list is moved into the lambda below. The first material stands for all,
    // since they are copies of one effect.
    const float from = materials.empty() ? 0.0f : materials.front()->GetFloat(property);
    // The lambda owns the materials for as long as the tween lives. It keeps only the pointer to
    // the property name, so callers must pass a string that outlives the tween, such as a literal.
    return engine::Tweens::Float(from, to, time, [materials = std::move(materials), property](float value) {
        for (const auto& m : materials) m->SetFloat(property, value);
    });
}

} // namespace

void Condition::Start() {
    // Without settings the force and radius stay zero.
    if (!User::instance || !User::instance->settings) return;
    dynamiteForce = User::instance->settings->dynamiteForce;
    dynamiteRadius = User::instance->settings->dynamiteRadius;
}

// ---- Freeze ----

void Condition::Freeze(Enemy* enemy) {
    // Only a second freeze is refused; a different running condition does not block this one.
    if (!enemy || typeCondition == TypeCondition::Freeze) return;
    StartCoroutine(FreezeCoroutine(enemy));
}

engine::Routine Condition::FreezeCoroutine(engine::Handle<Enemy> enemy) {
    typeCondition = TypeCondition::Freeze;
    AudioHandler::PlayClip("freeze_froze");
    SetFrozenMaterial(*enemy);
    enemy->currentSpeed = 0.0f;
    enemy->Cutscene = true;
    // Adds the frame's share of 0.7 s each time, about 0.024 at 60 frames per second, so the body
    // slows to a stop over some 42 frames. Slow motion stretches this.
    for (float frozenAmount = 0.0f; frozenAmount < 1.0f; frozenAmount += engine::Time::deltaTime / freezeTime) {
        if (enemy->ragdollMovement) enemy->ragdollMovement->simulationSpeed = 1.0f - frozenAmount;
        co_await engine::NextFrame();
        if (!enemy) co_return;
    }
    ShakeCamera(0.1f, 0.2f);
    if (enemy->pelvis)
        FrozenExplosion(enemy->pelvis->transform()->position(), enemy->pelvis->transform()->rotation());
    // The weapon has to leave the hand before InstantDead deactivates the enemy's object, or it
    // would vanish with the body.
    enemy->DropWeapon();
    AudioHandler::PlayClip("freeze_death");
    typeCondition = TypeCondition::None;
    // Hides the enemy at once, in the same frame as the ice pieces appear, and destroys it a
    // second later.
    enemy->InstantDead(1.0f);
}

void Condition::SetFrozenMaterial(Enemy& enemy) {
    auto frozen = BoosterMaterial("Frozen");
    if (!frozen) return;
    // The tween is longer than the freeze: from a start of 0 it has reached about 0.7 when the
    // body shatters at 0.7 s.
    AnimateFloat(WearEffect(BodyOf(enemy), *frozen), "_DissolveAmount", 2.0f, frostTime)
        .SetEase(engine::Ease::Linear)
        .SetLink(*gameObject());
}

void Condition::FrozenExplosion(glm::vec3 explosionCenter, glm::quat originalObjectRotation) {
    if (frozenPartsPrefab && frozenPartsPrefab->root()) {
        engine::GameObject* pieces = engine::Instantiate(frozenPartsPrefab->root(), explosionCenter, originalObjectRotation);
        std::vector<engine::Rigidbody*> bodies;
        pieces->GetComponentsInChildren(bodies);
        // On the moon the pieces drift instead of dropping.
        if (OnTheMoon()) SetRgGravity(bodies, false);
        for (size_t i = 0; i < bodies.size(); ++i) {
            // The blast centre lies 1 m above the spot where the pieces appear. As a velocity
            // change, the push does not depend on their masses.
            bodies[i]->AddExplosionForce(iceForce, explosionCenter + glm::vec3(0.0f, kIceBlastLift, 0.0f), iceRadius,
                                         kIceUpwards, engine::ForceMode::VelocityChange);
            engine::Destroy(bodies[i]->gameObject(), kIceLife + 0.1f * static_cast<float>(i));
        }
        // The parent outlives its pieces: five of them go after 1.0 to 1.4 s and the parent after
        // 1.5 s.
        engine::Destroy(pieces, kIceLife + 0.1f * static_cast<float>(bodies.size()));
    }
    const Settings* settings = User::instance ? User::instance->settings.get() : nullptr;
    if (settings && settings->BoosterFrostExplosion && settings->BoosterFrostExplosion->root())
        engine::Destroy(engine::Instantiate(settings->BoosterFrostExplosion->root(),
                                            explosionCenter + glm::vec3(0.0f, kFrostBurstLift, 0.0f), kIdentity),
                        kFrostBurstLife);
}

void Condition::SetRgGravity(const std::vector<engine::Rigidbody*>& rigidbodys, bool state) {
    for (engine::Rigidbody* body : rigidbodys)
        if (body) body->useGravity = state;
}

// ---- Shock ----

void Condition::Shocked(Enemy* enemy) {
    if (!enemy || typeCondition == TypeCondition::Shocked || enemy->dead) return;
    // Stays set through the death at the end of the shock, because Enemy::Dead checks it and then
    // skips the death material.
    typeCondition = TypeCondition::Shocked;
    enemy->Cutscene = true;
    ShockedCoroutine(enemy);
}

void Condition::ShockedCoroutine(engine::Handle<Enemy> enemy) {
    enemy->currentSpeed = 0.0f;
    RagdollMovement* motion = enemy->ragdollMovement.get();
    if (motion) motion->simulationSpeed = 0.0f;
    // The AI neither walks nor chases with a static enemy.
    if (enemy->aiScript) enemy->aiScript->isStatic = true;
    if (enemy->face) enemy->face->gameObject()->SetActive(false);
    flashCor = StartCoroutine(FlashShock(enemy));
    if (motion) motion->SetTPose(kShakeDelay);
    engine::Tweens::DelayedCall(kShakeDelay, [enemy] {
        if (enemy && enemy->ragdollMovement) enemy->ragdollMovement->ShakeParts(kTrembleSwing, kTremble);
    }).SetLink(*gameObject());
    AudioHandler::PlayClip("lightning_death");
    const engine::Handle<Condition> self(this);
    // Timed from the start of the shock in game time, so the trembling has about 0.65 s at normal
    // speed.
    engine::Tweens::DelayedCall(shockTime, [self, enemy] {
        if (!self || !enemy) return;
        // The flash has to stop before the skeleton is hidden, or its next turn would show it
        // again.
        self->StopAllCoroutines();
        if (enemy->skelet) enemy->skelet->SetActive(false);
        if (enemy->face) enemy->face->gameObject()->SetActive(true);
        if (RagdollMovement* motion = enemy->ragdollMovement.get()) {
            motion->ResetPose();
            motion->TweensKill();
        }
        // An enemy with 8 hit points drops to zero and dies here. The call also frees the body's
        // rotation, so the push below can topple it.
        enemy->TakeDamage(shockDamage, false);
        const auto& parts = enemy->proceduralRagdoll ? enemy->proceduralRagdoll->partsForBalance : std::vector<BodyPart>{};
        if (parts.size() > 1 && parts[1].rg && enemy->pelvis)
            parts[1].rg->AddForce(-enemy->pelvis->transform()->forward() * shockThrow, engine::ForceMode::Impulse);
    }, false).SetLink(*gameObject());
}

engine::Routine Condition::FlashShock(engine::Handle<Enemy> enemy) {
    auto shocked = BoosterMaterial("Shocked");
    // One plain instance goes on the whole body, so unlike WearEffect this does not keep the
    // textures and colours worn before.
    if (shocked) enemy->SetBodyMaterial(shocked->CreateInstance());
    // Has no end of its own while the enemy exists; the last step of the shock stops it. One round
    // takes 0.2 s, which gives about four flashes in 0.8 s.
    while (enemy) {
        if (enemy->skelet) enemy->skelet->SetActive(true);
        co_await engine::WaitForSeconds(flashSpeed);
        if (!enemy) co_return;
        if (enemy->skelet) enemy->skelet->SetActive(false);
        co_await engine::WaitForSeconds(flashSpeed);
    }
}

// ---- Disintegration ----

void Condition::Thanos(Enemy* enemy) {
    if (!enemy || typeCondition == TypeCondition::Thanos) return;
    typeCondition = TypeCondition::Thanos;
    SetThanosMaterial(*enemy);
    enemy->currentSpeed = 0.0f;
    enemy->Cutscene = true;
}

void Condition::SetThanosMaterial(Enemy& enemy) {
    auto thanos = BoosterMaterial("Thanos");
    // Done first, so the weapon is left behind on both paths below and does not burn with the
    // body.
    enemy.DropWeapon();
    const engine::Handle<Enemy> self(&enemy);
    const engine::Handle<Condition> condition(this);
    // Shared by the tween's end and the path without a material, so the enemy is removed either
    // way.
    auto finish = [self, condition] {
        if (condition) condition->typeCondition = TypeCondition::None;
        if (self) self->InstantDead(0.0f);
    };
    if (!thanos) {
        finish();
        return;
    }
    std::vector<engine::MeshRenderer*> renderers = BodyOf(enemy);
    // The face burns along with the body, whereas the frost leaves it out.
    if (enemy.face) renderers.push_back(enemy.face.get());
    // The sine easing starts slowly: from 0, the amount is only about 0.59 of 2 at half time.
    AnimateFloat(WearEffect(renderers, *thanos), "_Amount", 2.0f, thanosTime)
        .SetEase(engine::Ease::InSine)
        .SetLink(*gameObject())
        .OnComplete(finish);
}

// ---- Dynamite ----

void Condition::Dynamite(Enemy* enemy, engine::GameObject* shell) {
    if (!enemy) return;
    // The centre is passed as a position, so the routine does not depend on the shell still
    // existing.
    StartCoroutine(DynamiteCoroutine(enemy, shell ? shell->transform()->position() : enemy->PelvisPosition()));
}

engine::Routine Condition::DynamiteCoroutine(engine::Handle<Enemy> enemy, glm::vec3 center) {
    // Damage comes before the blast because it lifts the rotation locks and lowers the drag,
    // letting the force tumble the limbs.
    enemy->TakeDamage(dynamiteDamage, false);
    for (const auto& part : enemy->rgSegments)
        if (part)
            part->AddExplosionForce(dynamiteForce, center, dynamiteRadius, 0.5f, engine::ForceMode::VelocityChange);
    // Only at normal speed, so a blast during slow motion does not ask for it again.
    if (engine::Time::timeScale == 1.0f && User::instance) User::instance->ChangeTimeScale(0.1f, 0.5f, true, 0.0f);
    co_await engine::NextFrame();
    typeCondition = TypeCondition::None;
}

// The dynamite values are not fields, since Start takes them from the session settings.
void Condition::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("burningFX", burningFX);
    v.Field("frozenPartsPrefab", frozenPartsPrefab);
}
