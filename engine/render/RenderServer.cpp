/*
 * Keeps the registered components in one process-wide Server and builds each camera's draw data
 * from those lists. Render first advances particles and trails, then has BuildView fill the pass
 * and hands it to the device, camera by camera. BuildView sets the camera and environment fields
 * before it runs the Add functions, which read them to cull, measure distances and choose shadow
 * casters. Those functions append to the pass's arrays, which batches address by offset, and a
 * last sort orders transparent meshes, particles and trails together. The scratch lists are shared
 * as well, so only one view can be built at a time.
 */
#include "engine/render/RenderServer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>

namespace engine {

namespace {

// One submesh of a renderer seen by a camera, before batching.
struct MeshItem {
    // Sorting by these values puts both caster groups side by side, so one shadow batch can run
    // across visible and hidden copies of a mesh. The opaque draws skip group 1 and start a new
    // batch at group 2.
    enum Group : uint8_t { VisibleCaster = 0, HiddenCaster = 1, Visible = 2 };
    Group group;
    const Mesh* mesh;
    int submesh;
    const Material* material;
    uint32_t instance; // into the scratch instances

    // Meshes and materials compare by address, which is enough to make equal ones neighbours;
    // their order among each other carries no meaning.
    auto Key() const { return std::tie(group, mesh, submesh, material); }
};

// One particle, sorted before its quad is built. The index points into the system's particles, so
// it holds only until that system is simulated again.
struct ParticleRef {
    const Material* material;
    float depth; // along the camera's forward, m
    const ParticleSystem* system;
    uint32_t index;
};

// The component lists hold plain pointers and own nothing, so a component has to leave them before
// it dies. They keep the order of registration.
struct Server {
    std::unique_ptr<RenderDevice> device;
    // Zero until Install adds the frame hook. It stays set through Shutdown, so a later Install
    // adds no second hook.
    int hook = 0;
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<TrailRenderer*> trails;
    std::vector<SkinnedMeshRenderer*> skins;
    DrawList2D overlay;
    // Reused every frame.
    ViewPass pass;
    std::vector<Camera*> order;
    std::vector<DrawInstance> instances;
    std::vector<MeshItem> items;
    std::vector<ParticleRef> particles;
    // Drawn when content names no material.
    Material defaultLit{"Default-Lit"};
    Material defaultParticles{"Default-Particle", ShaderKind::Particles};
    Material defaultTrail{"Default-Trail", ShaderKind::Particles};

