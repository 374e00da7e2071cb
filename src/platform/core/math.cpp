#include "platform/core/math.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include "platform/base/number_chars.h"
#include "platform/base/fmath.h"

namespace fp {

namespace {

constexpr float kNormalizeFloor = 1e-5f;

// Degrees wrapped into [0, 360); rounding may land exactly on 360, which reads as 0.
float wrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0) wrapped += 360.0;
    const auto result = static_cast<float>(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

template <class T>
std::string formatShortest(T value) {
    if (value == 0) return "0";  // also -0: a sign on nothing only confuses a display
    char text[512];
    const T size = std::abs(value);
    const bool plain = size >= T(1e-5) && size < T(1e15);
    const auto result = plain ? toChars(text, text + sizeof text, value, std::chars_format::fixed)
                              : toChars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace

// ---- Scalars ----

float clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
int clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float inverseLerp(float a, float b, float value) { return a != b ? clamp01((value - a) / (b - a)) : 0.0f; }

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }

float deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

bool approximately(float a, float b) {
    const float scale = std::max(std::abs(a), std::abs(b));
    return std::abs(b - a) <= std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8);
}

float sign(float value) { return value >= 0 ? 1.0f : -1.0f; }

// ---- Vectors ----

float dot(const Vec3& a, const Vec3& b) { return glm::dot(a, b); }
Vec3 cross(const Vec3& a, const Vec3& b) { return glm::cross(a, b); }
float magnitude(const Vec3& v) { return glm::length(v); }
float magnitude(const Vec2& v) { return glm::length(v); }
float sqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
float distance(const Vec3& a, const Vec3& b) { return glm::length(b - a); }
float distance(const Vec2& a, const Vec2& b) { return glm::length(b - a); }

Vec3 normalized(const Vec3& v) {
    const float length = glm::length(v);
    return length > kNormalizeFloor ? v / length : kZero3;
}
Vec2 normalized(const Vec2& v) {
    const float length = glm::length(v);
    return length > kNormalizeFloor ? v / length : Vec2(0, 0);
}

float angleBetween(const Vec3& from, const Vec3& to) {
    const float denominator = std::sqrt(sqrMagnitude(from) * sqrMagnitude(to));
    if (denominator < 1e-15f) return 0;
    return fp::math::acos(clamp(dot(from, to) / denominator, -1.0f, 1.0f)) * kRadToDeg;
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 delta = target - current;
    const float length = glm::length(delta);
    if (length <= maxDistance || length == 0) return target;
    return current + delta / length * maxDistance;
}

Vec3 project(const Vec3& v, const Vec3& onNormal) {
    const float lengthSq = sqrMagnitude(onNormal);
    if (lengthSq < std::numeric_limits<float>::epsilon()) return kZero3;
    return onNormal * (dot(v, onNormal) / lengthSq);
}

Vec3 projectOnPlane(const Vec3& v, const Vec3& planeNormal) { return v - project(v, planeNormal); }

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

Vec3 slerp(const Vec3& a, const Vec3& b, float t) {
    t = clamp01(t);
    const float lengthA = magnitude(a), lengthB = magnitude(b);
    const float length = lerpUnclamped(lengthA, lengthB, t);
    if (lengthA <= kNormalizeFloor || lengthB <= kNormalizeFloor) return lerpUnclamped(a, b, t);
    const Vec3 dirA = a / lengthA, dirB = b / lengthB;
    const Quat turn = fromToRotation(dirA, dirB);
    return slerpUnclamped(kIdentity, turn, t) * dirA * length;
}

Color lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {lerpUnclamped(a.r, b.r, t), lerpUnclamped(a.g, b.g, t), lerpUnclamped(a.b, b.b, t),
            lerpUnclamped(a.a, b.a, t)};
}

// ---- Rotations ----

// Built in double from half angles so that whole-degree inputs give clean quaternions.
Quat eulerToQuat(const Vec3& degrees) {
    const double hx = static_cast<double>(degrees.x) * (std::numbers::pi / 360.0);
    const double hy = static_cast<double>(degrees.y) * (std::numbers::pi / 360.0);
    const double hz = static_cast<double>(degrees.z) * (std::numbers::pi / 360.0);
    const glm::dquat qx(fp::math::cos(hx), fp::math::sin(hx), 0, 0);
    const glm::dquat qy(fp::math::cos(hy), 0, fp::math::sin(hy), 0);
    const glm::dquat qz(fp::math::cos(hz), 0, 0, fp::math::sin(hz));
    return Quat(qy * qx * qz);
}

