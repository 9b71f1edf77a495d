#pragma once
#include <string>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/IDamageable.h"

// A breakable prop: a crate, a glass pane or a glass floor. A hit (a glass pane's last one) hides
// the intact prop and bursts its broken version into pieces; a glass floor also drops the beam it
// rests on, so that what stands on it falls. Props left behind the player or fallen away vanish.
class Interactable : public engine::Behaviour, public IDamageable {
public:
    engine::Handle<engine::GameObject> box;               // the intact prop
    std::string audioClipKey;                             // the break sound, e.g. "hit_glass"
    bool isRandomClip = false;                            // the key gets 1 or 2 at random
    engine::Handle<engine::BoxCollider> boxCollider;      // the intact prop's collider
    engine::Handle<engine::GameObject> destroyedBox;      // the broken version, hidden until the break
    std::vector<engine::Handle<engine::Rigidbody>> destroyedBoxPart;   // its pieces
    bool isUseAnimation = false;                          // the prop pulses in colour
    bool isGlass = false;                                 // knives stick in it; it takes glassHP hits
    int glassHP = 1;                                      // hits a glass pane takes
    std::vector<engine::Handle<engine::MeshRenderer>> animationItems;   // parts whose colour pulses
    bool isGlassFloor = false;                            // rests on supportRg
    engine::Handle<engine::Rigidbody> supportRg;          // the beam under a glass floor
    engine::Color endAnimationColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color startAnimationColor{1.0f, 1.0f, 1.0f, 1.0f};

    static constexpr float behindPlayer = 15.0f;   // m behind the player at which the prop goes
    static constexpr float lowestHeight = -30.0f;  // m, below which it goes
    static constexpr float pieceLife = 15.0f;      // s a broken piece stays
    static constexpr float beamLife = 7.0f;        // s the fallen beam stays

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // IDamageable.
    void TakeHit(engine::Transform* targetHit, Shell* shell) override;
    void TakeHitBuster(engine::Transform* targetHit, engine::GameObject* shellObj, IShell* shell) override;

    // Bursts the prop; true when it broke now (a prop breaks once).
    bool BreakObject(bool playSound);
    void BreakSupportBalk();
    void StopAllColorAnimation();
    void StopColorAnimation(engine::MeshRenderer* mesh);
    void CheckDestroy();
    bool broken() const { return broken_; }

    void Fields(engine::FieldVisitor& v) override;

private:
    // One glass hit; the pane breaks at the last.
    void LoseGlassHP();
    void PlayBreakSound() const;
    void BurstPieces();

    bool broken_ = false;
};
