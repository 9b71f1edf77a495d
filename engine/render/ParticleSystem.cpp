/*
 * Spawns particles over time and in bursts, moves them, and works out the current size, colour and
 * world position of one. Simulate is the step function: it waits out the start delay, advances the
 * emission clock through the duration, then ages and moves the particles. New ones pass through
 * Emit to EmitOne, which asks SamplePoint for a start point and direction in the system's own
 * space. Two flags steer this: emitting_ lets Simulate spawn, while playing_ can outlast it until
 * the last particle has died.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderServer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <limits>

namespace engine {

namespace {

constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f}; // m/s²
// Every particle is simulated and drawn each frame; a system past this costs more than it shows.
constexpr int kMaxParticles = 10000;

// Each system draws from its own sequence, so particles never disturb the game's random numbers.
uint64_t NextSeed() {
    // The step is odd, so seeds repeat only after 2^64 calls and none before that is zero, a state
    // Random01 could not leave.
    static std::atomic<uint64_t> next{0x9e3779b97f4a7c15ull};
    return next.fetch_add(0x9e3779b97f4a7c15ull);
}

} // namespace

void ParticleBurst::Fields(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("count", count, 0, kMaxParticles);
    v.Field("cycleCount", cycleCount, 0, kMaxParticles);
    v.Field("repeatInterval", repeatInterval);
}

void ParticleShape::Fields(FieldVisitor& v) {
    v.Field("shapeType", shapeType, ParticleSystemShapeType::Sphere, ParticleSystemShapeType::MeshRenderer);
    v.Field("radius", radius);
    v.Field("angle", angle);
    v.Field("boxSize", boxSize);
    v.Field("mesh", mesh);
    v.Field("meshRenderer", meshRenderer);
}

ParticleSystem::ParticleSystem() : random_(NextSeed()) {}

ParticleSystem::~ParticleSystem() { RenderServer::Forget(this); }

void ParticleSystem::OnEnable() {
    RenderServer::Add(this);
    // Starts this system alone. If it was still emitting when disabled, Play returns early and the
    // clock goes on from where it stood.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { RenderServer::Forget(this); }

// A clone starts empty and stopped, with its own seed so it doesn't mirror the original.
void ParticleSystem::OnCloned(const Component&) {
    particles_.clear();
    playing_ = emitting_ = false;
    random_ = NextSeed();
}

template <class F> void ParticleSystem::ForEachInTree(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    std::vector<ParticleSystem*> systems;
    gameObject()->GetComponentsInChildren(systems, true);
    for (ParticleSystem* s : systems) f(*s);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachInTree(withChildren, [](ParticleSystem& s) {
        // A system that is already emitting keeps its clock. One that was stopped but still has
        // live particles starts over and keeps those particles.
        if (s.playing_ && s.emitting_) return;
        s.playing_ = s.emitting_ = true;
        s.time_ = 0.0f;
        s.emitDebt_ = 0.0f;
        s.delayLeft_ = std::max(s.startDelay, 0.0f);
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEachInTree(withChildren, [behavior](ParticleSystem& s) {
        s.emitting_ = false;
        // With particles left and no clearing, playing_ stays set, and Simulate resets it once
        // they are gone.
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear || s.particles_.empty()) {
            s.particles_.clear();
            s.playing_ = false;
        }
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachInTree(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    // Caps the count at the free room. A result of zero or less emits nothing.
    count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    for (int i = 0; i < count; ++i) EmitOne();
}

// Emits before moving, so particles born in this call also age and move by the full dt.
void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) return;
    if (playing_ && emitting_) {
        float step = dt;
        if (delayLeft_ > 0.0f) {
            // The delay uses up just its part of the step: with 0.05 s left and a dt of 0.2,
            // emission runs for 0.15 s.
            const float waited = std::min(delayLeft_, step);
            delayLeft_ -= waited;
            step -= waited;
        }
        // The floor keeps a duration of 0 from making cycles of no length.
        const float cycle = std::max(duration, 1e-3f);
        // One pass runs to the end of the step or of the cycle, whichever is first. With a
        // duration of 1, a clock at 0.9 and a step of 0.3, a looping system covers 0.9 to 1.0 and
        // then 0 to 0.2.
        while (step > 0.0f && emitting_) {
            const float until = std::min(time_ + step, cycle);
            const float span = until - time_;
            emitDebt_ += std::max(rateOverTime, 0.0f) * span;
            // The fraction carries over, so slow rates work at any frame rate. A rate of 10 over
            // 0.25 s makes 2.5: two are emitted and 0.5 waits.
            const int due = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(due);
            // The debt is already paid, so particles that don't fit under maxParticles are
            // dropped, not queued.
            Emit(due);
            RunBursts(time_, until);
            time_ = until;
            step -= span;
            if (time_ >= cycle) {
                if (looping) time_ = 0.0f;
                else emitting_ = false;
            }
            // When the rest of the step is too small to change time_, the span is 0 and the loop
            // would not end.
            if (span <= 0.0f) break;
        }
    }
    // Local particles store velocity in the system's own axes, so gravity is turned into those
    // axes first.
    const glm::vec3 gravity = simulationSpace == ParticleSystemSimulationSpace::Local
                                  ? transform()->InverseTransformDirection(kGravity)
                                  : kGravity;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and `i` stays, so the moved one is handled next.
            // This avoids shifting the list but doesn't keep its order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position, so this step's gravity already counts in the move.
        p.velocity += gravity * (gravityModifier * dt);
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::RunBursts(float from, float to) {
    // A burst fires when its time falls in [from, to), the first step of a cycle included.
    for (const ParticleBurst& b : bursts) {
        const float interval = std::max(b.repeatInterval, 1e-3f);
        // A cycleCount of 0 repeats until the end of the cycle.
        const int cycles = b.cycleCount > 0 ? b.cycleCount : std::numeric_limits<int>::max();
        for (int k = 0; k < cycles; ++k) {
            // Times are worked out afresh on each call, so bursts keep no state. With time 0 and
            // interval 0.5, a step from 0.9 to 1.1 fires k = 2 at 1.0. The half-open range makes a
            // burst on the border of two steps fire once, and one set exactly at the duration not
            // at all.
            const float at = b.time + static_cast<float>(k) * interval;
            if (at >= to) break;
            if (at >= from) Emit(b.count);
        }
    }
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    glm::vec3 position, direction;
    SamplePoint(position, direction);
    Particle p;
    // Kept above zero because CurrentSize and CurrentColor divide by the lifetime.
    p.lifetime = std::max(Pick(startLifetime), 1e-3f);
    p.startSize = Pick(startSize);
    p.rotation = Pick(startRotation);
    // One random number blends all channels, so the result lies on the line between the two
    // colours.
    p.startColor = randomStartColor ? Color::LerpUnclamped(startColor, startColor2, Random01()) : startColor;
    const float speed = Pick(startSpeed);
    // World particles pass through the transform once, at birth, and stay behind when the system
    // moves. Local ones follow it, as WorldPosition applies the transform on every call.
    if (simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform()->TransformPoint(position);
        p.velocity = transform()->TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    particles_.push_back(p);
}

// Gives a point in local space and a direction of length 1, which EmitOne scales by the speed.
// Mesh shapes that can't be sampled break out of the switch and use the cone.
void ParticleSystem::SamplePoint(glm::vec3& position, glm::vec3& direction) {
    const float r = std::max(shape.radius, 0.0f);
    // A point inside the unit disc / sphere by rejection, from this system's own sequence.
    auto inside = [this](int dims) {
        for (;;) {
            glm::vec3 p(Random01() * 2 - 1, Random01() * 2 - 1, dims == 3 ? Random01() * 2 - 1 : 0.0f);
            const float d = glm::dot(p, p);
            // Points next to the centre are refused because the sphere case normalises them. About
            // 52% of tries succeed for the sphere and 79% for the disc.
            if (d <= 1.0f && d > 1e-8f) return p;
        }
    };
    switch (shape.shapeType) {
    case ParticleSystemShapeType::Sphere: {
        const glm::vec3 p = inside(3);
        position = p * r;
        direction = glm::normalize(p);
        return;
    }
    case ParticleSystemShapeType::Box:
        // Centred on the origin: a box size of 4 gives -2 to 2.
        position = (glm::vec3(Random01(), Random01(), Random01()) - 0.5f) * shape.boxSize;
        direction = {0.0f, 0.0f, 1.0f};
        return;
    case ParticleSystemShapeType::Mesh:
        if (shape.mesh && SampleMesh(*shape.mesh, position, direction)) return;
        break;
    case ParticleSystemShapeType::MeshRenderer:
        if (MeshRenderer* renderer = shape.meshRenderer.get(); renderer && renderer->mesh &&
                                                              SampleMesh(*renderer->mesh, position, direction)) {
            const Transform* from = renderer->transform();
            // The sample is in the other renderer's space, so it goes out to world space and back
            // into this system's.
            position = transform()->InverseTransformPoint(from->TransformPoint(position));
            direction = glm::normalize(transform()->InverseTransformDirection(from->TransformDirection(direction)));
            return;
        }
        break;
    case ParticleSystemShapeType::Cone: break;
    }
    const glm::vec3 disc = inside(2); // the cone, also for a mesh shape without a mesh
    const float spread = glm::radians(std::clamp(shape.angle, 0.0f, 90.0f));
    position = disc * r;
    // The lean grows with the distance from the axis: with an angle of 30, a point on the rim
    // leans 30 degrees and one half way out about 16.
    direction = glm::normalize(glm::vec3(disc.x * std::sin(spread), disc.y * std::sin(spread), std::cos(spread)));
}

// Picks a point spread evenly over the area of submesh 0. Returns false, with both outputs
// untouched, when there is no triangle or no area.
bool ParticleSystem::SampleMesh(const Mesh& mesh, glm::vec3& position, glm::vec3& direction) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& tris = mesh.triangles(0);
    if (tris.size() < 3) return false;
    // The table of areas is kept until another mesh or a new version of this one comes in, so
    // emitting many particles doesn't measure the mesh again.
    if (areasSerial_ != mesh.serial() || areasVersion_ != mesh.version()) {
        triangleAreas_.clear();
        float total = 0.0f;
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            total += 0.5f * glm::length(glm::cross(v[tris[t + 1]] - v[tris[t]], v[tris[t + 2]] - v[tris[t]]));
            // Stores the running sum: areas 1 and 3 become 1 and 4.
            triangleAreas_.push_back(total);
        }
        areasSerial_ = mesh.serial();
        areasVersion_ = mesh.version();
    }
    if (triangleAreas_.empty() || triangleAreas_.back() <= 0.0f) return false;
    const float pick = Random01() * triangleAreas_.back();
    // Finds the first sum not below the pick. With sums 1 and 4, a pick of 0.5 takes the first
    // triangle and 2.5 the second, which gets three quarters of the picks. Times 3 turns the
    // triangle number into an index offset.
    const size_t t = std::min(static_cast<size_t>(std::lower_bound(triangleAreas_.begin(), triangleAreas_.end(), pick) -
                                                  triangleAreas_.begin()),
                              triangleAreas_.size() - 1) * 3;
    float a = Random01(), b = Random01();
    // Beyond 1 the point lies in the other half of the parallelogram. Mirroring brings it back and
    // keeps the spread even: 0.8 and 0.7 become 0.2 and 0.3.
    if (a + b > 1.0f) {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    const uint32_t i0 = tris[t], i1 = tris[t + 1], i2 = tris[t + 2];
    position = v[i0] + (v[i1] - v[i0]) * a + (v[i2] - v[i0]) * b;
    const glm::vec3 faceNormal = glm::cross(v[i1] - v[i0], v[i2] - v[i0]);
    // Blends the corner normals with the same weights as the position, or takes the face normal
    // when there isn't one normal per vertex.
    const glm::vec3 normal = n.size() == v.size() ? n[i0] * (1 - a - b) + n[i1] * a + n[i2] * b : faceNormal;
    direction = glm::length(normal) > 1e-8f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
    return true;
}

float ParticleSystem::Random01() {
    // xorshift64*: small, fast and good enough for effects.
    random_ ^= random_ >> 12;
    random_ ^= random_ << 25;
    random_ ^= random_ >> 27;
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and always
    // below 1.
    return static_cast<float>((random_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1 << 24);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    // A size is one number, so an uneven scale counts with its largest axis.
    const float scale = std::max({transform()->lossyScale().x, transform()->lossyScale().y, transform()->lossyScale().z});
    const float over = sizeOverLifetimeEnabled ? sizeOverLifetime.Evaluate(p.age / p.lifetime) : 1.0f;
    return p.startSize * over * scale;
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!colorOverLifetimeEnabled) return p.startColor;
    // Simulate removes a particle once its age reaches its lifetime, so the ratio stays below 1
    // for those it keeps.
    const Color c = colorOverLifetime.Evaluate(p.age / p.lifetime);
    return {p.startColor.r * c.r, p.startColor.g * c.g, p.startColor.b * c.b, p.startColor.a * c.a};
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSystemSimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

// Lists settings; live state such as the particles, clock and seed is left out.
void ParticleSystem::Fields(FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("looping", looping);
    v.Field("playOnAwake", playOnAwake);
    v.Field("startDelay", startDelay);
    v.Field("startLifetime", startLifetime);
    v.Field("startSpeed", startSpeed);
    v.Field("startSize", startSize);
    v.Field("startRotation", startRotation);
    v.Field("startColor", startColor);
    v.Field("randomStartColor", randomStartColor);
    v.Field("startColor2", startColor2);
    v.Field("gravityModifier", gravityModifier);
    v.Field("simulationSpace", simulationSpace, ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World);
    v.Field("maxParticles", maxParticles, 0, kMaxParticles);
    v.Field("rateOverTime", rateOverTime, 0.0f, 1e5f);
    v.Field("bursts", bursts);
    v.Field("shape", shape);
    v.Field("sizeOverLifetimeEnabled", sizeOverLifetimeEnabled);
    v.Field("sizeOverLifetime", sizeOverLifetime);
    v.Field("colorOverLifetimeEnabled", colorOverLifetimeEnabled);
    v.Field("colorOverLifetime", colorOverLifetime);
    v.Field("material", material);
}

STEELWIND_COMPONENT(ParticleSystem);

} // namespace engine