// With R = Ry * Rx * Rz: R[1][2] = -sin x, R[1][0] = cos x sin z, R[1][1] = cos x cos z,
// R[0][2] = sin y cos x, R[2][2] = cos y cos x (row, column). At a pole cos x is 0 and only y - z (or y + z)
// is defined; the roll is then taken as 0 and R[2][0] = -sin y, R[0][0] = cos y.
Vec3 quatToEuler(const Quat& rotation) {
    const glm::dquat q = glm::normalize(glm::dquat(rotation));
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double m00 = 1 - 2 * (y * y + z * z);
    const double m02 = 2 * (x * z + w * y);
    const double m10 = 2 * (x * y + w * z);
    const double m11 = 1 - 2 * (x * x + z * z);
    const double m12 = 2 * (y * z - w * x);
    const double m20 = 2 * (x * z - w * y);
    const double m22 = 1 - 2 * (x * x + y * y);

    const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    const double pitch = fp::math::atan2(-m12, cosPitch);
    double yaw, roll;
    // Below this the float input cannot tell yaw from roll any more.
    if (cosPitch > 1e-5) {
        yaw = fp::math::atan2(m02, m22);
        roll = fp::math::atan2(m10, m11);
    } else {
        yaw = fp::math::atan2(-m20, m00);
        roll = 0;
    }
    constexpr double kToDeg = 180.0 / std::numbers::pi;
    return {wrapDegrees(pitch * kToDeg), wrapDegrees(yaw * kToDeg), wrapDegrees(roll * kToDeg)};
}

Quat angleAxis(float degrees, const Vec3& axis) {
    const Vec3 unit = normalized(axis);
    if (unit == kZero3) return kIdentity;
    return radiansAxis(degrees * kDegToRad, unit);
}

Quat radiansAxis(float radians, const Vec3& unitAxis) {
    const float half = radians * 0.5f;
    return Quat(fp::math::cos(half), unitAxis * fp::math::sin(half));
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = normalized(forward);
    if (f == kZero3) return kIdentity;
    const Vec3 side = cross(up, f);
    if (magnitude(side) < 1e-6f) return fromToRotation(kForward, f);
    const Vec3 right = glm::normalize(side);
    const Vec3 trueUp = cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Quat fromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = normalized(from), b = normalized(to);
    if (a == kZero3 || b == kZero3) return kIdentity;
    const float cosine = dot(a, b);
    if (cosine >= 1.0f - 1e-6f) return kIdentity;
    if (cosine <= -1.0f + 1e-6f) {
        // Opposite: any axis at right angles will do; prefer turning about up, as a yaw.
        Vec3 axis = cross(a, kUp);
        if (magnitude(axis) < 1e-3f) axis = cross(a, kRight);
        return radiansAxis(kPi, glm::normalize(axis));
    }
    const Vec3 axis = cross(a, b);
    return glm::normalize(Quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = quatAngle(from, to);
    if (angle == 0 || angle <= maxDegrees) return to;
    return slerpUnclamped(from, to, maxDegrees / angle);
}

// atan2 of the relative rotation's parts keeps small angles exact, where acos of a dot near 1 would not.
float quatAngle(const Quat& a, const Quat& b) {
    const glm::dquat relative = glm::inverse(glm::dquat(a)) * glm::dquat(b);
    const double sine = std::sqrt(relative.x * relative.x + relative.y * relative.y + relative.z * relative.z);
    return static_cast<float>(2.0 * fp::math::atan2(sine, std::abs(relative.w)) * (180.0 / std::numbers::pi));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return slerpUnclamped(a, b, clamp01(t)); }
Quat slerpUnclamped(const Quat& a, const Quat& b, float t) { return glm::normalize(slerpShortest(a, b, t)); }

Quat slerpShortest(const Quat& a, const Quat& b, float t) {
    float cosTheta = glm::dot(a, b);
    Quat z = b;
    if (cosTheta < 0) {
        z = -b;
        cosTheta = -cosTheta;
    }
    // Nearly the same rotation: the sine below would divide by almost nothing.
    if (cosTheta > 1 - std::numeric_limits<float>::epsilon())
        return Quat(glm::mix(a.w, z.w, t), glm::mix(a.x, z.x, t), glm::mix(a.y, z.y, t), glm::mix(a.z, z.z, t));
    const float angle = fp::math::acos(cosTheta);
    return (fp::math::sin((1 - t) * angle) * a + fp::math::sin(t * angle) * z) / fp::math::sin(angle);
}

Quat lerp(const Quat& a, const Quat& b, float t) {
    t = clamp01(t);
    const Quat target = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(a * (1 - t) + target * t);
}

Quat inverse(const Quat& q) { return glm::inverse(q); }
Quat normalized(const Quat& q) { return glm::normalize(q); }

// ---- Matrices ----

Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    return glm::scale(glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation), scale);
}
Mat4 inverse(const Mat4& m) { return glm::inverse(m); }
Vec3 transformPoint(const Mat4& m, const Vec3& point) { return Vec3(m * Vec4(point, 1.0f)); }
Vec3 transformVector(const Mat4& m, const Vec3& direction) { return Vec3(m * Vec4(direction, 0.0f)); }

// ---- Text ----

std::string formatNumber(double value) { return formatShortest(value); }
std::string formatNumber(float value) { return formatShortest(value); }

}  // namespace fp
