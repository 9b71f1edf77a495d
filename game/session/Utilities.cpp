/*
 * Helpers for smoothing, curves, time stamps, screen placement, saturating numbers and gradients.
 * The session uses AddClamped for its counters and sums, RoundToInt for reported figures, and
 * GetTimestamp with FormatTimestamp for the stored time that SecondsPassedFromTimestamp can read
 * back. Fade animates a particle system through LerpGradient. Results depend on the arguments
 * except where the frame time, the main camera or the clock is read.
 */
#include "game/session/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <fmt/format.h>
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "game/enemies/Enemy.h"

using engine::Gradient;

// Moves rot towards target over roughly the given time. The caller keeps deriv, the current rate
// of change, and passes the same variable each frame.
glm::quat Utilities::QuaternionSmoothDamp(const glm::quat& rot, glm::quat target, glm::quat& deriv, float time) {
    const float dt = engine::Time::deltaTime;
    // With the game paused the frame time is 0 and the damping would divide by it, so the rotation
    // is returned as it is.
    if (dt < std::numeric_limits<float>::min()) return rot;
    // A quaternion and its negative are the same rotation; flipping the sign makes the damping
    // take the shorter way round.
    if (glm::dot(rot, target) <= 0.0f) target = -target;
    glm::vec4 r(rot.x, rot.y, rot.z, rot.w);
    const glm::vec4 t(target.x, target.y, target.z, target.w);
    glm::vec4 d(deriv.x, deriv.y, deriv.z, deriv.w);
    for (int i = 0; i < 4; ++i) r[i] = engine::Mathf::SmoothDamp(r[i], t[i], d[i], time, dt);
    // Damping the four components separately leaves the unit length, so it is restored here. The
    // part of the rate that points along the rotation is then removed, as it would only change the
    // length again.
    r = glm::normalize(r);
    d -= glm::dot(d, r) * r;
    // The quaternion constructor takes w first, unlike the vectors above.
    deriv = glm::quat(d.w, d.x, d.y, d.z);
    return glm::quat(r.w, r.x, r.y, r.z);
}

glm::vec3 Utilities::GetQuadraticCoordinates(const glm::vec3& p0, const glm::vec3& c0, const glm::vec3& p1, float t) {
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * t * u * c0 + t * t * p1;
}

// Runs from p1 at t = 0 to p2 at t = 1. The outer points only shape the direction: at p1 it is
// half of p2 - p0.
glm::vec3 Utilities::GetCatmullRomPosition(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                           const glm::vec3& p3) {
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (t * t) +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * (t * t * t));
}

double Utilities::GetTimestamp() {
    // A set fixedTimestamp replaces the system clock for all callers.
    if (fixedTimestamp) return *fixedTimestamp;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The format writes the shortest digits that read back as the same double, with a point whatever
// the locale.
std::string Utilities::FormatTimestamp(double timestamp) { return fmt::format("{}", timestamp); }

namespace {
// The whole text as a number, or false.
bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so a text such as "12abc" is refused
    // here.
    return end == text.c_str() + text.size();
}
} // namespace

float Utilities::SecondsPassedFromTimestamp(const std::string& timestamp) {
    double value = 0.0;
    if (!ParseNumber(timestamp, value)) {
        // Written under a locale with the other decimal separator.
        std::string swapped = timestamp;
        for (char& c : swapped)
            if (c == ',') c = '.';
        // Unreadable text, including an empty one, gives -1. A time stamp later than the clock
        // also gives a negative result.
        if (!ParseNumber(swapped, value)) return -1.0f;
    }
    // The subtraction is done in double: near 1.7 billion seconds, neighbouring floats lie 128 s
    // apart.
    return static_cast<float>(GetTimestamp() - value);
}

glm::vec3 Utilities::CalculateCenterPoint(const std::vector<Enemy*>& enemies) {
    glm::vec3 sum(0.0f);
    for (const Enemy* e : enemies) sum += e->PelvisPosition();
    // The list must not be empty, as dividing zero by zero gives NaN, which isVectorHasNaN can
    // detect.
    return sum / static_cast<float>(enemies.size());
}

glm::vec3 Utilities::CalculateCenterPoint(const std::vector<engine::GameObject*>& objects) {
    glm::vec3 sum(0.0f);
    for (const engine::GameObject* go : objects) sum += go->transform()->position();
    return sum / static_cast<float>(objects.size());
}

