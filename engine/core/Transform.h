#pragma once
#include <string_view>
#include <vector>
#include <glm/mat4x4.hpp>
#include "engine/core/Component.h"

namespace engine {

enum class Space : uint8_t { World = 0, Self = 1 };

// Position, rotation and scale of a game object, relative to its parent. Left-handed, +Y up,
// +Z forward; Euler angles in degrees applied about Z, then X, then Y. World values are cached and
// recomputed only after a change above or at this transform.
class Transform final : public Component {
public:
    ~Transform() override;

    // Local placement, relative to the parent.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    glm::vec3 localEulerAngles() const;            // degrees, each in [0, 360)
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World placement.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    glm::vec3 eulerAngles() const;                  // degrees, each in [0, 360)
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;   // world +Z of this transform
    glm::vec3 right() const;     // world +X
    glm::vec3 up() const;        // world +Y
    void SetForward(const glm::vec3& direction);

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;   // rotation only
    glm::vec3 TransformVector(const glm::vec3& v) const;      // rotation and scale
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& offset, Space relativeTo = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    // Turns +Z towards the point, keeping +Y as close to worldUp as it can.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world placement is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const { return children_[index]; }
    const std::vector<Transform*>& children() const { return children_; }
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Finds a descendant by a path of names ("Arm/Hand").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;   // true for itself too
    void DetachChildren();

    // Changes whenever this transform's world placement may have changed (by a write here or above).
    uint64_t worldVersion() const { return worldVersion_; }
    // Changes whenever any transform's world placement may have changed: who mirrors placements
    // can tell at once that nothing moved.
    static uint64_t anyWorldVersion() { return anyWorldVersion_; }

    void Fields(FieldVisitor& v) override;

private:
    void MarkWorldDirty();
    void UpdateWorld() const;
    void RemoveFromParent();

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldDirty_ = true;
    uint64_t worldVersion_ = 1;
    static inline uint64_t anyWorldVersion_ = 1;
};

} // namespace engine