    Server() {
        // AddParticles and AddTrails queue their batches as transparent draws, so the fallback
        // materials are set to blend too.
        defaultParticles.renderMode = BlendMode::Transparent;
        defaultTrail.renderMode = BlendMode::Transparent;
    }
};

// Never destroyed: components may leave it during static destruction.
Server& server() {
    // Built on first use, so a component can register even during static initialisation.
    static auto* s = new Server();
    return *s;
}

// The search makes a repeated Add harmless; a component listed twice would be simulated or drawn
// twice a frame.
template <class T> void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Does nothing when the item is not listed, so a component may be forgotten more than once.
template <class T> void Remove(std::vector<T*>& list, T* item) { std::erase(list, item); }

bool OnLayer(const Component& c, uint32_t mask) {
    const int layer = c.gameObject()->layer;
    // The range check comes first because shifting by a negative count or by 32 and more is
    // undefined. Layer 5 tests bit 0x20; a layer outside 0 to 31 is seen by no camera.
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

// The six planes of a view, pointing inwards.
struct Frustum {
    std::array<glm::vec4, 6> planes;

    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        // A point is inside when x, y and z lie between −w and w in clip space, and each bound
        // becomes one plane: x ≥ −w gives row3 + row0, x ≤ w gives row3 − row0. glm indexes by
        // column first, hence the swapped indices above.
        planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
        // With unit normals the plane equation yields a distance in world units, which Sees
        // compares with a radius. The floor avoids a division by zero.
        for (auto& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
    }

    // Rejects a sphere only when it lies wholly behind one plane. Near a corner of the view an
    // outside sphere may still pass, which costs a draw but loses nothing visible.
    bool Sees(const glm::vec3& centre, float radius) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

ViewEnvironment Environment(const Server& s) {
    ViewEnvironment env;
    env.fog = RenderSettings::fog;
    env.fogColor = RenderSettings::fogColor;
    env.fogDensity = RenderSettings::fogDensity;
    env.ambientLight = RenderSettings::ambientLight;
    env.skyTop = RenderSettings::skyTopColor;
    env.skyHorizon = RenderSettings::skyHorizonColor;
    env.skyBottom = RenderSettings::skyBottomColor;
    env.skyExponent = RenderSettings::skyExponent;
    // Borrowed from the settings, so the pass must not outlive the skybox material.
    env.skybox = RenderSettings::skybox.get();
    env.shadowDistance = RenderSettings::shadowDistance;
    // Only the first active light in registration order counts; later ones are ignored.
    for (const Light* light : s.lights) {
        if (!light->isActiveAndEnabled()) continue;
        env.hasLight = true;
        env.lightDirection = light->transform()->forward();
        const float i = std::max(light->intensity, 0.0f);
        env.lightColor = Color(light->color.r * i, light->color.g * i, light->color.b * i);
        // Zero strength also keeps AddMeshRenderers from collecting shadow casters.
        env.shadowStrength = light->shadows ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0.0f;
        break;
    }
    return env;
}

// Culls each renderer once as a whole mesh, then files its submeshes as transparent, opaque or
// shadow draws.
void AddMeshRenderers(Server& s, ViewPass& pass, const Frustum& frustum, uint32_t mask) {
    // Casters are gathered in a sphere that reaches from the camera to shadowDistance along its
    // view. At 40 m the radius is 20 m and the centre lies 20 m ahead, so an object of radius 2 m
    // counts when its centre is less than 22 m from that point.
    const float shadowRadius = std::max(pass.environment.shadowDistance * 0.5f, 0.5f);
    const glm::vec3 shadowFocus = pass.cameraPosition + pass.cameraForward * shadowRadius;
    // Without a device casters are still collected, so BuildView can be called on its own.
    const bool shadows = pass.environment.shadowStrength > 0.0f && (!s.device || s.device->drawsShadows());
    s.instances.clear();
    s.items.clear();
    for (const MeshRenderer* r : s.renderers) {
        if (!r->mesh || !r->isActiveAndEnabled() || !OnLayer(*r, mask)) continue;
        const Mesh& mesh = *r->mesh;
        const glm::mat4& model = r->transform()->localToWorldMatrix();
        const Bounds& b = mesh.bounds();
        const glm::vec3 centre(model * glm::vec4(b.center, 1.0f));
        // The lengths of the first three columns are the scales along the axes. Half extents of
        // (1, 2, 2) at scale 2 become (2, 4, 4) and give a radius of 6, enough to enclose the box
        // at any rotation.
        const float radius = glm::length(glm::vec3(glm::length(glm::vec3(model[0])) * b.extents.x,
                                                   glm::length(glm::vec3(model[1])) * b.extents.y,
                                                   glm::length(glm::vec3(model[2])) * b.extents.z));
        const bool visible = frustum.Sees(centre, radius);
        const bool caster = shadows && r->castShadows && glm::distance(centre, shadowFocus) < shadowRadius + radius;
        // A mesh outside the view stays if its shadow may fall into it.
        if (!visible && !caster) continue;
        const auto instance = static_cast<uint32_t>(s.instances.size());
        // The inverse transpose keeps normals perpendicular to the surface when the scale differs
        // between axes.
        s.instances.push_back({model, glm::inverseTranspose(glm::mat3(model))});
        for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
            const Material* m = r->MaterialFor(sub);
            if (!m) m = &s.defaultLit;
            // Transparent submeshes cast no shadow and are not merged, because each needs its own
            // place in the far-to-near order. Their instances go straight into the pass, ahead of
            // the opaque ones.
            if (m->transparent()) {
                if (!visible) continue;
                pass.transparentOrder.push_back({glm::distance(centre, pass.cameraPosition), false,
                                                 static_cast<uint32_t>(pass.transparentBatches.size())});
                pass.transparentBatches.push_back({&mesh, sub, m, static_cast<uint32_t>(pass.instances.size()), 1});
                pass.instances.push_back(s.instances[instance]);
                continue;
            }
            const auto group = visible ? (caster ? MeshItem::VisibleCaster : MeshItem::Visible) : MeshItem::HiddenCaster;
            s.items.push_back({group, &mesh, sub, m, instance});
        }
    }
    // A batch is a start and a count, so its instances must be contiguous. Say two visible
    // casters, one hidden caster and one visible non-caster share a mesh and material and take
    // slots 0 to 3: the opaque batches cover 0–1 and 3, the single shadow batch 0–2.
    std::sort(s.items.begin(), s.items.end(), [](const MeshItem& a, const MeshItem& b) { return a.Key() < b.Key(); });
    for (size_t i = 0; i < s.items.size(); ++i) {
        const MeshItem& item = s.items[i];
        const auto at = static_cast<uint32_t>(pass.instances.size());
        pass.instances.push_back(s.instances[item.instance]);
        if (item.group != MeshItem::HiddenCaster) {
            // The key includes the group, so an opaque batch cannot run across the hidden casters
            // in between.
            const bool extend = i > 0 && s.items[i - 1].Key() == item.Key();
            if (extend) ++pass.opaqueBatches.back().instanceCount;
            else pass.opaqueBatches.push_back({item.mesh, item.submesh, item.material, at, 1});
        }
        if (item.group != MeshItem::Visible) {
            const MeshItem* prev = i > 0 ? &s.items[i - 1] : nullptr;
            // Material is left out here, so neighbours that differ only in material share one
            // shadow batch, which carries the first one's material.
            const bool extend = prev && prev->group != MeshItem::Visible && prev->mesh == item.mesh && prev->submesh == item.submesh;
            if (extend) ++pass.shadowBatches.back().instanceCount;
            else pass.shadowBatches.push_back({item.mesh, item.submesh, item.material, at, 1});
        }
    }
}

// The corners must run around the quad, as it is split along the diagonal from corner 0 to corner
// 2. With 8 vertices already present the indices are 8, 9, 10 and 8, 10, 11.
void AddQuad(ViewPass& pass, const glm::vec3 corners[4], const glm::vec2 uvs[4], uint32_t color) {
    const auto base = static_cast<uint32_t>(pass.dynamicVertices.size());
    for (int k = 0; k < 4; ++k) pass.dynamicVertices.push_back({corners[k], uvs[k], color});
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) pass.dynamicIndices.push_back(base + k);
}

// Gathers the particles of all systems before building quads, so systems that share a material
// also share a batch.
void AddParticles(Server& s, ViewPass& pass, uint32_t mask, const glm::vec3& right, const glm::vec3& up) {
    s.particles.clear();
    for (const ParticleSystem* ps : s.particleSystems) {
        if (ps->particles().empty() || !ps->isActiveAndEnabled() || !OnLayer(*ps, mask)) continue;
        const Material* m = ps->material ? ps->material.get() : &s.defaultParticles;
        for (size_t i = 0; i < ps->particles().size(); ++i) {
            const float depth = glm::dot(ps->WorldPosition(ps->particles()[i]) - pass.cameraPosition, pass.cameraForward);
            s.particles.push_back({m, depth, ps, static_cast<uint32_t>(i)});
        }
    }
    // Material comes first to keep each batch whole; within it far particles precede near ones, as
    // blending needs.
    std::sort(s.particles.begin(), s.particles.end(), [](const ParticleRef& a, const ParticleRef& b) {
        return a.material != b.material ? a.material < b.material : a.depth > b.depth;
    });
    static constexpr glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < s.particles.size(); ++i) {
        const ParticleRef& ref = s.particles[i];
        if (i == 0 || s.particles[i - 1].material != ref.material) {
            // The first particle of a batch is its farthest, and its depth places the whole batch
            // among the transparent draws.
            pass.transparentOrder.push_back({ref.depth, true, static_cast<uint32_t>(pass.dynamicBatches.size())});
            pass.dynamicBatches.push_back({ref.material, static_cast<uint32_t>(pass.dynamicIndices.size()), 0,
                                           ref.material->mainTexture() ? DefaultTexture::White : DefaultTexture::SoftDot});
        }
        const Particle& p = ref.system->particles()[ref.index];
        const float half = ref.system->CurrentSize(p) * 0.5f;
        const float angle = glm::radians(p.rotation);
        // Turns the camera's right and up axes within the screen plane. At 90 degrees r points
        // along up and u along minus right, so the quad still faces the camera.
        const glm::vec3 r = (right * std::cos(angle) + up * std::sin(angle)) * half;
        const glm::vec3 u = (up * std::cos(angle) - right * std::sin(angle)) * half;
        const glm::vec3 c = ref.system->WorldPosition(p);
        const glm::vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
        AddQuad(pass, corners, uvs, DynamicVertex::Pack(ref.system->CurrentColor(p)));
        pass.dynamicBatches.back().indexCount += 6;
    }
}

// Builds each trail as a ribbon with two vertices per point, ending at the object's current
// position while it emits.
void AddTrails(Server& s, ViewPass& pass, uint32_t mask) {
    const double now = Time::time;
    for (const TrailRenderer* trail : s.trails) {
        const auto& points = trail->points();
        if (points.empty() || !trail->isActiveAndEnabled() || !OnLayer(*trail, mask)) continue;
        const glm::vec3 head = trail->transform()->position();
        // The live end is left out when it all but coincides with the last stored point, which
        // would add a segment without direction.
        const bool withHead = trail->emitting && glm::distance(head, points.back().position) > 1e-4f;
        const size_t count = points.size() + (withHead ? 1 : 0);
        if (count < 2) continue;
        const float life = std::max(trail->time, 1e-4f);
        auto pointAt = [&](size_t i) { return i < points.size() ? points[i].position : head; };
        auto ageAt = [&](size_t i) {
            // Age runs from 0 at birth to 1 at the end of the trail's time. The subtraction
            // happens in double, before narrowing, so small ages stay exact late in a long
            // session.
            return i < points.size() ? std::clamp(static_cast<float>(now - points[i].birth) / life, 0.0f, 1.0f) : 0.0f;
        };
        const Material* m = trail->material ? trail->material.get() : &s.defaultTrail;
        pass.transparentOrder.push_back({glm::distance(head, pass.cameraPosition), true,
                                         static_cast<uint32_t>(pass.dynamicBatches.size())});
        pass.dynamicBatches.push_back({m, static_cast<uint32_t>(pass.dynamicIndices.size()), 0, DefaultTexture::White});
        const auto base = static_cast<uint32_t>(pass.dynamicVertices.size());
        for (size_t i = 0; i < count; ++i) {
            const glm::vec3 p = pointAt(i);
            // The direction spans both neighbours and is clamped at the ends: with 4 points, point
            // 0 uses 0 to 1, point 1 uses 0 to 2 and point 3 uses 2 to 3.
            const glm::vec3 along = pointAt(std::min(i + 1, count - 1)) - pointAt(i > 0 ? i - 1 : 0);
            glm::vec3 side = glm::cross(along, pass.cameraPosition - p);
            const float length = glm::length(side);
            // The cross product vanishes where the trail heads straight at the camera; the ribbon
            // then has no width there instead of dividing by zero.
            side = length > 1e-8f ? side / length : glm::vec3(0);
            const float t = ageAt(i);
            const glm::vec3 offset = side * (trail->WidthAt(t) * 0.5f);
            const uint32_t color = DynamicVertex::Pack(trail->ColorAt(t));
            const float u = static_cast<float>(i) / static_cast<float>(count - 1);
            pass.dynamicVertices.push_back({p - offset, {u, 0.0f}, color});
            pass.dynamicVertices.push_back({p + offset, {u, 1.0f}, color});
        }
        // Point i owns vertices 2i and 2i + 1, so 3 points make 6 vertices and 12 indices, the
        // second segment using 2, 3, 5 and 2, 5, 4.
        for (uint32_t i = 0; i + 1 < count; ++i)
            for (uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u}) pass.dynamicIndices.push_back(base + i * 2 + k);
        pass.dynamicBatches.back().indexCount = static_cast<uint32_t>((count - 1) * 6);
    }
}

