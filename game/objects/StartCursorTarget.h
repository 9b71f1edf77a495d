#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

// The tap hint over the first target of a stage. This is the part the fighter reads (the marker
// whose parent is the first target); the marker's animation and hiding build on it.
class StartCursorTarget : public engine::Behaviour {
public:
    static inline engine::Handle<StartCursorTarget> instance;   // the stage's hint
    bool notInstance = false;                                   // does not become instance
    engine::Handle<engine::GameObject> targetToHead;            // the marker; its parent is the target

    void Awake() override;
    void Fields(engine::FieldVisitor& v) override;
};
