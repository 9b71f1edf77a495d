/*
 * Turns a camera's transform and lens settings into view and projection matrices, and converts
 * points between world, viewport and screen space. The conversions meet in viewport space:
 * WorldToViewportPoint applies both matrices and ViewportPointToRay inverts them, while the screen
 * versions only scale by the frame size. Nothing is cached, so each call reads the current
 * transform and frame size. A camera registers with RenderServer in OnEnable and leaves in
 * OnDisable or on destruction, and main searches the server's list.
 */
#include "engine/render/Camera.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderServer.h"

#include <algorithm>
#include <atomic>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
// The count starts at 1, so 0, the default view in DrawList2D::Command, is not the first camera's
// id. The atomic keeps ids distinct when cameras are made on several threads.
uint32_t NextId() {
    static std::atomic<uint32_t> next{1};
    return next++;
}
} // namespace

Camera::Camera() : id_(NextId()) {}

// Covers a camera destroyed without OnDisable, whose pointer would otherwise stay with the server.
Camera::~Camera() { RenderServer::Forget(this); }

void Camera::OnEnable() { RenderServer::Add(this); }

void Camera::OnDisable() { RenderServer::Forget(this); }

Camera* Camera::main() {
    for (Camera* c : RenderServer::cameras())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

int Camera::pixelWidth() const { return RenderServer::frameSize().x; }

int Camera::pixelHeight() const { return RenderServer::frameSize().y; }

float Camera::aspect() const {
    const glm::ivec2 size = RenderServer::frameSize();
    return size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    const glm::vec3 eye = t->position();
    return glm::lookAtLH(eye, eye + t->forward(), t->up());
}

glm::mat4 Camera::projectionMatrix() const {
    // A near plane of 0 would break the perspective matrix, and far is kept beyond near: with near
    // 0.3 and far 0.1, f becomes 0.301. The _NO matrices map depth to -1..1, the range
    // ViewportPointToRay relies on.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), aspect(), n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    // In perspective w is the view depth, so it nears 0 level with the camera. Behind the camera
    // it is negative and x and y come out mirrored; the negative z in the result tells such points
    // apart.
    const float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // The point at view depth z on the line through the viewport point.
    const Ray ray = ViewportPointToRay(viewport);
    const glm::vec3 forward = transform()->forward();
    const glm::vec3 eye = transform()->position();
    // The ray starts on the near plane, so only the remaining depth counts: for z 10 and near 0.3,
    // 9.7 is divided by the forward part of the direction.
    const float along = glm::dot(ray.direction, forward);
    const float startDepth = glm::dot(ray.origin - eye, forward);
    return ray.GetPoint(along > 1e-7f ? (viewport.z - startDepth) / along : 0.0f);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    const glm::vec2 size = glm::max(glm::vec2(RenderServer::frameSize()), glm::vec2(1.0f));
    return {screen.x / size.x, screen.y / size.y, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    const glm::vec2 size(RenderServer::frameSize());
    return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    const glm::mat4 inverse = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    const glm::vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    const glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
    return Ray(from, to - from);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Fields(FieldVisitor& v) {
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
    v.Field("depth", depth);
    v.Field("cullingMask", cullingMask);
    v.Field("clearFlags", clearFlags, CameraClearFlags::Skybox, CameraClearFlags::Nothing);
    v.Field("backgroundColor", backgroundColor);
    v.Field("orthographic", orthographic);
    v.Field("orthographicSize", orthographicSize);
    v.Field("renderInOverlay", renderInOverlay);
}

STEELWIND_COMPONENT(Camera);

} // namespace engine