// Needs a device. The pass is refilled for the next camera, so DrawView must be done with it on
// return.
void DrawCamera(Server& s, const Camera& camera) {
    RenderServer::BuildView(camera, s.pass);
    s.device->DrawView(s.pass);
}

} // namespace

void RenderServer::Install(std::unique_ptr<RenderDevice> device) {
    Server& s = server();
    s.device = std::move(device);
    if (!s.hook) s.hook = Engine::AddHook(FramePhase::Render, &RenderServer::Render, kRenderHookOrder);
}

// The hook and the component lists stay, so later frames still advance particles and trails but
// draw nothing.
void RenderServer::Shutdown() { server().device.reset(); }

RenderDevice* RenderServer::device() { return server().device.get(); }

glm::ivec2 RenderServer::frameSize() {
    const Server& s = server();
    return s.device ? s.device->frameSize() : glm::ivec2(540, 960);
}

DrawList2D& RenderServer::overlay() { return server().overlay; }

const std::vector<Camera*>& RenderServer::cameras() { return server().cameras; }

void RenderServer::BuildView(const Camera& camera, ViewPass& pass) {
    Server& s = server();
    pass.Clear();
    const glm::ivec2 size = frameSize();
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    pass.cameraPosition = camera.transform()->position();
    pass.cameraForward = camera.transform()->forward();
    pass.viewport = {0, 0, size.x, size.y};
    pass.clearFlags = camera.clearFlags;
    pass.backgroundColor = camera.backgroundColor;
    pass.environment = Environment(s);
    const auto mask = static_cast<uint32_t>(camera.cullingMask);
    // Projection times view yields planes in world space, where the renderers' bounding spheres
    // are tested.
    AddMeshRenderers(s, pass, Frustum(pass.projection * pass.view), mask);
    AddParticles(s, pass, mask, camera.transform()->right(), camera.transform()->up());
    AddTrails(s, pass, mask);
    // A full key keeps equal distances in a fixed order; std::sort needs no memory of its own.
    std::sort(pass.transparentOrder.begin(), pass.transparentOrder.end(), [](const TransparentDraw& a, const TransparentDraw& b) {
        // Distances are swapped to sort in descending order. On a tie meshes come before dynamic
        // geometry, then the lower index wins; the index refers to dynamicBatches or
        // transparentBatches depending on the flag.
        return std::tie(b.distance, a.dynamic, a.index) < std::tie(a.distance, b.dynamic, b.index);
    });
}

