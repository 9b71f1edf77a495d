#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

struct Collision;
class Collider;

// A scripted component: updated every frame and every physics step while active and enabled, and
// the owner of routines, which stop when its object is deactivated or destroyed.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Runs the routine at once up to its first wait; it then resumes from the engine's loop.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine& coroutine);
    void StopAllCoroutines();

    bool started() const { return started_; }

private:
    friend class Scene;
    friend class Component;
    bool started_ = false;
    bool queuedForStart_ = false;
    size_t sceneSlot_ = SIZE_MAX; // index in the scene's list of behaviours
};

} // namespace engine