void Utilities::AllignRectToWorldPoint(engine::RectTransform& rect, const glm::vec3& worldPos) {
    const engine::Camera* camera = engine::Camera::main();
    engine::Canvas* canvas = rect.canvas();
    const engine::RectTransform* space = canvas ? engine::RectTransform::Of(canvas->gameObject()) : nullptr;
    // Without a camera, or a canvas with a rectangle, the element stays where it was.
    if (!camera || !space) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(worldPos);
    glm::vec2 local(0.0f);
    if (space->ScreenPointToLocalPoint({screen.x, screen.y}, local)) rect.SetLocalPosition(local);
}

glm::vec2 Utilities::GetAnchoredPositionFromWorldPoint(const engine::RectTransform& rect, const glm::vec3& worldPosition) {
    const engine::Camera* camera = engine::Camera::main();
    // Zero stands for a missing camera and cannot be told from a real zero position.
    if (!camera) return glm::vec2(0.0f);
    const glm::vec3 screen = camera->WorldToScreenPoint(worldPosition);
    glm::vec2 local(0.0f);
    rect.ScreenPointToLocalPoint({screen.x, screen.y}, local);
    return local;
}

bool Utilities::IsInsideCollider(const engine::Collider& collider, const glm::vec3& point) {
    // The exact comparison relies on ClosestPoint returning an inner point unchanged.
    return collider.ClosestPoint(point) == point;
}

bool Utilities::isVectorHasNaN(const glm::vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }
bool Utilities::isVectorHasNaN(const glm::vec2& v) { return std::isnan(v.x) || std::isnan(v.y); }

// Beyond the range of int (an endless progress of a stage with no counted enemies) it saturates;
// NaN gives 0: the cast alone would be undefined.
int Utilities::AddClamped(int value, int delta, int min, int max) {
    // The sum is formed in 64 bits, so INT_MAX + 1 reaches the clamp instead of overflowing. min
    // must not exceed max.
    return static_cast<int>(std::clamp(static_cast<int64_t>(value) + delta, static_cast<int64_t>(min), static_cast<int64_t>(max)));
}

int Utilities::RoundToInt(float value) {
    if (std::isnan(value)) return 0;
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    // The clamp works in double because a float cannot hold INT_MAX exactly.
    const double rounded = std::nearbyint(static_cast<double>(value));
    constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(rounded, lowest, highest));
}

std::string Utilities::ReturnIntegerSuffix(int number) {
    switch (number) {
        case 1: return "ST";
        case 2: return "ND";
        case 3: return "RD";
        default: return "TH";
    }
}

void Utilities::Fade(engine::ParticleSystem& particleSystem, float time) {
    // Both gradients are copies taken at the start, so each step blends from the original look and
    // not from the result of the step before.
    const Gradient original = particleSystem.colorOverLifetime;
    Gradient transparent = original;
    for (auto& key : transparent.alphaKeys) key.alpha = 0.0f;
    engine::Handle<engine::ParticleSystem> target(&particleSystem);
    engine::Tweens::Float(0.0f, 1.0f, time, [target, original, transparent](float t) {
        // The handle is tested because the particle system may be gone before the animation ends.
        if (target) target->colorOverLifetime = LerpGradient(original, transparent, t, false, false);
    }).SetLink(particleSystem);
}

Gradient Utilities::LerpGradient(const Gradient& a, const Gradient& b, float t, bool noAlpha, bool noColor) {
    std::vector<float> times;
    auto add = [&times](float time) {
        // Times shared by both gradients are added once: keys at 0 and 1 in one and 0, 0.5 and 1
        // in the other give three.
        if (std::find(times.begin(), times.end(), time) == times.end()) times.push_back(time);
    };
    if (!noColor) {
        for (const auto& k : a.colorKeys) add(k.time);
        for (const auto& k : b.colorKeys) add(k.time);
    }
    if (!noAlpha) {
        for (const auto& k : a.alphaKeys) add(k.time);
        for (const auto& k : b.alphaKeys) add(k.time);
    }
    std::vector<engine::GradientColorKey> colors;
    std::vector<engine::GradientAlphaKey> alphas;
    for (float time : times) {
        // Sampling both gradients at each collected time keeps the bends of either. t is not
        // clamped, so values outside 0..1 extrapolate. The flags only choose whose key times
        // count; colour and alpha are blended in any case.
        const engine::Color c = engine::Color::LerpUnclamped(a.Evaluate(time), b.Evaluate(time), t);
        colors.push_back({c, time});
        alphas.push_back({c.a, time});
    }
    Gradient result;
    result.SetKeys(std::move(colors), std::move(alphas));
    return result;
}
