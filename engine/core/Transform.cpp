/*
 * Stores each placement relative to the parent and derives the world values on demand. A write to
 * the local values goes through MarkWorldDirty, which flags the whole subtree; the next read of a
 * world value runs UpdateWorld, which brings the parents up to date first. World setters convert
 * their argument into the parent's space and then use the local setters. parent_ and children_ are
 * plain links that must mirror each other, which SetParent, RemoveFromParent and the destructor
 * see to.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"

namespace engine {

// The links are not owning, so both sides are cut here; otherwise children and parent would keep
// pointers to a freed transform.
Transform::~Transform() {
    for (Transform* child : children_) child->parent_ = nullptr;
    RemoveFromParent();
}

void Transform::Fields(FieldVisitor& v) {
    v.Field("position", localPosition_);
    v.Field("rotation", localRotation_);
    v.Field("scale", localScale_);
    // The visitor works on the fields without the setters, so the cached world values are marked
    // stale whether or not anything changed.
    MarkWorldDirty();
}

// Descendants follow, so that their versions tell the physics that their world placement moved.
void Transform::MarkWorldDirty() {
    // There is no early exit when already dirty: the versions must advance with each write, even
    // if nobody read the world values in between. A write to a transform with two leaf children
    // raises anyWorldVersion_ by 3.
    ++worldVersion_;
    ++anyWorldVersion_;
    worldDirty_ = true;
    for (Transform* child : children_) child->MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    // Testing only this flag is enough, because a change above has set it here too.
    if (!worldDirty_) return;
    // Scale applies first, then rotation, then translation. With a parent at x = 10 and scale 2, a
    // child at local x = 1 lands at 10 + 2 * 1 = 12.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    local = glm::scale(local, localScale_);
    if (parent_) {
        parent_->UpdateWorld();
        world_ = parent_->world_ * local;
        // Rotation is tracked apart from the matrix, whose axes also carry scale. Normalising
        // keeps rounding errors from growing down a deep hierarchy.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) { localPosition_ = p; MarkWorldDirty(); }
void Transform::SetLocalRotation(const glm::quat& q) { localRotation_ = Mathf::Normalize(q); MarkWorldDirty(); }
void Transform::SetLocalScale(const glm::vec3& s) { localScale_ = s; MarkWorldDirty(); }
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    localPosition_ = p;
    localRotation_ = Mathf::Normalize(q);
    MarkWorldDirty();
}
glm::vec3 Transform::localEulerAngles() const { return Mathf::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(Mathf::Euler(d)); }

glm::vec3 Transform::position() const {
    UpdateWorld();
    // GLM matrices are stored by column, and the fourth column holds the translation.
    return glm::vec3(world_[3]);
}

glm::quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

// Multiplies scales axis by axis up the chain and ignores rotation, so it is only approximate when
// a rotated child sits below a non-uniform scale.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

// Undoes the parent's matrix: for a world x of 12 under a parent at x = 10 with scale 2, the local
// x is (12 - 10) / 2 = 1.
void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent times local, so local is the inverse parent times world. Under a
    // parent turned 90 degrees about Y, a world turn of 120 leaves 30 locally.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Goes through the combined setter so that the subtree is marked once, not twice.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (parent_) SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), glm::inverse(parent_->rotation()) * q);
    else SetLocalPositionAndRotation(p, q);
}

glm::vec3 Transform::eulerAngles() const { return Mathf::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(Mathf::Euler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
void Transform::SetForward(const glm::vec3& d) { SetRotation(Mathf::LookRotation(d)); }

// The reference is to the cache itself, so its contents change when the world values are next
// recomputed.
const glm::mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}

// Needs a non-zero scale on each axis here and above, as the matrix has no inverse otherwise.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// The fourth component of 1 brings in the translation; TransformVector passes 0 to leave it out.
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1)); }
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::TransformVector(const glm::vec3& v) const { return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0)); }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const { return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1)); }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const { return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0)); }

void Transform::Translate(const glm::vec3& offset, Space relativeTo) {
    // In Self space the offset is rotated but not scaled, so its length holds: for an object
    // facing world +X, (0, 0, 2) moves it by (2, 0, 0).
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
    const glm::quat q = Mathf::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space relativeTo) {
    const glm::quat q = Mathf::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat q = Mathf::AngleAxis(degrees, axis);
    // The offset from the point is turned and added back. From (3, 0, 0), half a turn about Y
    // around (1, 0, 0) gives (-1, 0, 0).
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 d = worldPoint - position();
    // Compares a squared length, so a target nearer than about 1e-6 gives no usable direction and
    // the rotation is left alone.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Mathf::LookRotation(d, worldUp));
}

// Only cuts the links; SetParent marks the world values stale afterwards.
void Transform::RemoveFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;   // would make a cycle
    // World values are read before the links change, since afterwards they would be computed from
    // the new parent.
    const glm::vec3 p = position();
    const glm::quat r = rotation();
    const glm::vec3 s = lossyScale();
    RemoveFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(p);
            localRotation_ = Mathf::Normalize(glm::inverse(parent->rotation()) * r);
            const glm::vec3 ps = parent->lossyScale();
            // World scale 6 under a parent of scale 3 gives 2. An axis on which the parent's scale
            // is zero cannot be divided and takes the world scale as it is.
            localScale_ = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z};
        } else {
            localPosition_ = p;
            localRotation_ = r;
            localScale_ = s;
        }
    }
    MarkWorldDirty();
    GameObject* go = gameObject();
    if (!go) return;
    if (parent && parent->gameObject()->scene() != go->scene()) parent->gameObject()->scene()->Adopt(go);
    // An object on its way out is only being unhooked: it must not wake on the way.
    if (go->scene() && !go->scene()->dormant() && !go->IsDestroying())
        go->RefreshActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

size_t Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts positions after this transform was removed, and one that is too large means
    // the end. Moving A to 1 in [A, B, C] gives [B, A, C].
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->children_.size());
}

// Each name is looked up among direct children only, and the first match is final: if the first
// "Arm" has no "Hand", "Arm/Hand" yields null even when a second one has. An empty path returns
// this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : t->children_)
            if (child->gameObject()->name == part) { next = child; break; }
        if (!next) return nullptr;
        t = next;
        // For "Arm/Hand" the rest is "Hand"; that part has no slash, so the path then becomes
        // empty and the loop ends.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// Walks up to the root, so a null ancestor gives false. SetParent relies on this to refuse a
// parent from its own subtree.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// SetParent removes the child from children_, so the list shrinks with each turn; taking the last
// one avoids shifting the others.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

} // namespace engine
