#pragma once
#include <memory>
#include <vector>
#include <glm/vec3.hpp>
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/IDamageable.h"

class Level;

enum class TypeHostage : int32_t { Male = 0, Female = 1 };

// A character to save among the enemies. It is saved by itself once no living enemy stands within
// its radius while the game runs; the player's knife kills it, which loses the stage unless the
// player revives. At the finish of an ordinary stage the saved ones run to the transport and jump
// aboard. Alive, its ragdoll is kinematic and follows the animation; dead, it falls limp.
class Hostage : public engine::Behaviour, public IDamageable {
public:
    // Template.
    TypeHostage typeHostage = TypeHostage::Male;        // picks the male or female replacement
    bool backPelvisPosition = false;                    // a revive puts the pelvis back where it started
    engine::Handle<engine::GameObject> pelvis;          // the pelvis bone of the ragdoll
    engine::Handle<engine::GameObject> reward;          // sign grown over a saved hostage
    engine::Handle<engine::GameObject> help;            // sign shown until it is saved
    engine::Handle<engine::Animator> anim;              // triggers "_saved", "_run", "_jump"
    engine::Asset<engine::Material> faceSave;           // the face once saved
    engine::Handle<engine::MeshRenderer> face;          // none: the ragdoll skin's face
    engine::Handle<engine::MeshRenderer> mesh;          // none: the ragdoll skin's body
    std::vector<engine::Handle<engine::Rigidbody>> rgSegments;   // kinematic while alive
    float radius = 0.0f;                                // m, no living enemy within it saves the hostage

    // State.
    std::vector<engine::Collider*> nearbyEnemies;       // living enemies' detection colliders, latest check
    engine::Handle<Level> level;                        // whose hostageChekPoints and hostages it uses
    bool isSaved = false;
    bool isDead = false;

    static constexpr int enemyDetectionLayer = 26;
    static constexpr float saveFaceDelay = 0.3f;     // s of game time from saving to the happy face
    static constexpr float reviveOfferDelay = 0.8f;  // s of real time from the death to the revive offer
    static constexpr float aliveGrayscale = 1.0f;    // "_Grayscale" of the body material
    static constexpr float deadGrayscale = 3.0f;

    void Awake() override;
    void Update() override;
    // The signs turn to the camera, so that they read from wherever the hostage faces.
    void LateUpdate() override;

    // IDamageable: a knife kills it; a booster projectile never harms it and brings a dead one back.
    void TakeHit(engine::Transform* targetHit, Shell* shell) override;
    void TakeHitBuster(engine::Transform* targetHit, engine::GameObject* shellObj, IShell* shell) override;

    // Back to life after the fighter's revive; nothing for a living hostage.
    virtual void Revive();
    // Appears at hostage point `numberPoint` and runs to the transport.
    virtual void Run(int numberPoint);
    // Jumps aboard the transport at the end of the run.
    void Jump();

    void CheckEnemy();
    void CheckSaved();
    // The ragdoll goes limp: the animation stops and every segment is simulated.
    void UnFreezeRg();

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine Save(float delay);
    void Restore(bool movePelvis);
    void SetGrayscale(float value);
    void ScaleSign(engine::GameObject* sign, float scale, float duration);
    void KillSignTweens();
    void PushPart(engine::Transform* targetHit, const Shell& shell);
    void SpawnHitEffect(const glm::vec3& position);
    void ScheduleReviveOffer();
    void SetKinematic(bool kinematic);
    // Check point `index` of the level, or null.
    engine::GameObject* CheckPoint(size_t index) const;

    glm::vec3 pelvisStartPosition{0.0f};
    glm::vec3 pelvisStartRotation{0.0f};   // local Euler angles, degrees
    std::vector<std::shared_ptr<engine::Material>> bodyMaterials_;   // this hostage's own copies
};
