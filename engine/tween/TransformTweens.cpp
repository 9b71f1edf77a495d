/*
 * Turns requests to move, rotate, scale, punch or shake a transform into generic animations. Small
 * accessor structs read a part of the transform when called without arguments and write it when
 * called with a value, so one type serves Tweens as both getter and setter. The public functions
 * choose world or local space and pass on to the shared helpers, which check for null, create the
 * animation and hand it to Own to set its target and link.
 */
#include "engine/tween/TransformTweens.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// The getters and setters hold the bare pointer (small enough for std::function's own buffer);
// the link keeps them from running once the transform is gone.
Tween Own(Transform* t, Tween tween) { return tween.SetTarget(t).SetLink(*t); }

// Accessors of the transform's parts, world or local.
struct Position {
    Transform* t;
    bool local;
    glm::vec3 operator()() const { return local ? t->localPosition() : t->position(); }
    // The conditional is used as a statement, to pick which setter runs; its value is discarded.
    void operator()(const glm::vec3& p) const { local ? t->SetLocalPosition(p) : t->SetPosition(p); }
};
// Reads and writes quaternions, also for the Euler animations, where Tweens::ToEuler takes the end
// value in degrees.
struct Rotation {
    Transform* t;
    bool local;
    glm::quat operator()() const { return local ? t->localRotation() : t->rotation(); }
    void operator()(const glm::quat& q) const { local ? t->SetLocalRotation(q) : t->SetRotation(q); }
};
// Gives the local rotation as three angles, the vector form that the punch and shake helpers work
// with. A quaternion accessor would not fit their vec3 strength.
struct LocalEuler {
    Transform* t;
    glm::vec3 operator()() const { return t->localEulerAngles(); }
    void operator()(const glm::vec3& e) const { t->SetLocalEulerAngles(e); }
};
struct LocalScale {
    Transform* t;
    glm::vec3 operator()() const { return t->localScale(); }
    void operator()(const glm::vec3& s) const { t->SetLocalScale(s); }
};
// Animates one component of the position; axis indexes the vector, 0 for x, 1 for y and 2 for z.
struct PositionAxis {
    Transform* t;
    bool local;
    int axis;
    float operator()() const { return Position{t, local}()[axis]; }
    void operator()(float v) const {
        // The whole position is read again on every write, so the other two components keep
        // whatever they hold now. A DOMoveX and a DOMoveY can therefore run on one transform at
        // the same time without undoing each other.
        glm::vec3 p = Position{t, local}();
        p[axis] = v;
        Position{t, local}(p);
    }
};

Tween Move(Transform* t, const glm::vec3& end, float duration, bool local) {
    // The empty handle names no slot, so setters chained onto it do nothing and callers need no
    // null check of their own.
    if (!t) return {};
    // Naming the getter and setter types states the animated value type, vec3 here, float or quat
    // in the helpers below.
    return Own(t, Tweens::To(TweenGetter<glm::vec3>(Position{t, local}), TweenSetter<glm::vec3>(Position{t, local}), end,
                             duration));
}

Tween MoveAxis(Transform* t, int axis, float end, float duration, bool local) {
    if (!t) return {};
    return Own(t, Tweens::To(TweenGetter<float>(PositionAxis{t, local, axis}),
                             TweenSetter<float>(PositionAxis{t, local, axis}), end, duration));
}

Tween Rotate(Transform* t, const glm::vec3& end, float duration, RotateMode mode, bool local) {
    if (!t) return {};
    // The end stays in degrees up to Tweens::ToEuler, which also gets the mode; converting it to a
    // quaternion here would lose turns beyond a full circle.
    return Own(t, Tweens::ToEuler(Rotation{t, local}, Rotation{t, local}, end, duration, mode));
}

Tween RotateQuaternion(Transform* t, const glm::quat& end, float duration, bool local) {
    if (!t) return {};
    return Own(t, Tweens::To(TweenGetter<glm::quat>(Rotation{t, local}), TweenSetter<glm::quat>(Rotation{t, local}),
                             end, duration));
}

Tween Jump(Transform* t, const glm::vec3& end, float power, int jumps, float duration, bool local) {
    if (!t) return {};
    return Own(t, Tweens::Jump(Position{t, local}, Position{t, local}, end, power, jumps, duration));
}

Tween FollowPath(Transform* t, std::span<const glm::vec3> waypoints, float duration, PathType type, bool closed,
                 bool local) {
    if (!t) return {};
    // The extra Rotation accessor is the orientation that SetLookAt relies on. It uses the same
    // space as the position, so a local path turns the local rotation.
    return Own(t, Tweens::Path(Position{t, local}, Position{t, local}, waypoints, duration, type, closed,
                               Rotation{t, local}));
}

// Accessor is built from the transform alone, so it has to be a type whose only input is the
// pointer and whose value is a vec3.
template <class Accessor> Tween Punch(Transform* t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    if (!t) return {};
    return Own(t, Tweens::Punch(Accessor{t}, Accessor{t}, punch, duration, vibrato, elasticity));
}

template <class Accessor, class Strength>
Tween Shake(Transform* t, float duration, const Strength& strength, int vibrato, float randomness, bool fadeOut) {
    if (!t) return {};
    // The two Tweens::Shake overloads take different argument lists: the one with a single
    // strength has an additional bool before fadeOut, passed as false. The branch is chosen at
    // compile time, so each Strength type compiles just the call that fits it.
    if constexpr (std::is_same_v<Strength, float>) {
        return Own(t, Tweens::Shake(Accessor{t}, Accessor{t}, duration, strength, vibrato, randomness, false, fadeOut));
    } else {
        return Own(t, Tweens::Shake(Accessor{t}, Accessor{t}, duration, strength, vibrato, randomness, fadeOut));
    }
}

