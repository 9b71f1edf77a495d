#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Ray.h"
#include "engine/render/ViewPass.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A view of the world drawn into the frame, looking along its transform's +Z. Cameras draw by
// ascending depth; a camera that clears only depth draws over the ones before it (a UI camera
// showing 3D previews on the "UI" layer over the world). Screen points are in pixels from the
// bottom-left corner of the frame, y up; their z is the distance in front of the camera, m.
// Viewport points run 0..1 across the frame.
class Camera final : public Component {
public:
    float fieldOfView = 60.0f;   // vertical, degrees
    float nearClipPlane = 0.3f;  // m
    float farClipPlane = 1000.0f; // m
    float depth = 0.0f;          // drawing order: lower first
    int cullingMask = -1;        // layers drawn, bit n for layer n; −1 every layer
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f}; // the SolidColor clear colour
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height when orthographic, m
    // Drawn where the 2D overlay asks for it (DrawList2D::AddView(id())) instead of with the
    // world cameras.
    bool renderInOverlay = false;

    // The first enabled camera tagged "MainCamera"; null when there is none.
    static Camera* main();

    // Size of the frame this camera draws into, px.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // A ray from the near plane through the screen point (its z is ignored).
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    // Names this camera in DrawList2D::AddView; unique in the process.
    uint32_t id() const { return id_; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    Camera();
    ~Camera() override;

private:
    uint32_t id_ = 0;
};

} // namespace engine
