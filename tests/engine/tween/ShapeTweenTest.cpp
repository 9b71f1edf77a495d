/*
 * Tests tweens that follow a shape rather than a straight change: shakes, punches, jumps and
 * paths. They move the fixture's single point through getter and setter lambdas. Sample records
 * the point after each step for checks on bounds or speed over the whole run, while tests with
 * known positions step straight to chosen moments.
 */
#include <cmath>
#include <vector>
#include "TweenTestSupport.h"
#include "engine/core/Mathf.h"

namespace engine::test {
namespace {

class ShapeTweens : public TweenTest {
protected:
    glm::vec3 p{0.0f};
    // Both lambdas capture the fixture, so a tween built from them is valid only while the fixture
    // lives.
    auto get() { return [this] { return p; }; }
    auto set() { return [this](const glm::vec3& v) { p = v; }; }

    // Samples p every dt for seconds.
    std::vector<glm::vec3> Sample(float seconds, float dt = 0.005f) {
        // The starting position isn't recorded: the first entry is the point after one step and
        // the last is the point at the full time.
        std::vector<glm::vec3> out;
        const int steps = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < steps; ++i) {
            Step(dt);
            out.push_back(p);
        }
        return out;
    }
};

TEST_F(ShapeTweens, ShakeStaysWithinStrengthAndReturnsToStart) {
    p = {1, 2, 3};
    Tweens::Shake(get(), set(), 1.0f, 0.3f, 10, 90.0f, true, true);
    float farthest = 0.0f;
    for (const glm::vec3& v : Sample(1.0f)) {
        EXPECT_FLOAT_EQ(v.z, 3.0f);   // x and y only
        farthest = std::max(farthest, glm::distance(v, glm::vec3(1, 2, 3)));
    }
    EXPECT_LE(farthest, 0.3f + 1e-4f);
    // Guards against a shake that passes the upper bound by hardly moving.
    EXPECT_GT(farthest, 0.1f);
    EXPECT_EQ(p, glm::vec3(1, 2, 3));
}

TEST_F(ShapeTweens, PerAxisShakeIsBoundedOnEachAxis) {
    // Very different strengths reveal an axis using another's limit, such as z moving by more than
    // 0.5.
    const glm::vec3 strength(7, 1, 0.5f);
    Tweens::Shake(get(), set(), 1.4f, strength, 13, 90.0f, false).SetEase(Ease::InOutSine);
    for (const glm::vec3& v : Sample(1.4f)) {
        EXPECT_LE(std::fabs(v.x), strength.x + 1e-4f);
        EXPECT_LE(std::fabs(v.y), strength.y + 1e-4f);
        EXPECT_LE(std::fabs(v.z), strength.z + 1e-4f);
    }
    EXPECT_EQ(p, glm::vec3(0.0f));
}

TEST_F(ShapeTweens, FadingShakeCalmsDown) {
    Tweens::Shake(get(), set(), 2.0f, 1.0f, 20);
    const std::vector<glm::vec3> s = Sample(2.0f);
    float early = 0.0f, lastQuarter = 0.0f;
    // The point starts at the origin, so its length is its offset. Of 400 samples, the first 100
    // are compared with the last 100.
    for (size_t i = 0; i < s.size() / 4; ++i) early = std::max(early, glm::length(s[i]));
    for (size_t i = 3 * s.size() / 4; i < s.size(); ++i) lastQuarter = std::max(lastQuarter, glm::length(s[i]));
    EXPECT_LT(lastQuarter, 0.5f * early);
}

TEST_F(ShapeTweens, PunchSwingsAlongTheDirectionAndSettles) {
    p = {0, 1, 0};
    Tweens::Punch(get(), set(), {0, -0.65f, 0}, 0.45f, 10, 1.0f);
    float lowest = 1.0f, highest = 1.0f;
    for (const glm::vec3& v : Sample(0.45f)) {
        EXPECT_FLOAT_EQ(v.x, 0.0f);
        lowest = std::min(lowest, v.y);
        highest = std::max(highest, v.y);
    }
    // The push takes y from 1 to 1 - 0.65 = 0.35. The tolerance allows for the peak falling
    // between two samples.
    EXPECT_NEAR(lowest, 0.35f, 0.01f);   // the full push first
    EXPECT_GT(highest, 1.1f);            // elasticity 1 swings back past the start
    EXPECT_EQ(p, glm::vec3(0, 1, 0));
}

TEST_F(ShapeTweens, PunchWithoutElasticityNeverCrossesTheStart) {
    Tweens::Punch(get(), set(), {0.2f, 0, 0}, 0.7f, 3, 0.0f);
    // With elasticity 0 the point may return to the start but not swing to the other side.
    for (const glm::vec3& v : Sample(0.7f)) EXPECT_GE(v.x, -1e-6f);
    EXPECT_EQ(p, glm::vec3(0.0f));
}

TEST_F(ShapeTweens, JumpArcsOverTheLineAndLands) {
    p = {0, 0, 0};
    Tweens::Jump(get(), set(), {4, 0, 0}, 2.0f, 1, 1.2f).SetEase(Ease::Linear);
    Step(0.6f);
    EXPECT_NEAR(p.x, 2.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);   // the top of the arc, jumpPower high
    // At three quarters of the arc the height is 4 * 2 * 0.75 * 0.25 = 1.5.
    Step(0.3f);
    EXPECT_NEAR(p.y, 1.5f, 1e-4f);
    Step(0.3f);
    EXPECT_EQ(p, glm::vec3(4, 0, 0));
}

TEST_F(ShapeTweens, SeveralJumpsTouchDownBetweenArcs) {
    p = {0, 1, 0};
    Tweens::Jump(get(), set(), {0, 3, 0}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    // Two jumps share 1 s, so at 0.5 s the arc adds nothing and only the climb of 2 shows. That
    // climb follows OutQuad even under a linear ease: 1 + 2 * 0.75 = 2.5.
    EXPECT_NEAR(p.y, 1.0f + 2.0f * Easing::Evaluate(Ease::OutQuad, 0.5f), 1e-4f);
    Step(0.25f);
    // The top of the second arc adds the full jump power of 1.
    EXPECT_NEAR(p.y, 1.0f + 2.0f * Easing::Evaluate(Ease::OutQuad, 0.75f) + 1.0f, 1e-4f);
    Step(0.25f);
    EXPECT_NEAR(p.y, 3.0f, 1e-5f);
}

TEST_F(ShapeTweens, LinearPathMovesAtConstantSpeed) {
    const glm::vec3 waypoints[] = {{1, 0, 0}, {1, 3, 0}};
    // The current position is the path's first point, giving legs of 1 and 3. The 2.0 is a speed
    // here, and after 1 s the point is 2 along, one unit up the second leg.
    Tween t = Tweens::Path(get(), set(), waypoints, 2.0f).SetSpeedBased().SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_FLOAT_EQ(t.Duration(), 2.0f);   // 4 m at 2 m/s
    EXPECT_NEAR(p.x, 0.5f, 1e-4f);
    Step(0.75f);
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    Step(1.0f);
    EXPECT_EQ(p, glm::vec3(1, 3, 0));
}

TEST_F(ShapeTweens, CatmullRomPathGoesThroughEveryWaypoint) {
    const glm::vec3 waypoints[] = {{2, 1, 0}, {4, 0, 0}, {6, 2, 0}};
    Tweens::Path(get(), set(), waypoints, 1.0f, PathType::CatmullRom).SetEase(Ease::Linear);
    // Straight lines between the points total about 7.3, so each 1 ms sample moves at least
    // roughly 0.007. That is fine enough for the 0.02 limit on the distance to a waypoint.
    const std::vector<glm::vec3> s = Sample(1.0f, 0.001f);
    for (const glm::vec3& w : waypoints) {
        float nearest = 1e9f;
        for (const glm::vec3& v : s) nearest = std::min(nearest, glm::distance(v, w));
        EXPECT_LT(nearest, 0.02f);
    }
    // Constant speed: equal times (50 ms) cover nearly equal distances.
    float shortest = 1e9f, longest = 0.0f;
    for (size_t i = 50; i < s.size(); i += 50) {
        const float d = glm::distance(s[i], s[i - 50]);
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
    }
    EXPECT_LT(longest, shortest * 1.05f);
}

TEST_F(ShapeTweens, ClosedRelativePathComesBackToItsStart) {
    p = {10, 0, 0};
    // Waypoints are offsets from x = 10, so the outermost point on the right lies at 12. The check
    // subtracts 10 before measuring.
    const glm::vec3 loop[] = {{1, 1, 0}, {2, 0, 0}, {1, -1, 0}, {-1, 1, 0}, {-2, 0, 0}, {-1, -1, 0}};
    Tweens::Path(get(), set(), loop, 2.0f, PathType::CatmullRom, true).SetRelative().SetSpeedBased().SetLoops(-1);
    float farthest = 0.0f;
    for (const glm::vec3& v : Sample(1.0f)) farthest = std::max(farthest, std::fabs(v.x - 10.0f));
    EXPECT_NEAR(farthest, 2.0f, 0.05f);
}

TEST_F(ShapeTweens, PathLooksAheadAlongTheWay) {
    glm::quat facing{1, 0, 0, 0};
    const glm::vec3 waypoints[] = {{5, 0, 0}, {5, 0, 5}};
    Tweens::Path(get(), set(), waypoints, 1.0f, PathType::Linear, false,
                 [&](const glm::quat& q) { facing = q; })
        .SetLookAt(0.01f)
        .SetEase(Ease::Linear);
    Step(0.25f);
    const glm::vec3 forward = facing * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    // At 0.99 s the point is on the second leg, which runs along +Z. At the end no path is left to
    // look ahead to, so the facing must hold.
    Step(0.74f);
    EXPECT_NEAR((facing * glm::vec3(0, 0, 1)).z, 1.0f, 1e-3f);
    Step(0.01f);
    EXPECT_NEAR((facing * glm::vec3(0, 0, 1)).z, 1.0f, 1e-3f);   // at the very end too
}

} // namespace
} // namespace engine::test