// Fixes the space to local so that Punch and Shake can build it from a pointer. Position{t} would
// compile too, but its local flag would then be false and the effect would work in world space.
struct LocalPosition : Position {
    explicit LocalPosition(Transform* t) : Position{t, true} {}
};

} // namespace

// In the functions from here on, the last argument of the helper picks the space: false for world,
// true for local.
Tween DOMove(Transform* t, const glm::vec3& end, float duration) { return Move(t, end, duration, false); }
Tween DOMoveX(Transform* t, float end, float duration) { return MoveAxis(t, 0, end, duration, false); }
Tween DOMoveY(Transform* t, float end, float duration) { return MoveAxis(t, 1, end, duration, false); }
Tween DOMoveZ(Transform* t, float end, float duration) { return MoveAxis(t, 2, end, duration, false); }
Tween DOLocalMove(Transform* t, const glm::vec3& end, float duration) { return Move(t, end, duration, true); }
Tween DOLocalMoveX(Transform* t, float end, float duration) { return MoveAxis(t, 0, end, duration, true); }
Tween DOLocalMoveY(Transform* t, float end, float duration) { return MoveAxis(t, 1, end, duration, true); }
Tween DOLocalMoveZ(Transform* t, float end, float duration) { return MoveAxis(t, 2, end, duration, true); }

// World rotation; the local variant below differs just in the flag.
Tween DORotate(Transform* t, const glm::vec3& end, float duration, RotateMode mode) {
    return Rotate(t, end, duration, mode, false);
}
Tween DOLocalRotate(Transform* t, const glm::vec3& end, float duration, RotateMode mode) {
    return Rotate(t, end, duration, mode, true);
}
Tween DORotateQuaternion(Transform* t, const glm::quat& end, float duration) {
    return RotateQuaternion(t, end, duration, false);
}
Tween DOLocalRotateQuaternion(Transform* t, const glm::quat& end, float duration) {
    return RotateQuaternion(t, end, duration, true);
}
Tween DOLookAt(Transform* t, const glm::vec3& towards, float duration, const glm::vec3& up) {
    // The check is needed here although RotateQuaternion has one too, because the position is read
    // before that call.
    if (!t) return {};
    // The direction is the target point minus the world position, so the rotation it gives is
    // applied as a world rotation as well.
    return RotateQuaternion(t, Mathf::LookRotation(towards - t->position(), up), duration, false);
}

Tween DOScale(Transform* t, const glm::vec3& end, float duration) {
    if (!t) return {};
    return Own(t, Tweens::To(TweenGetter<glm::vec3>(LocalScale{t}), TweenSetter<glm::vec3>(LocalScale{t}), end, duration));
}
// Spreads the number over all three axes, so 2 ends at (2, 2, 2) whatever the proportions were at
// the start. The vector overload does the null check.
Tween DOScale(Transform* t, float end, float duration) { return DOScale(t, glm::vec3(end), duration); }

Tween DOPunchPosition(Transform* t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    return Punch<LocalPosition>(t, punch, duration, vibrato, elasticity);
}
// The punch is given in degrees around each axis and acts on the local Euler angles, not on a
// quaternion.
Tween DOPunchRotation(Transform* t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    return Punch<LocalEuler>(t, punch, duration, vibrato, elasticity);
}
Tween DOPunchScale(Transform* t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    return Punch<LocalScale>(t, punch, duration, vibrato, elasticity);
}

// Strength is deduced from the argument, so this float overload and the vec3 one below reach
// different branches of Shake.
Tween DOShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return Shake<LocalPosition>(t, duration, strength, vibrato, randomness, fadeOut);
}
Tween DOShakePosition(Transform* t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                      bool fadeOut) {
    return Shake<LocalPosition>(t, duration, strength, vibrato, randomness, fadeOut);
}
Tween DOShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return Shake<LocalEuler>(t, duration, strength, vibrato, randomness, fadeOut);
}
Tween DOShakeRotation(Transform* t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                      bool fadeOut) {
    return Shake<LocalEuler>(t, duration, strength, vibrato, randomness, fadeOut);
}
Tween DOShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return Shake<LocalScale>(t, duration, strength, vibrato, randomness, fadeOut);
}
Tween DOShakeScale(Transform* t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                   bool fadeOut) {
    return Shake<LocalScale>(t, duration, strength, vibrato, randomness, fadeOut);
}

// The end point is in world space; DOLocalJump reads it relative to the parent.
Tween DOJump(Transform* t, const glm::vec3& end, float power, int jumps, float duration) {
    return Jump(t, end, power, jumps, duration, false);
}
Tween DOLocalJump(Transform* t, const glm::vec3& end, float power, int jumps, float duration) {
    return Jump(t, end, power, jumps, duration, true);
}

// Waypoints are in world space here and in the parent's space for DOLocalPath.
Tween DOPath(Transform* t, std::span<const glm::vec3> waypoints, float duration, PathType type, bool closed) {
    return FollowPath(t, waypoints, duration, type, closed, false);
}
Tween DOLocalPath(Transform* t, std::span<const glm::vec3> waypoints, float duration, PathType type, bool closed) {
    return FollowPath(t, waypoints, duration, type, closed, true);
}

} // namespace engine
