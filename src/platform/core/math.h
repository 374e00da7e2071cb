// The engine's math, on glm, with the engine's conventions fixed in one place:
// left-handed, +Y up, +Z forward, +X right; angles in degrees; Euler angles apply Z, then X, then Y
// (q = qY * qX * qZ), so a positive pitch tilts the forward vector down and a positive yaw turns it right.
// Rotating a vector is `q * v`. Everything is 32-bit float, as the game's displayed arithmetic expects.
#pragma once

#include <concepts>
#include <string>

#include "platform/core/math_types.h"

namespace fp {

// ---- Scalars ----

/// `value` limited to [min, max].
float clamp(float value, float min, float max);
int clamp(int value, int min, int max);
/// `value` limited to [0, 1].
float clamp01(float value);
/// a + (b - a) * t with t limited to [0, 1].
float lerp(float a, float b, float t);
float lerpUnclamped(float a, float b, float t);
/// Where `value` lies between a and b as 0..1 (limited); 0 when a equals b.
float inverseLerp(float a, float b, float value);
/// `current` moved toward `target` by at most `maxDelta`, never past it.
float moveTowards(float current, float target, float maxDelta);
/// `t` wrapped into [0, length): repeat(370, 360) is 10, repeat(-10, 360) is 350.
float repeat(float t, float length);
/// Shortest signed difference from `current` to `target`, degrees, in [-180, 180].
float deltaAngle(float current, float target);
/// Interpolates angles in degrees along the shortest way; t limited to [0, 1].
float lerpAngle(float a, float b, float t);
/// True when a and b differ by no more than rounding noise (relative 1e-6, at least 8 float epsilons).
bool approximately(float a, float b);
/// 1 for zero and positive values, -1 for negative ones.
float sign(float value);

// ---- Vectors ----

float dot(const Vec3& a, const Vec3& b);
/// Left-handed use of the usual formula: cross(kRight, kUp) is kForward.
Vec3 cross(const Vec3& a, const Vec3& b);
float magnitude(const Vec3& v);
float magnitude(const Vec2& v);
float sqrMagnitude(const Vec3& v);
float distance(const Vec3& a, const Vec3& b);
float distance(const Vec2& a, const Vec2& b);
/// `v` scaled to length 1; a vector shorter than 1e-5 gives the zero vector.
Vec3 normalized(const Vec3& v);
Vec2 normalized(const Vec2& v);
/// Unsigned angle between two directions, degrees in [0, 180]; 0 when either is zero.
float angleBetween(const Vec3& from, const Vec3& to);
/// `current` moved toward `target` by at most `maxDistance`, never past it.
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance);
/// `v` projected onto the line along `onNormal` (any length); zero when `onNormal` is zero.
Vec3 project(const Vec3& v, const Vec3& onNormal);
/// `v` with its component along `planeNormal` removed.
Vec3 projectOnPlane(const Vec3& v, const Vec3& planeNormal);
/// Component-wise a + (b - a) * t with t limited to [0, 1].
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Vec2 lerp(const Vec2& a, const Vec2& b, float t);
Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t);
/// Spherical interpolation of vectors: the direction turns along the arc, the length goes linearly; t in [0, 1].
Vec3 slerp(const Vec3& a, const Vec3& b, float t);
Color lerp(const Color& a, const Color& b, float t);

// ---- Rotations ----

/// Rotation from Euler angles in degrees (x pitch, y yaw, z roll), applied Z, then X, then Y.
Quat eulerToQuat(const Vec3& degrees);
/// Euler angles of a rotation, degrees, each in [0, 360). Pitch stays within [0, 90] or [270, 360); at a pole
/// (pitch 90 or 270) the roll reads 0 and the yaw carries the whole turn.
Vec3 quatToEuler(const Quat& rotation);
/// Rotation by `degrees` about `axis` (any length; a zero axis gives the identity).
Quat angleAxis(float degrees, const Vec3& axis);
/// Rotation by `radians` about the unit `axis`, as glm::angleAxis but through fmath.h's sin and cos.
Quat radiansAxis(float radians, const Vec3& unitAxis);
/// Rotation whose forward is `forward` and whose up is as close to `up` as possible. A zero forward gives the
/// identity; a forward along `up` turns from kForward the shortest way.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Shortest rotation that turns direction `from` into direction `to` (identity if either is zero).
Quat fromToRotation(const Vec3& from, const Vec3& to);
/// `from` turned toward `to` by at most `maxDegrees`, never past it (a negative step turns away).
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Angle of the smallest rotation between two rotations, degrees in [0, 180].
float quatAngle(const Quat& a, const Quat& b);
/// Spherical interpolation along the shortest arc, t limited to [0, 1].
Quat slerp(const Quat& a, const Quat& b, float t);
Quat slerpUnclamped(const Quat& a, const Quat& b, float t);
/// As glm::slerp (shortest arc, not normalised, t not limited) but through fmath.h's acos and sin.
Quat slerpShortest(const Quat& a, const Quat& b, float t);
/// Normalised linear interpolation along the shortest arc, t limited to [0, 1]; cheaper than slerp.
Quat lerp(const Quat& a, const Quat& b, float t);
Quat inverse(const Quat& q);
Quat normalized(const Quat& q);

// ---- Matrices ----

/// Translation * rotation * scale: a local-to-parent matrix.
Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale);
Mat4 inverse(const Mat4& m);
/// `point` through `m`, translation included.
Vec3 transformPoint(const Mat4& m, const Vec3& point);
/// `direction` through `m`, without translation.
Vec3 transformVector(const Mat4& m, const Vec3& direction);

// ---- Text ----

/// Shortest text that reads back to the same value: no grouping, no trailing zeros, integers without a point
/// (0.125, 12.2, 1000; -0 prints as 0). Plain digits for magnitudes from 1e-5 up to 1e15, exponent form
/// outside; "nan", "inf", "-inf" for the special values.
std::string formatNumber(double value);
/// The same for a float, judged at float precision: 12.2f prints "12.2".
std::string formatNumber(float value);
/// Integers as plain digits (so that an int argument picks neither floating overload).
template <std::integral T>
std::string formatNumber(T value) {
    return std::to_string(value);
}

}  // namespace fp