void RenderServer::Render() {
    Server& s = server();
    // Runs once per frame rather than per camera, and before the early return, so effects progress
    // the same with nothing drawn.
    for (ParticleSystem* ps : s.particleSystems)
        if (ps->isActiveAndEnabled()) ps->Simulate(Time::deltaTime);
    for (TrailRenderer* trail : s.trails)
        if (trail->isActiveAndEnabled()) trail->Advance(Time::time);
    if (!s.device || !buildViews) {
        // The overlay is filled anew each frame and would otherwise keep growing.
        s.overlay.Clear();
        return;
    }
    for (SkinnedMeshRenderer* skin : s.skins)
        if (skin->isActiveAndEnabled()) skin->Skin();
    s.device->BeginFrame();
    s.order.clear();
    for (Camera* c : s.cameras)
        if (c->isActiveAndEnabled() && !c->renderInOverlay) s.order.push_back(c);
    // The id settles equal depths, so such cameras keep their order whatever order they registered
    // in.
    std::sort(s.order.begin(), s.order.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->id() < b->id();
    });
    for (const Camera* c : s.order) DrawCamera(s, *c);

    const auto& commands = s.overlay.commands();
    size_t run = 0; // first triangle command not yet drawn
    // Runs one step past the end to flush the last run. For triangle, triangle, view, triangle it
    // draws commands 0–1, then the view's camera, then command 3.
    for (size_t i = 0; i <= commands.size(); ++i) {
        const bool view = i < commands.size() && commands[i].kind == DrawList2D::Command::Kind::View;
        if (i < commands.size() && !view) continue;
        if (i > run) s.device->DrawOverlay(s.overlay, run, i - run);
        run = i + 1;
        if (!view) continue;
        // Looking the camera up by id means a view whose camera has gone or is disabled draws
        // nothing.
        for (const Camera* c : s.cameras)
            if (c->id() == commands[i].view && c->isActiveAndEnabled()) DrawCamera(s, *c);
    }
    s.device->EndFrame();
    s.overlay.Clear();
}

