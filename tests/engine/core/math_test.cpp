// The maths conventions, against hand-worked cases: X right, Y up, Z forward, degrees,
// positive yaw clockwise seen from above, Euler order Z then X then Y.
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace {

using eng::Vec3;

// Checks the engine's rotation and angle helpers against results worked out by hand, comparing
// vectors per component with a small tolerance. The parameterised turns fix the axis and sign
// conventions by rotating forward and up; the remaining tests cover conversion back to Euler
// angles, look rotations and interpolation. The round trip compares rotations rather than angles,
// since several triples can describe the same turn.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct TurnCase {
    const char* name;
    Vec3 euler;
    Vec3 forward;  // where +Z ends up
    Vec3 up;       // where +Y ends up
};

class EulerTurns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(EulerTurns, MapAxesAsWorkedByHand) {
    const auto& c = GetParam();
    const eng::Quat q = eng::euler(c.euler);
    expectNear(q * eng::axis::forward, c.forward);
    expectNear(q * eng::axis::up, c.up);
}

// The last case fixes the order: pitch takes up to +Z and yaw then takes it to +X, while forward
// goes to -Y and stays there. With yaw first, forward would end at +X.
INSTANTIATE_TEST_SUITE_P(Cases, EulerTurns,
                         ::testing::Values(TurnCase{"YawRight", {0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
                                           TurnCase{"YawLeft", {0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
                                           TurnCase{"PitchDown", {90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
                                           TurnCase{"Roll", {0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
                                           // roll first, then pitch, then yaw
                                           TurnCase{"PitchThenYaw", {90, 90, 0}, {0, -1, 0}, {1, 0, 0}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Math, EulerAnglesRoundTripInZeroTo360) {
    for (Vec3 e : {Vec3{10, 20, 30}, Vec3{350, 110, 0}, Vec3{0, 270, 5}, Vec3{45, 0, 300}}) {
        const Vec3 back = eng::eulerAngles(eng::euler(e));
        const eng::Quat a = eng::euler(e), b = eng::euler(back);
        // q and -q are the same rotation, so the dot product may be 1 or -1; the Euler triples
        // themselves are not compared, as they need not be unique.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    expectNear(eng::eulerAngles(eng::euler(0, -90, 0)), {0, 270, 0});
}

TEST(Math, LookRotationPointsForwardAndKeepsUpUp) {
    const eng::Quat q = eng::lookRotation({1, 0, 1});
    expectNear(q * eng::axis::forward, glm::normalize(Vec3{1, 0, 1}));
    expectNear(q * eng::axis::up, {0, 1, 0});
    expectNear(eng::eulerAngles(q), {0, 45, 0});
    // Straight up: still a valid rotation.
    expectNear(eng::lookRotation({0, 1, 0}) * eng::axis::forward, {0, 1, 0});
    // A zero direction has no heading and gives the identity rather than NaN.
    EXPECT_EQ(eng::lookRotation({0, 0, 0}), eng::kIdentity);
}

TEST(Math, AngleLerpTakesTheShortWay) {
    EXPECT_NEAR(eng::lerpAngle(350, 10, 0.5f), 360, 1e-4);  // through 0, not 180
    // From 10 to 350 the short way is -20 degrees, and half of that gives 0; the result is not
    // wrapped, as the 360 above shows.
    EXPECT_NEAR(eng::lerpAngle(10, 350, 0.5f), 0, 1e-4);
    EXPECT_NEAR(eng::lerpAngle(0, 90, 2.0f), 90, 1e-4);  // t clamped
    EXPECT_NEAR(eng::deltaAngle(180, -170), 10, 1e-4);
}

TEST(Math, RotationInterpolationsClampAndTakeShortArc) {
    const eng::Quat a = eng::euler(0, 0, 0), b = eng::euler(0, 90, 0);
    expectNear(eng::eulerAngles(eng::slerp(a, b, 0.5f)), {0, 45, 0});
    expectNear(eng::eulerAngles(eng::nlerp(a, b, 1.5f)), {0, 90, 0});
    expectNear(eng::eulerAngles(eng::slerp(a, -b, 0.5f)), {0, 45, 0});  // same rotation, other sign
}

}  // namespace
