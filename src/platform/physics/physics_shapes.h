// Exact geometry of the collider shapes (box, sphere, capsule): closest points, ray hits and world bounds.
//
// The physics world uses Bullet for contacts and rigid-body motion, but answers ray casts, sphere overlaps and
// closest-point queries with these closed forms on the candidates of a box tree (the world's own for rays,
// Bullet's broadphase for spheres): exact, cheap, and the same numbers whether a collider stands alone or is part
// of a rigid body.
#pragma once

#include <cstdint>

#include "platform/core/math_types.h"

namespace fp {

/// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0, 0, 0};
    /// Half the size along each axis, 0 or more.
    Vec3 extents{0, 0, 0};

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    /// True when `p` lies inside or on the box.
    bool contains(Vec3 p) const;
};

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

/// A shape's dimensions with the transform's scale already applied, in world units.
struct ShapeDims {
    ShapeKind kind = ShapeKind::Box;
    /// Box: half the size along its local axes.
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};
    /// Sphere and capsule radius.
    float radius = 0.5f;
    /// Capsule: half the length of the inner segment (the height without the two caps), 0 or more.
    float halfSegment = 0;
    /// Capsule: the local axis of its length, 0 = X, 1 = Y, 2 = Z.
    int axis = 1;
};

/// Where a shape's centre sits and how it is turned, in world space.
struct ShapePose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

/// The point of the shape (surface or inside) nearest to `point`; `point` itself when it is inside.
Vec3 closestPointOnShape(const ShapeDims& dims, const ShapePose& pose, Vec3 point);

/// First crossing of the shape's surface by the ray `origin + t * direction` (`direction` of unit length) with
/// 0 <= t <= maxDistance. A ray that starts inside the shape does not hit it. On a hit, `distance` is t and
/// `normal` the unit surface normal there.
bool raycastShape(const ShapeDims& dims, const ShapePose& pose, Vec3 origin, Vec3 direction, float maxDistance,
                  float& distance, Vec3& normal);

/// The world box around the shape.
Bounds shapeBounds(const ShapeDims& dims, const ShapePose& pose);

}  // namespace fp
