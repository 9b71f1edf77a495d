/*
 * Computes where UI elements lie by climbing to the root canvas or the screen and applying each
 * element's anchors, pivot, rotation and scale on the way back down. Nothing is cached:
 * placement() repeats the climb at each call, so a changed field shows at once and the cost grows
 * with depth. Screen queries and setters go through that same placement. Separately, a static map
 * finds the RectTransform of an object, and each instance keeps pointers to the UI components
 * beside it, filled by Awake and AttachPart and emptied by DetachPart.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <unordered_map>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

STEELWIND_COMPONENT(RectTransform);

namespace {

glm::mat3 Translation(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// The Transform's rotation seen on the screen plane and its scale, about the pivot.
glm::mat3 TurnAndScale(const Transform& transform, float feedbackScale) {
    // Only the upper-left 2 × 2 part of the rotation is kept, so a turn about x or y shows as a
    // flattened element, without perspective.
    const glm::mat3 turn = glm::mat3_cast(transform.localRotation());
    const glm::vec2 scale = glm::vec2(transform.localScale()) * feedbackScale;
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(turn[0][0], turn[0][1], 0.0f) * scale.x;
    m[1] = glm::vec3(turn[1][0], turn[1][1], 0.0f) * scale.y;
    return m;
}

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

// Filled by Awake and emptied by OnDestroy. The function-local static is built on first use, so it
// does not depend on the initialization order of other files.
std::unordered_map<const GameObject*, RectTransform*>& awake() {
    static std::unordered_map<const GameObject*, RectTransform*> map;
    return map;
}

// Sets or clears a part slot for `part` when it is of the slot's type.
template <class T> void Slot(T*& slot, Component* part, bool attach) {
    T* typed = dynamic_cast<T*>(part);
    if (!typed) return;
    // The first part of a type keeps the slot, which makes attaching the same part twice harmless.
    // Detaching a part that does not hold the slot changes nothing.
    if (attach && !slot) slot = typed;
    else if (!attach && slot == typed) slot = nullptr;
}

} // namespace

void RectTransform::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
}

void RectTransform::Awake() {
    awake()[gameObject()] = this;
    // Picks up components already on the object, whether or not they have woken; their own
    // AttachPart later finds the slot taken by themselves.
    for (const auto& c : gameObject()->components()) Classify(c.get(), true);
}

void RectTransform::OnDestroy() {
    // The entry goes only if it still points here, so another RectTransform registered for the
    // same object stays findable.
    if (auto it = awake().find(gameObject()); it != awake().end() && it->second == this) awake().erase(it);
}

RectTransform* RectTransform::Of(const GameObject* gameObject) {
    const auto it = awake().find(gameObject);
    return it == awake().end() ? nullptr : it->second;
}

// Ensure adds a RectTransform when there is none, so waking a UI component can create one.
void RectTransform::AttachPart(Component* part) { Ensure(part->gameObject())->Classify(part, true); }

void RectTransform::DetachPart(Component* part) {
    // Looks without Ensure, so that tearing an object down does not add a component to it.
    if (RectTransform* rect = part->GetComponent<RectTransform>()) rect->Classify(part, false);
}

void RectTransform::Classify(Component* part, bool attach) {
    Slot(parts_.graphic, part, attach);
    Slot(parts_.canvasGroup, part, attach);
    Slot(parts_.mask, part, attach);
    Slot(parts_.layoutGroup, part, attach);
    Slot(parts_.layoutElement, part, attach);
    Slot(parts_.fitter, part, attach);
}

void RectTransform::SetOffsetMin(glm::vec2 offset) {
    const glm::vec2 change = offset - offsetMin();
    sizeDelta -= change;
    // The position makes up for the size change so that offsetMax stays put. With pivot 0.5, size
    // 100 and position 0, moving the minimum from -50 to -30 gives size 80 and position 10: the
    // maximum is still 10 + 40 = 50.
    anchoredPosition += change * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
    const glm::vec2 change = offset - offsetMax();
    sizeDelta += change;
    // The mirror case: moving by the pivot's share of the change leaves offsetMin where it was.
    anchoredPosition += change * pivot;
}

void RectTransform::StretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    anchoredPosition = {0.0f, 0.0f};
    sizeDelta = {0.0f, 0.0f};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const float parentSize = ParentPlacement().rect.size()[i];
    // The anchors already span part of the parent and sizeDelta holds the rest. For a size of 300
    // in a parent of 400 with anchors at 0 and 1 it becomes -100.
    sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

Rect RectTransform::AnchorArea(const Rect& parentRect) const {
    // Equal anchors give an area of zero size, a single point; the element's size then comes from
    // sizeDelta alone.
    return Rect::MinMax(parentRect.PointAt(anchorMin), parentRect.PointAt(anchorMax));
}

glm::vec2 RectTransform::localPosition() const {
    return AnchorArea(ParentPlacement().rect).PointAt(pivot) + anchoredPosition;
}

void RectTransform::SetLocalPosition(glm::vec2 position) {
    anchoredPosition = position - AnchorArea(ParentPlacement().rect).PointAt(pivot);
}

RectTransform::Placement RectTransform::ChildPlacement(const Placement& parent, const RectTransform& child) {
    const Rect area = child.AnchorArea(parent.rect);
    const glm::vec2 size = area.size() + child.sizeDelta;
    // In a parent running from -200 to 200, anchors at 0.5, pivot 0.5, sizeDelta 100 and
    // anchoredPosition 30 put the pivot at 30. The child's own rectangle runs from -50 to 50,
    // which is -20 to 80 in the parent before rotation and scale.
    const glm::vec2 pivotPoint = area.PointAt(child.pivot) + child.anchoredPosition;
    Placement p;
    p.rect = {-child.pivot.x * size.x, -child.pivot.y * size.y, size.x, size.y};
    // Read from right to left: a point is scaled and turned about the pivot, which is the local
    // origin, then moved to the pivot's place, then mapped by the parent. Another order would
    // swing the child about the parent's pivot.
    p.localToScreen = parent.localToScreen * Translation(pivotPoint) *
                      TurnAndScale(*child.transform(), child.feedbackScale);
    return p;
}

RectTransform::Placement RectTransform::ParentPlacement() const {
    // Calls placement() on the parent, which calls this again: the recursion that climbs the
    // hierarchy.
    if (const RectTransform* parent = parentRectTransform()) return parent->placement();
    const glm::vec2 screen = Canvas::screenSize();
    return {Rect{0.0f, 0.0f, screen.x, screen.y}, glm::mat3(1.0f)};
}

RectTransform::Placement RectTransform::placement() const {
    // A root canvas ends the climb with its own placement; its anchors and size fields are not
    // read here. A nested canvas is placed like any other element.
    if (const Canvas* own = GetComponent<Canvas>(); own && own->isRootCanvas()) return own->RootPlacement();
    return ChildPlacement(ParentPlacement(), *this);
}

glm::vec2 RectTransform::position() const { return Apply(placement().localToScreen, {0.0f, 0.0f}); }

void RectTransform::SetPosition(glm::vec2 screenPoint) {
    const Placement parent = ParentPlacement();
    const glm::mat3& m = parent.localToScreen;
    // A parent scaled to nearly nothing has no usable inverse, so the element stays where it is.
    if (std::fabs(glm::determinant(m)) < 1e-12f) return;
    SetLocalPosition(Apply(glm::inverse(m), screenPoint));
}

void RectTransform::GetWorldCorners(glm::vec2 corners[4]) const {
    const Placement p = placement();
    const glm::vec2 lo = p.rect.min(), hi = p.rect.max();
    corners[0] = Apply(p.localToScreen, lo);
    corners[1] = Apply(p.localToScreen, {lo.x, hi.y});
    corners[2] = Apply(p.localToScreen, hi);
    corners[3] = Apply(p.localToScreen, {hi.x, lo.y});
}

Rect RectTransform::screenRect() const {
    glm::vec2 c[4];
    GetWorldCorners(c);
    // For a turned element the bounds exceed the shape: a square of 100 px turned by 45 degrees
    // gives about 141 px each way.
    glm::vec2 lo = c[0], hi = c[0];
    for (const glm::vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo, hi);
}

bool RectTransform::ScreenPointToLocalPoint(glm::vec2 screenPoint, glm::vec2& local) const {
    const glm::mat3 m = placement().localToScreen;
    if (std::fabs(glm::determinant(m)) < 1e-12f) return false;
    local = Apply(glm::inverse(m), screenPoint);
    return true;
}

glm::vec2 RectTransform::LocalPointToScreenPoint(glm::vec2 local) const { return Apply(placement().localToScreen, local); }

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    glm::vec2 local;
    // The test is made in local space, so it follows a rotated rectangle exactly, unlike
    // screenRect.
    return ScreenPointToLocalPoint(screenPoint, local) && rect().Contains(local);
}

RectTransform* RectTransform::parentRectTransform() const {
    const Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    Canvas* root = nullptr;
    // The loop goes on after a match, so the outermost canvas wins over nested ones.
    for (const Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

RectTransform* RectTransform::Ensure(GameObject* gameObject) {
    if (auto* existing = gameObject->GetComponent<RectTransform>()) return existing;
    return gameObject->AddComponent<RectTransform>();
}

} // namespace engine
