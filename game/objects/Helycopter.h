#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

enum class TransportType : int32_t { Helycopter = 0, SpaceShip = 1, Ship = 2 };

// The transport that carries the saved hostages away at the end of an ordinary stage: the level
// reads its point parents, the hostages jump aboard, and the last one sends it off. A helicopter
// turns its rotors, a space ship hovers with a shake and closes its door before the flames light,
// a ship waits at the quay with landing points on its deck and sails off with the hostages.
class Helycopter : public engine::Behaviour {
public:
    static inline engine::Handle<Helycopter> instance;   // the stage's transport

    TransportType transportType = TransportType::Helycopter;
    engine::Handle<engine::GameObject> body;             // the transport's body (a ship's deck carries the hostages)
    std::vector<engine::Handle<engine::GameObject>> vanesUp;   // the two main rotor blades (helicopter)
    engine::Handle<engine::GameObject> vaneBack;         // the tail rotor (helicopter)
    engine::Handle<engine::GameObject> parentTpPoints;   // children: where saved hostages appear
    engine::Handle<engine::GameObject> parentHsPoints;   // children: where they run to, then jump to
    std::vector<engine::Handle<engine::GameObject>> lastPoints;   // a ship's landing points on deck, in order
    int numLastPoint = 0;                                // the next landing point to use
    engine::Handle<engine::GameObject> door;             // the space ship's door
    std::vector<engine::Handle<engine::ParticleSystem>> fireFXs;   // the space ship's thruster flames

    static constexpr float riseHeight = 25.0f;           // m the helicopter and the space ship climb
    static constexpr float riseDelay = 1.1f;             // s before they climb
    static constexpr float riseTime = 2.0f;              // s of the climb
    static constexpr float rotorTurnTime = 0.85f;        // s for one turn of a main rotor blade
    static constexpr float tailRotorTurnTime = 0.1f;     // s for one turn of the tail rotor
    static constexpr float shipDelay = 0.7f;             // s of real time before the ship and the door move
    static constexpr glm::vec3 shipDestination{-40.0f, 2.5f, 12.0f};   // m, the ship body's local goal
    static constexpr glm::vec3 shipHeading{0.0f, 160.0f, 0.0f};        // degrees, its local goal rotation
    static constexpr float shipSpeed = 9.0f;             // m/s, and degrees per s of its turn
    static constexpr float flameRate = 40.0f;            // particles per s of a lit thruster

    void Awake() override { instance = this; }
    void Start() override;
    // Leaves with the hostages aboard; its own delays let the last jump finish first.
    void RunHelicopter();
    void Fields(engine::FieldVisitor& v) override;

private:
    void SpinRotors();
    void HoverShake();
    void RiseAway();
    void CloseDoorAndLaunch();
    void SailAway();
};
