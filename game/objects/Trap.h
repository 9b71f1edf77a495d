#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <glm/vec3.hpp>

class Enemy;
class TrapActivator;
namespace engine {
class GameObject;
}

// A stage machine that hurts enemies. Its button fires it (ActivateTrap); whatever touches its
// active part is reported by a TrapTrigger (TriggerEffect). A repeatable trap becomes ready again
// when its cycle ends and then tells its button, which is released once all its traps are ready.
class Trap : public engine::Behaviour {
public:
    // Labels a TrapCreator for level building; nothing at run time depends on it.
    enum class TypeTrap : int32_t {
        Spike = 0,
        Pendulum = 1,
        Fan = 2,
        HingedWall = 3,
        Fire = 4,
        FallFloor = 5,
        Press = 6,
        FloorFan = 7,
        GlassTrap = 8,
        Springboard = 9,
    };

    float delayStart = 0.0f;                          // s before the effect starts
    bool onlyOneUse = false;                          // fires once; its button does not wait for it
    engine::Handle<TrapActivator> trapActivator;      // the button that fired it last
    bool isReady = true;                              // ready to be fired

    void Start() override;

    virtual void GetSettings() {}
    virtual void ActivateTrap() { isReady = false; }
    // `target` touched the trap's active part.
    virtual void TriggerEffect(engine::GameObject* target) = 0;

    void Fields(engine::FieldVisitor& v) override;

protected:
    // The enemy among the parents of what touched the trap, or null.
    static Enemy* Victim(engine::GameObject* target);
    // The trap strikes `victim`: logged once an enemy, so a run's log shows what each trap caught.
    void Caught(Enemy& victim);
    // An impulse on the enemy's pelvis, N·s.
    static void Push(Enemy& enemy, const glm::vec3& impulse);
    // The end of a cycle: ready again unless `stayUsed`, and the button is told in any case.
    void EndCycle(bool stayUsed = false);

private:
    std::vector<engine::Handle<Enemy>> caught_;
};
