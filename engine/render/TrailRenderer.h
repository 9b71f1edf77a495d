#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

// A ribbon left behind a moving object, facing the camera. Points older than `time` fall off its
// tail; width and colour run from the head (0) to the tail (1) by the age of each point.
class TrailRenderer final : public Component {
public:
    float time = 5.0f;              // how long a point of the trail lives, s
    float startWidth = 1.0f;        // width at the head, m
    float endWidth = 0.0f;          // width at the tail, m
    AnimationCurve widthCurve;      // when it has keys, the width over 0..1 instead of start to end
    Gradient colorGradient;         // colour from head to tail
    bool emitting = true;           // new points are added as the object moves
    float minVertexDistance = 0.1f; // m the object moves before a new point is added
    Asset<Material> material;       // none: plain white, alpha blended

    struct Point {
        glm::vec3 position{0.0f}; // world, m
        double birth = 0.0;       // game time the point was left, s
    };

    // Drops every point.
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    const std::vector<Point>& points() const { return points_; }
    // Width and colour of the ribbon at 0 (head) .. 1 (tail).
    float WidthAt(float t) const;
    Color ColorAt(float t) const { return colorGradient.Evaluate(t); }

    // Adds and drops points for game time `now`; the render server calls it once a frame.
    void Advance(double now);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCloned(const Component& original) override;
    ~TrailRenderer() override;

private:
    std::vector<Point> points_; // oldest first; the object itself is the head
};

} // namespace engine
