#include "platform/physics/physics_shapes.h"

#include <algorithm>
#include <cmath>

namespace fp {

namespace {

Vec3 axisVector(int axis) {
    Vec3 v(0, 0, 0);
    v[axis] = 1;
    return v;
}

/// Ray against a sphere at `center` for an origin known to be outside it. Works from the perpendicular offset
/// rather than b^2 - c, which loses most of its digits when the origin is far away.
bool raySphere(Vec3 center, float radius, Vec3 origin, Vec3 direction, float& t, Vec3& normal) {
    Vec3 oc = center - origin;
    float along = glm::dot(oc, direction);
    Vec3 perp = oc - direction * along;
    float disc = radius * radius - glm::dot(perp, perp);
    if (disc < 0) return false;
    t = along - std::sqrt(disc);
    if (t < 0) return false;
    normal = (origin + direction * t - center) / radius;
    return true;
}

Vec3 closestOnSegment(float halfSegment, int axis, Vec3 p) {
    Vec3 q(0, 0, 0);
    q[axis] = std::clamp(p[axis], -halfSegment, halfSegment);
    return q;
}

}  // namespace

bool Bounds::contains(Vec3 p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Vec3 closestPointOnShape(const ShapeDims& dims, const ShapePose& pose, Vec3 point) {
    Vec3 local = glm::conjugate(pose.rotation) * (point - pose.position);
    Vec3 nearest;
    switch (dims.kind) {
    case ShapeKind::Box:
        nearest = glm::clamp(local, -dims.halfExtents, dims.halfExtents);
        break;
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
        float half = dims.kind == ShapeKind::Capsule ? dims.halfSegment : 0.0f;
        Vec3 q = closestOnSegment(half, dims.axis, local);
        Vec3 v = local - q;
        float len = glm::length(v);
        nearest = len <= dims.radius ? local : q + v * (dims.radius / len);
        break;
    }
    }
    return pose.position + pose.rotation * nearest;
}

bool raycastShape(const ShapeDims& dims, const ShapePose& pose, Vec3 origin, Vec3 direction, float maxDistance,
                  float& distance, Vec3& normal) {
    Quat inv = glm::conjugate(pose.rotation);
    Vec3 lo = inv * (origin - pose.position);
    Vec3 ld = inv * direction;
    float t = 0;
    Vec3 n(0, 0, 0);
    switch (dims.kind) {
    case ShapeKind::Box: {
        const Vec3& h = dims.halfExtents;
        if (std::abs(lo.x) <= h.x && std::abs(lo.y) <= h.y && std::abs(lo.z) <= h.z) return false;
        float tNear = -INFINITY, tFar = INFINITY;
        int entryAxis = 0;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(ld[i]) < 1e-12f) {
                if (std::abs(lo[i]) > h[i]) return false;
                continue;
            }
            float t1 = (-h[i] - lo[i]) / ld[i];
            float t2 = (h[i] - lo[i]) / ld[i];
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > tNear) {
                tNear = t1;
                entryAxis = i;
            }
            tFar = std::min(tFar, t2);
        }
        if (tNear > tFar || tNear < 0) return false;
        t = tNear;
        n[entryAxis] = ld[entryAxis] > 0 ? -1.0f : 1.0f;
        break;
    }
    case ShapeKind::Sphere:
        if (glm::dot(lo, lo) <= dims.radius * dims.radius) return false;
        if (!raySphere(Vec3(0, 0, 0), dims.radius, lo, ld, t, n)) return false;
        break;
    case ShapeKind::Capsule: {
        const float r = dims.radius, hs = dims.halfSegment;
        const int a = dims.axis;
        Vec3 off = lo - closestOnSegment(hs, a, lo);
        if (glm::dot(off, off) <= r * r) return false;
        bool found = false;
        t = INFINITY;
        // Side of the cylinder: the ray with its axial part removed, against a circle.
        Vec3 po = lo, pd = ld;
        po[a] = 0;
        pd[a] = 0;
        float pdLen2 = glm::dot(pd, pd);
        if (pdLen2 > 1e-12f) {
            float tMid = -glm::dot(po, pd) / pdLen2;
            Vec3 perp = po + pd * tMid;
            float disc = r * r - glm::dot(perp, perp);
            if (disc >= 0) {
                float tc = tMid - std::sqrt(disc / pdLen2);
                float axial = lo[a] + ld[a] * tc;
                if (tc >= 0 && std::abs(axial) <= hs) {
                    t = tc;
                    n = (po + pd * tc) / r;
                    found = true;
                }
            }
        }
        // The two caps; a cap hit inside the cylinder part is always beaten by the side hit above.
        for (float end : {-hs, hs}) {
            float ts;
            Vec3 ns;
            if (raySphere(axisVector(a) * end, r, lo, ld, ts, ns) && ts < t) {
                t = ts;
                n = ns;
                found = true;
            }
        }
        if (!found) return false;
        break;
    }
    }
    if (t > maxDistance) return false;
    distance = t;
    normal = glm::normalize(pose.rotation * n);
    return true;
}

Bounds shapeBounds(const ShapeDims& dims, const ShapePose& pose) {
    Bounds b;
    b.center = pose.position;
    switch (dims.kind) {
    case ShapeKind::Box: {
        glm::mat3 m = glm::mat3_cast(pose.rotation);
        for (int row = 0; row < 3; ++row)
            b.extents[row] = std::abs(m[0][row]) * dims.halfExtents.x + std::abs(m[1][row]) * dims.halfExtents.y +
                             std::abs(m[2][row]) * dims.halfExtents.z;
        break;
    }
    case ShapeKind::Sphere:
        b.extents = Vec3(dims.radius);
        break;
    case ShapeKind::Capsule:
        b.extents = glm::abs(pose.rotation * axisVector(dims.axis)) * dims.halfSegment + Vec3(dims.radius);
        break;
    }
    return b;
}

}  // namespace fp
