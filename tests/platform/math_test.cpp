// The math layer's conventions and helpers, as tables of cases.
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

namespace fp {
namespace {

// Writes values out for failure messages and traces; no check compares this text.
std::string text(const Vec3& v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}
// w comes first, set apart by its letter, then x, y and z.
std::string text(const Quat& q) {
    std::ostringstream out;
    out << "[w " << q.w << ", " << q.x << ", " << q.y << ", " << q.z << "]";
    return out.str();
}

::testing::AssertionResult near(const Vec3& got, const Vec3& expected, float tolerance = 1e-5f) {
    // Tests for "within" and not for "beyond", because a NaN distance compares false and so ends
    // up as a failure.
    if (distance(got, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text(got) << " is not " << text(expected);
}

// Same rotation, whichever of the two quaternions for it.
::testing::AssertionResult sameRotation(const Quat& got, const Quat& expected, float degrees = 1e-3f) {
    // The angle between the two rotations, in degrees. Comparing components would reject q against
    // -q, although both turn things the same way.
    const float angle = quatAngle(got, expected);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text(got) << " is " << angle << " degrees off "
                                         << text(expected);
}

::testing::AssertionResult sameAngles(const Vec3& got, const Vec3& expected, float degrees = 1e-3f) {
    for (int i = 0; i < 3; ++i) {
        // deltaAngle takes the short way round, so 359.9999 and 0 count as close. Whole turns of
        // difference are ignored as well; the range of the angles is checked separately in the
        // round trip test.
        if (std::abs(deltaAngle(got[i], expected[i])) > degrees) {
            return ::testing::AssertionFailure() << text(got) << " is not " << text(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(MathTest, EulerAnglesApplyZThenXThenY) {
    struct Case {
        const char* name;
        Vec3 euler;
        Vec3 input;
        Vec3 expected;
    };
    // The sine and cosine of 45 degrees.
    const float h = std::sqrt(0.5f);
    // The mixed cases are chosen so that another order gives another answer. With {90, 0, 90}, up
    // rolls to the left and the pitch about x leaves it there; pitched first, it would end up
    // forward. For pitch 30 and yaw 45, forward becomes (0, -0.5, 0.866), and the yaw then splits
    // 0.866 evenly between x and z, about 0.612 each.
    const std::vector<Case> cases = {
        {"identity", {0, 0, 0}, kForward, kForward},
        {"positive pitch tilts forward down", {90, 0, 0}, kForward, kDown},
        {"negative pitch tilts forward up", {-90, 0, 0}, kForward, kUp},
        {"positive yaw turns forward right", {0, 90, 0}, kForward, kRight},
        {"negative yaw turns forward left", {0, -90, 0}, kForward, kLeft},
        {"positive roll turns up to the left", {0, 0, 90}, kUp, kLeft},
        {"positive roll turns right to up", {0, 0, 90}, kRight, kUp},
        {"pitch before yaw: right", {90, 90, 0}, kRight, kBack},
        {"pitch before yaw: forward", {90, 90, 0}, kForward, kDown},
        {"roll before pitch", {90, 0, 90}, kUp, kLeft},
        {"roll before yaw", {0, 90, 90}, kUp, kForward},
        {"pitch 30 yaw 45", {30, 45, 0}, kForward, {0.8660254f * h, -0.5f, 0.8660254f * h}},
        {"a full turn is no turn", {360, -720, 360}, kForward, kForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(eulerToQuat(c.euler) * c.input, c.expected));
    }
}

TEST(MathTest, QuatToEulerReadsBackInRangeAndStableAtThePoles) {
    struct Case {
        const char* name;
        Vec3 input;
        Vec3 expected;
    };
    // Pitch is read back between -90 and 90 and then wrapped, so 120 comes back as 60 with yaw and
    // roll turned by 180. At the poles yaw and roll turn about the same line and only their
    // combination is left. It goes into yaw, with roll 0: looking down gives 30 - 20 = 10, looking
    // up gives 30 + 20 = 50.
    const std::vector<Case> cases = {
        {"plain", {10, 20, 30}, {10, 20, 30}},
        {"negatives wrap to [0, 360)", {-10, -20, -30}, {350, 340, 330}},
        {"zero", {0, 0, 0}, {0, 0, 0}},
        {"over a turn", {45, 370, 0}, {45, 10, 0}},
        {"just below a turn", {0, 359.5f, 0}, {0, 359.5f, 0}},
        {"pitch past 90 flips yaw and roll", {120, 0, 0}, {60, 180, 180}},
        {"pole looking down", {90, 30, 0}, {90, 30, 0}},
        {"pole looking down folds roll into yaw", {90, 30, 20}, {90, 10, 0}},
        {"pole looking up folds roll into yaw", {-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 got = quatToEuler(eulerToQuat(c.input));
        EXPECT_TRUE(sameAngles(got, c.expected));
        // Holds whatever set of angles was picked: the angles read back must rebuild the same
        // rotation.
        EXPECT_TRUE(sameRotation(eulerToQuat(got), eulerToQuat(c.input)));
    }
}

// Round trips over a grid, poles and near-poles included: the same rotation comes back, every angle in range.
TEST(MathTest, QuatToEulerRoundTripsEverywhere) {
    // Values just beside 90 and -90 are included because yaw and roll are hardest to tell apart
    // there. 135 and 270 lie outside the pitch range that is read back directly.
    const float pitches[] = {-90, -89.999f, -60, -1, 0, 0.001f, 45, 89.99f, 89.9999f, 90, 135, 270};
    for (float x : pitches) {
        // The steps of 45 and 60 are exact in float, so both loops do reach 180. The grid has 12 *
        // 9 * 7 = 756 rotations.
        for (float y = -180; y <= 180; y += 45) {
            for (float z = -180; z <= 180; z += 60) {
                const Quat q = eulerToQuat({x, y, z});
                const Vec3 e = quatToEuler(q);
                SCOPED_TRACE(text(Vec3(x, y, z)) + " -> " + text(e));
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(e[i], 0.0f);
                    // Strictly below 360. Adding 360 to a tiny negative angle such as -0.000001
                    // rounds to exactly 360 in float, which has to come back as 0.
                    EXPECT_LT(e[i], 360.0f);
                }
                // Allows 0.01 degrees, ten times the default tolerance, since the near-pole values
                // are part of the grid.
                EXPECT_TRUE(sameRotation(eulerToQuat(e), q, 0.01f));
            }
        }
    }
}

TEST(MathTest, LookRotationPointsForwardWithUpKept) {
    struct Case {
        const char* name;
        Vec3 forward;
        Vec3 up;
        Quat expected;
    };
    // Forward may have any length. In the "another up" case the up vector points right, which is a
    // roll of -90, since a positive roll turns up to the left.
    const std::vector<Case> cases = {
        {"forward", kForward, kUp, kIdentity},
        {"right is yaw 90", {3, 0, 0}, kUp, eulerToQuat({0, 90, 0})},
        {"down and ahead is pitch 45", {0, -1, 1}, kUp, eulerToQuat({45, 0, 0})},
        {"behind is yaw 180", kBack, kUp, eulerToQuat({0, 180, 0})},
        {"another up rolls", kForward, kRight, eulerToQuat({0, 0, -90})},
        {"zero forward is the identity", kZero3, kUp, kIdentity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameRotation(lookRotation(c.forward, c.up), c.expected));
    }
    // Forward along up: no up can be kept, but forward must still be right (and no NaN).
    for (const Vec3& f : {kUp, kDown}) {
        // Only the direction of forward is checked, because the roll is a free choice here. A NaN
        // result would fail in near.
        EXPECT_TRUE(near(lookRotation(f) * kForward, f));
    }
}

TEST(MathTest, FromToRotationTurnsTheShortestWay) {
    struct Case {
        const char* name;
        Vec3 from;
        Vec3 to;
    };
    // For opposite directions the cross product is zero and gives no axis, so some perpendicular
    // one has to be found. The three opposite cases try this along different directions.
    const std::vector<Case> cases = {
        {"right angle", kForward, kRight},
        {"any lengths", {0, 0, 5}, {0, 2, 2}},
        {"same direction", kUp, {0, 3, 0}},
        {"opposite on the ground", kRight, kLeft},
        {"opposite along up", kUp, kDown},
        {"opposite slanted", {1, 1, 0}, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = fromToRotation(c.from, c.to);
        // Both sides are normalized because the rotation carries directions only: {0, 0, 5} turned
        // onto {0, 2, 2} keeps its length.
        EXPECT_TRUE(near(q * normalized(c.from), normalized(c.to)));
        // The turn must be no larger than the angle between the vectors. This catches a rotation
        // that arrives at the right direction but adds a twist on the way.
        EXPECT_NEAR(quatAngle(kIdentity, q), angleBetween(c.from, c.to), 1e-3f);
    }
    // A zero vector has no direction to turn from, so nothing is turned.
    EXPECT_TRUE(sameRotation(fromToRotation(kZero3, kUp), kIdentity));
}

TEST(MathTest, RotationStepsAndInterpolation) {
    const Quat yaw90 = eulerToQuat({0, 90, 0});
    // The last argument is the largest step in degrees: 30 of the 90 are taken.
    EXPECT_TRUE(sameRotation(rotateTowards(kIdentity, yaw90, 30), eulerToQuat({0, 30, 0})));
    EXPECT_TRUE(sameRotation(rotateTowards(kIdentity, yaw90, 120), yaw90));  // never past the target
    // Equal ends leave an angle of zero, which must not lead to a division by zero.
    EXPECT_TRUE(sameRotation(rotateTowards(yaw90, yaw90, 5), yaw90));

    EXPECT_TRUE(sameRotation(slerp(kIdentity, yaw90, 0.5f), eulerToQuat({0, 45, 0})));
    EXPECT_TRUE(sameRotation(slerp(kIdentity, -yaw90, 0.5f), eulerToQuat({0, 45, 0})));  // shortest arc
    EXPECT_TRUE(sameRotation(slerp(kIdentity, yaw90, 2), yaw90));                        // t is limited
    EXPECT_TRUE(sameRotation(lerp(kIdentity, -yaw90, 0.5f), eulerToQuat({0, 45, 0})));
    EXPECT_TRUE(sameRotation(inverse(yaw90) * yaw90, kIdentity));

    // Small angles stay exact (an acos of a dot near 1 would read 0 here).
    EXPECT_NEAR(quatAngle(kIdentity, angleAxis(0.01f, kUp)), 0.01f, 1e-4f);
    // The two signs stand for one rotation, so the angle between them is 0 and not 360.
    EXPECT_NEAR(quatAngle(yaw90, -yaw90), 0, 1e-4f);
    EXPECT_NEAR(quatAngle(kIdentity, eulerToQuat({0, 0, 180})), 180, 1e-3f);
    // The axis is normalized, so its length of 5 does not change the angle. An axis of zero length
    // gives the identity.
    EXPECT_TRUE(sameRotation(angleAxis(90, {0, 5, 0}), yaw90));
    EXPECT_TRUE(sameRotation(angleAxis(90, kZero3), kIdentity));
}

TEST(MathTest, ScalarHelpers) {
    struct Case {
        const char* name;
        float got;
        float expected;
    };
    // The calls run while the table is built, so the trace name is what identifies a failing row.
    // An empty range gives 0 instead of dividing 0 by 0. lerpAngle from 350 to 10 covers a
    // difference of 20, and half of it lands on 360: the result is not wrapped back to 0. Exactly
    // half a turn counts as +180, and the sign of zero is 1.
    const std::vector<Case> cases = {
        {"clamp above", clamp(5.0f, 0.0f, 3.0f), 3},
        {"clamp below", clamp(-5.0f, 0.0f, 3.0f), 0},
        {"clamp01", clamp01(1.5f), 1},
        {"lerp limits t", lerp(0, 10, 1.5f), 10},
        {"lerp below 0", lerp(0, 10, -1), 0},
        {"lerpUnclamped", lerpUnclamped(0, 10, 1.5f), 15},
        {"inverseLerp", inverseLerp(10, 20, 15), 0.5f},
        {"inverseLerp limits", inverseLerp(10, 20, 30), 1},
        {"inverseLerp of an empty range", inverseLerp(5, 5, 5), 0},
        {"moveTowards steps", moveTowards(0, 10, 3), 3},
        {"moveTowards stops at target", moveTowards(9, 10, 3), 10},
        {"moveTowards down", moveTowards(10, 0, 3), 7},
        {"repeat above", repeat(370, 360), 10},
        {"repeat below", repeat(-10, 360), 350},
        {"repeat on the length", repeat(360, 360), 0},
        {"deltaAngle across 0", deltaAngle(350, 10), 20},
        {"deltaAngle backwards", deltaAngle(10, 350), -20},
        {"deltaAngle half a turn", deltaAngle(0, 180), 180},
        {"deltaAngle over turns", deltaAngle(0, 725), 5},
        {"lerpAngle the short way", lerpAngle(350, 10, 0.5f), 360},
        {"lerpAngle limits t", lerpAngle(0, 90, 2), 90},
        {"sign of zero", sign(0), 1},
        {"sign of negative", sign(-2), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.got, c.expected, 1e-5f);
    }
    // Kept out of the table, whose fields are floats, to show that clamp takes whole numbers too.
    EXPECT_EQ(clamp(7, 0, 5), 5);
}

TEST(MathTest, Approximately) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The tolerance grows with the values: at a million a difference of 0.5 is still equal, while
    // 4 is not. Close to zero a small fixed allowance takes over, so 1e-7 matches 0 and 1e-5 does
    // not.
    const std::vector<Case> cases = {
        {1, 1 + 1e-7f, true},   {1, 1.001f, false},     {0, 1e-7f, true},
        {0, 1e-5f, false},      {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 4, false},
        {-2, -2, true},         {0.1f + 0.2f, 0.3f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(approximately(c.a, c.b), c.expected) << c.a << " ~ " << c.b;
    }
}

TEST(MathTest, VectorHelpers) {
    struct Case {
        const char* name;
        Vec3 got;
        Vec3 expected;
    };
    // x and z of a unit vector halfway between right and forward.
    const float h = std::sqrt(0.5f);
    // slerp blends direction and length separately: halfway between length 1 and length 2 is 1.5,
    // at 45 degrees, hence 1.5 * h on both axes. A zero end has no direction, so it falls back to
    // a straight blend. Vectors as short as 1e-6 are normalized to zero, so that rounding noise
    // does not turn into a direction.
    const std::vector<Case> cases = {
        {"normalized", normalized(Vec3(3, 4, 0)), {0.6f, 0.8f, 0}},
        {"normalized zero stays zero", normalized(kZero3), kZero3},
        {"normalized tiny is zero", normalized(Vec3(1e-6f, 0, 0)), kZero3},
        {"cross of right and up is forward", cross(kRight, kUp), kForward},
        {"moveTowards steps", moveTowards(kZero3, {10, 0, 0}, 3), {3, 0, 0}},
        {"moveTowards stops at target", moveTowards({9, 0, 0}, {10, 0, 0}, 3), {10, 0, 0}},
        {"project onto any length", project({1, 1, 0}, {2, 0, 0}), {1, 0, 0}},
        {"project onto zero", project({1, 1, 0}, kZero3), kZero3},
        {"projectOnPlane", projectOnPlane({1, 1, 0}, {0, 3, 0}), {1, 0, 0}},
        {"lerp limits t", lerp(kZero3, kOne3, 2), kOne3},
        {"slerp turns and scales", slerp(kRight, {0, 0, 2}, 0.5f), {1.5f * h, 0, 1.5f * h}},
        {"slerp with a zero end is linear", slerp(kZero3, {0, 0, 2}, 0.5f), {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(c.got, c.expected));
    }
    EXPECT_NEAR(angleBetween(kRight, {0, 5, 0}), 90, 1e-4f);
    EXPECT_NEAR(angleBetween(kForward, kBack), 180, 1e-4f);
    // Compared exactly: with a zero vector there is no angle to measure, and the answer is a plain
    // 0.
    EXPECT_EQ(angleBetween(kZero3, kUp), 0);
    EXPECT_NEAR(distance(Vec3(1, 2, 3), Vec3(4, 6, 3)), 5, 1e-6f);
    EXPECT_NEAR(magnitude(Vec2(3, 4)), 5, 1e-6f);
    EXPECT_EQ(normalized(Vec2(0, 0)), Vec2(0, 0));
    EXPECT_EQ(lerp(kBlack, kWhite, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(MathTest, MatricesPlaceScaleRotateThenMove) {
    const Mat4 m = trs({1, 2, 3}, eulerToQuat({0, 90, 0}), {2, 2, 2});
    EXPECT_TRUE(near(transformPoint(m, kRight), {1, 2, 1}));  // (2, 0, 0) turned to (0, 0, -2), then moved
    // A vector is scaled and turned but not moved: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0).
    // The translation {1, 2, 3} must not show up.
    EXPECT_TRUE(near(transformVector(m, kForward), {2, 0, 0}));
    // Takes the point from the first check back to where it started.
    EXPECT_TRUE(near(transformPoint(inverse(m), {1, 2, 1}), kRight));
}

// Callers name T themselves: a braced list gives the compiler nothing to deduce it from, and T
// decides whether a value is formatted as float or as double.
template <class T>
void expectFormats(const std::vector<std::pair<T, const char*>>& cases) {
    for (const auto& [value, expected] : cases) EXPECT_EQ(formatNumber(value), expected) << "for " << value;
}

TEST(MathTest, FormatNumberIsShortestReadBack) {
    // Plain notation still holds at 1e14 and 0.00001, while 1e15 and 1e-7 switch to an exponent.
    // Negative zero loses its sign. 0.1 + 0.2 needs all 17 digits, because anything shorter would
    // read back as a different double.
    expectFormats<double>({
        {0.125, "0.125"},
        {12.2, "12.2"},
        {1000, "1000"},
        {0, "0"},
        {-0.0, "0"},
        {-3.5, "-3.5"},
        {123456789, "123456789"},
        {1e14, "100000000000000"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.00001, "0.00001"},
        {1e15, "1e+15"},
        {1e-7, "1e-07"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    });
    // Floats need their own path: 12.2f widened to double is about 12.1999998, and the shortest
    // text for that double would be much longer than "12.2".
    expectFormats<float>({
        {12.2f, "12.2"},
        {0.1f, "0.1"},
        {1680, "1680"},
        {1500.0f + 4 * 0.03f * 1500.0f, "1680"},  // 32-bit arithmetic lands on the whole number
        {-0.5f, "-0.5"},
        {16777216.0f, "16777216"},
    });
    EXPECT_EQ(formatNumber(42), "42");
    // The value does not fit in 32 bits, so passing it through an int on the way would change the
    // digits.
    EXPECT_EQ(formatNumber(int64_t{-9000000000}), "-9000000000");
}

}  // namespace
}  // namespace fp
