/*
 * Moves the content inside the viewport, by drag and then by inertia or spring. A drag records its
 * starting points, OnDrag places the content relative to them, and LateUpdate measures the speed
 * meanwhile. After release LateUpdate uses that speed to coast or brings the content back to the
 * edge. Decisions about edges rest on CurrentBounds, which puts view and content in one space, and
 * on Offset, which gives the correction needed. LateUpdate also raises onValueChanged, whatever
 * moved the content.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

STEELWIND_COMPONENT(ScrollRect);

namespace {

// How far content dragged `overStretch` past an edge shows, for a view of `viewSize`: less and
// less the further it is pulled.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // The result approaches viewSize without reaching it: in a view of 200, a pull of 50 shows
    // about 24 and one of 400 about 105.
    return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretch);
}

// The bounds of a rectangle's corners mapped into another space.
Rect BoundsIn(const RectTransform::Placement& p, const glm::mat3& screenToSpace) {
    const glm::vec2 lo = p.rect.min(), hi = p.rect.max();
    // All four corners are mapped, since under rotation two opposite ones would not give the
    // bounds.
    const glm::vec2 corners[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
    glm::vec2 min(INFINITY), max(-INFINITY);
    for (const glm::vec2& c : corners) {
        const glm::vec2 q = glm::vec2(screenToSpace * (p.localToScreen * glm::vec3(c, 1.0f)));
        min = glm::min(min, q);
        max = glm::max(max, q);
    }
    return Rect::MinMax(min, max);
}

} // namespace

void ScrollRect::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("content", content);
    v.Field("viewport", viewport);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
    v.Field("movementType", movementType, MovementType::Unrestricted, MovementType::Clamped);
    v.Field("elasticity", elasticity);
    v.Field("inertia", inertia);
    v.Field("decelerationRate", decelerationRate);
}

// Viewport() falls back on this object's own RectTransform, so one has to exist.
void ScrollRect::Awake() { RectTransform::Ensure(gameObject()); }

void ScrollRect::OnDisable() {
    // Ends the drag silently: a later OnEndDrag sees the flag cleared and returns without raising
    // its event.
    dragging_ = false;
    StopMovement();
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

// Bounds are taken in the content's parent space, where its anchoredPosition moves it.
ScrollRect::Bounds ScrollRect::CurrentBounds() const {
    // Precondition: content is set. The callers check it before they ask for bounds.
    const RectTransform* c = content.get();
    const RectTransform* parent = c->parentRectTransform();
    // Without a parent RectTransform the content's parent space is the screen itself, so the
    // identity serves.
    const glm::mat3 toParent = parent ? glm::inverse(parent->placement().localToScreen) : glm::mat3(1.0f);
    Bounds b;
    b.view = BoundsIn(Viewport()->placement(), toParent);
    b.content = BoundsIn(c->placement(), toParent);
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = b.view.size()[axis] - b.content.size()[axis];
        if (excess <= 0.0f) continue;
        // Smaller content counts as filling the view, placed by its pivot.
        const float centre = b.content.center()[axis] - excess * (c->pivot[axis] - 0.5f);
        // For a view from 0 to 300 and content 100 high with pivot 1 lying at 200 to 300, the
        // excess is 200 and the centre 250 - 200 * 0.5 = 150. The widened content spans 0 to 300,
        // so content resting at the top needs no correction.
        const float half = b.view.size()[axis] * 0.5f;
        if (axis == 0) b.content = Rect::MinMax({centre - half, b.content.y}, {centre + half, b.content.y + b.content.height});
        else b.content = Rect::MinMax({b.content.x, centre - half}, {b.content.x + b.content.width, centre + half});
    }
    return b;
}

glm::vec2 ScrollRect::Offset(const Bounds& bounds, glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        // delta is a move not yet made, which lets callers test a position before they apply it.
        const float min = bounds.content.min()[axis] + delta[axis];
        const float max = bounds.content.max()[axis] + delta[axis];
        const float minOffset = bounds.view.min()[axis] - min;
        const float maxOffset = bounds.view.max()[axis] - max;
        // A negative minOffset means a gap at the left or bottom: view 0 to 300, content 0 to 500
        // and a delta of 20 give -20, the way back. Gaps within 0.001 are ignored so that rounding
        // does not start a correction.
        if (minOffset < -0.001f) offset[axis] = minOffset;
        else if (maxOffset > 0.001f) offset[axis] = maxOffset;
    }
    return offset;
}

bool ScrollRect::PointerInContentParent(glm::vec2 screenPoint, glm::vec2& local) const {
    const RectTransform* parent = content->parentRectTransform();
    if (!parent) {
        // Matches the identity map in CurrentBounds: both then work in screen pixels.
        local = screenPoint;
        return true;
    }
    return parent->ScreenPointToLocalPoint(screenPoint, local);
}

void ScrollRect::SetContentPosition(glm::vec2 position) {
    RectTransform* c = content.get();
    // A locked axis keeps its present value, so drags and inertia cannot shift it.
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    c->anchoredPosition = position;
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    if (!content || !isActiveAndEnabled()) return;
    // Both starting points are taken together. If the pointer cannot be mapped, no drag starts and
    // the later calls do nothing.
    if (!PointerInContentParent(data.position, pointerStart_)) return;
    contentStart_ = content->anchoredPosition;
    dragging_ = true;
    onBeginDrag.Invoke(data);
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    glm::vec2 local;
    if (!dragging_ || !content || !PointerInContentParent(data.position, local)) return;
    // Counted from the start of the drag and not added up per frame, so the content meets the
    // pointer again after being held at an edge.
    glm::vec2 position = contentStart_ + (local - pointerStart_);
    const Bounds bounds = CurrentBounds();
    // The bounds belong to the present position, so Offset gets the difference to the wanted one.
    const glm::vec2 offset = Offset(bounds, position - content->anchoredPosition);
    // First puts the content exactly on the edge, where Clamped leaves it. Elastic then gives part
    // of the pull back: in a view of 200 an offset of -50 leaves the content about 24 past the
    // edge.
    position += offset;
    if (movementType == MovementType::Elastic)
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) position[axis] -= RubberDelta(offset[axis], bounds.view.size()[axis]);
    SetContentPosition(position);
    onDrag.Invoke(data);
}

void ScrollRect::OnEndDrag(const PointerEventData& data) {
    if (!dragging_) return;
    // The velocity is kept, so LateUpdate carries the movement on.
    dragging_ = false;
    onEndDrag.Invoke(data);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    // Unscaled time keeps scrolling alive when the game's time scale is 0. The check below also
    // protects the division by dt.
    const float dt = Time::unscaledDeltaTime;
    if (!c || dt <= 0.0f) return;
    const Bounds bounds = CurrentBounds();
    const glm::vec2 offset = Offset(bounds, glm::vec2(0.0f));
    if (!dragging_ && (offset != glm::vec2(0.0f) || velocity != glm::vec2(0.0f))) {
        glm::vec2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity[axis];
                // The target is the edge, the present position plus the correction. The spring
                // starts from the current speed, so a fling runs on into it without a jump.
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                                   std::max(elasticity, 1e-3f), dt);
                velocity[axis] = std::fabs(speed) < 1.0f ? 0.0f : speed;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.1, a speed of 1000 falls to 100. Speeds below 1 unit per second become 0,
                // since the decay alone would not end.
                velocity[axis] *= std::pow(Mathf::Clamp01(decelerationRate), dt);
                if (std::fabs(velocity[axis]) < 1.0f) velocity[axis] = 0.0f;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0.0f;
            }
        }
        // The bounds date from before this frame's move, so the move is passed as the delta.
        if (movementType == MovementType::Clamped) position += Offset(bounds, position - c->anchoredPosition);
        SetContentPosition(position);
    }
    if (dragging_ && inertia) {
        const glm::vec2 moved = (c->anchoredPosition - previousPosition_) / dt;
        // Blends towards the latest speed, by 20% in a frame of 0.02 s, which smooths uneven
        // input. Holding still before release lets the speed fade, so the content is not flung.
        // This must precede the update of previousPosition_ below.
        velocity += (moved - velocity) * Mathf::Clamp01(dt * 10.0f);
    }
    if (c->anchoredPosition != previousPosition_) {
        // Stored before the event, so a listener that moves the content is noticed in the next
        // LateUpdate.
        previousPosition_ = c->anchoredPosition;
        onValueChanged.Invoke(normalizedPosition());
    }
}

glm::vec2 ScrollRect::normalizedPosition() const {
    if (!content) return {0.0f, 0.0f};
    const Bounds b = CurrentBounds();
    glm::vec2 n(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = b.content.size()[axis] - b.view.size()[axis];
        // 0 is the left or bottom end and 1 the right or top. For a view from 0 to 300 and content
        // from -50 to 450, 200 is hidden and the result is 50 / 200 = 0.25. Content that fits
        // gives 0.
        n[axis] = hidden > 0.0f ? (b.view.min()[axis] - b.content.min()[axis]) / hidden : 0.0f;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    SetNormalizedOnAxis(0, position.x);
    SetNormalizedOnAxis(1, position.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedOnAxis(0, x); }

void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedOnAxis(1, y); }

void ScrollRect::SetNormalizedOnAxis(int axis, float value) {
    RectTransform* c = content.get();
    if (!c) return;
    const Bounds b = CurrentBounds();
    const float hidden = b.content.size()[axis] - b.view.size()[axis];
    // The inverse of normalizedPosition: with 200 hidden and the view starting at 0, a value of 1
    // puts the content's minimum at -200. The value is not limited to 0..1.
    const float wantedMin = b.view.min()[axis] - value * hidden;
    // Writes the position directly, so unlike SetContentPosition it also moves an axis closed to
    // dragging.
    c->anchoredPosition[axis] += wantedMin - b.content.min()[axis];
    // Stops leftover speed from carrying the content away from the position just set.
    velocity[axis] = 0.0f;
}

} // namespace engine
