#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

enum class TransportType : int32_t { Helycopter = 0, SpaceShip = 1, Ship = 2 };

// The transport that carries the saved hostages away at the end of an ordinary stage. This is the
// part the level reads (its body and point parents); the take-off builds on it.
class Helycopter : public engine::Behaviour {
public:
    static inline engine::Handle<Helycopter> instance;   // the stage's transport

    TransportType transportType = TransportType::Helycopter;
    engine::Handle<engine::GameObject> body;             // the transport's body
    engine::Handle<engine::GameObject> parentTpPoints;   // children: where saved hostages appear
    engine::Handle<engine::GameObject> parentHsPoints;   // children: where they run to, then jump to

    void Awake() override { instance = this; }
    void Fields(engine::FieldVisitor& v) override;
};