bool RenderServer::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
    Server& s = server();
    Image image;
    if (!s.device || !s.device->ReadPixels(image)) {
        if (error) *error = file.string() + ": no frame was drawn (headless rendering draws nothing)";
        return false;
    }
    return image.SavePng(file, error);
}

void RenderServer::Add(Camera* c) { AddOnce(server().cameras, c); }
void RenderServer::Add(MeshRenderer* r) { AddOnce(server().renderers, r); }
void RenderServer::Add(Light* l) { AddOnce(server().lights, l); }
void RenderServer::Add(ParticleSystem* p) { AddOnce(server().particleSystems, p); }
void RenderServer::Add(TrailRenderer* t) { AddOnce(server().trails, t); }
void RenderServer::Add(SkinnedMeshRenderer* skin) { AddOnce(server().skins, skin); }
void RenderServer::Forget(Camera* c) { Remove(server().cameras, c); }
void RenderServer::Forget(MeshRenderer* r) { Remove(server().renderers, r); }
void RenderServer::Forget(Light* l) { Remove(server().lights, l); }
void RenderServer::Forget(ParticleSystem* p) { Remove(server().particleSystems, p); }
void RenderServer::Forget(TrailRenderer* t) { Remove(server().trails, t); }
void RenderServer::Forget(SkinnedMeshRenderer* skin) { Remove(server().skins, skin); }

} // namespace engine
