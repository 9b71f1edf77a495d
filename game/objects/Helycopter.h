#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

enum class TransportType : int32_t { Helycopter = 0, SpaceShip = 1, Ship = 2 };

// The transport that carries the saved hostages away at the end of an ordinary stage: the level
// reads its point parents, the hostages jump aboard, and the last one sends it off.
class Helycopter : public engine::Behaviour {
public:
    static inline engine::Handle<Helycopter> instance;   // the stage's transport

    TransportType transportType = TransportType::Helycopter;
    engine::Handle<engine::GameObject> body;             // the transport's body
    engine::Handle<engine::GameObject> parentTpPoints;   // children: where saved hostages appear
    engine::Handle<engine::GameObject> parentHsPoints;   // children: where they run to, then jump to
    std::vector<engine::Handle<engine::GameObject>> lastPoints;   // a ship's landing points on deck, in order
    int numLastPoint = 0;                                // the next landing point to use

    static constexpr float riseHeight = 25.0f;           // m the helicopter climbs when it leaves

    void Awake() override { instance = this; }
    // Leaves with the hostages aboard; its own delays let the last jump finish first.
    void RunHelicopter();
    void Fields(engine::FieldVisitor& v) override;
};
