#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class MeshRenderer;

enum class ParticleSystemSimulationSpace : uint8_t {
    Local = 0, // particles move with the system's transform
    World = 1, // particles stay where they were emitted
};

enum class ParticleSystemShapeType : uint8_t {
    Sphere = 0,       // from inside a sphere, outwards
    Cone = 1,         // from a disc in the local x-y plane, along +z, spreading by the cone angle
    Box = 2,          // from inside a box, along +z
    Mesh = 3,         // from the surface of a mesh asset placed at the system, along its normals
    MeshRenderer = 4, // from the surface of a renderer's mesh where that renderer is
};

enum class ParticleSystemStopBehavior : uint8_t {
    StopEmittingAndClear = 0, // particles vanish at once
    StopEmitting = 1,         // living particles finish their lives
};

// A number of particles emitted at a time of each cycle of the system.
struct ParticleBurst {
    float time = 0.0f;            // s after the cycle starts
    int count = 30;               // particles per burst
    int cycleCount = 1;           // bursts per cycle; 0 repeats for the whole cycle
    float repeatInterval = 0.01f; // s between repeated bursts

    void Fields(FieldVisitor& v);
};

// Where particles are born and which way they start moving.
struct ParticleShape {
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1.0f;           // sphere radius or cone base radius, m
    float angle = 25.0f;           // cone spread from +z, degrees
    glm::vec3 boxSize{1.0f};       // box size, m
    Asset<Mesh> mesh;              // ParticleSystemShapeType::Mesh
    Handle<MeshRenderer> meshRenderer; // ParticleSystemShapeType::MeshRenderer

    void Fields(FieldVisitor& v);
};

struct Particle {
    glm::vec3 position{0.0f}; // in the simulation space, m
    glm::vec3 velocity{0.0f}; // in the simulation space, m/s
    float age = 0.0f;         // s
    float lifetime = 1.0f;    // s
    float startSize = 1.0f;   // m
    float rotation = 0.0f;    // about the view axis, degrees
    Color startColor = Color::White();
};

// Emits, moves and ages particles, drawn as camera-facing quads (one draw for all particles that
// share a material). Ranges are [min, max] pairs picked uniformly per particle. Simulated by the
// render server each frame in game time.
class ParticleSystem final : public Component {
public:
    // Main.
    float duration = 5.0f;                // length of one cycle, s
    bool looping = true;                  // cycles repeat
    bool playOnAwake = true;              // plays whenever the object becomes active
    float startDelay = 0.0f;              // s before the first cycle
    glm::vec2 startLifetime{5.0f, 5.0f};  // s
    glm::vec2 startSpeed{5.0f, 5.0f};     // m/s
    glm::vec2 startSize{1.0f, 1.0f};      // m
    glm::vec2 startRotation{0.0f, 0.0f};  // degrees
    Color startColor = Color::White();
    bool randomStartColor = false;        // start colours blend randomly between startColor and startColor2
    Color startColor2 = Color::White();
    float gravityModifier = 0.0f;         // share of gravity (9.81 m/s² down) applied
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    int maxParticles = 1000;
    // Emission.
    float rateOverTime = 10.0f;           // particles per s while emitting
    std::vector<ParticleBurst> bursts;
    ParticleShape shape;
    // Over lifetime (0 at birth, 1 at death).
    bool sizeOverLifetimeEnabled = false;
    AnimationCurve sizeOverLifetime;      // multiplies the start size
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;           // multiplies the start colour
    // Drawing.
    Asset<Material> material;             // none: soft alpha-blended dots

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits particles at once, playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Time into the current cycle, s.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation; the render server calls it once a frame.
    void Simulate(float deltaTime);
    // Size and colour of a particle now, after the over-lifetime changes.
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;
    // World position of a particle.
    glm::vec3 WorldPosition(const Particle& p) const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCloned(const Component& original) override;
    ParticleSystem();
    ~ParticleSystem() override;

private:
    template <class F> void ForEachInTree(bool withChildren, F f);
    void EmitOne();
    void RunBursts(float from, float to);
    // A point on the shape and the direction leaving it, in the system's local space.
    void SamplePoint(glm::vec3& position, glm::vec3& direction);
    bool SampleMesh(const Mesh& mesh, glm::vec3& position, glm::vec3& direction);
    float Random01();
    float Pick(glm::vec2 range) { return range.x + (range.y - range.x) * Random01(); }

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float delayLeft_ = 0.0f;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f; // particles owed by the rate, fractional
    uint64_t random_ = 0;
    std::vector<float> triangleAreas_; // cumulative, of the last sampled mesh
    uint64_t areasSerial_ = 0, areasVersion_ = 0;
};

} // namespace engine
