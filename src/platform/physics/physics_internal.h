// Bullet-side records of colliders and rigid bodies, shared by the physics sources only.
#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/handle.h"
#include "platform/physics/physics_shapes.h"
#include "platform/physics/rigidbody.h"

namespace fp {

class Collider;

namespace detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const ShapePose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }

/// `inner` placed in the frame of `outer`.
inline ShapePose compose(const ShapePose& outer, const ShapePose& inner) {
    return {outer.position + outer.rotation * inner.position, outer.rotation * inner.rotation};
}
/// `world` seen from the frame of `frame`.
inline ShapePose relative(const ShapePose& frame, const ShapePose& world) {
    Quat inv = glm::conjugate(frame.rotation);
    return {inv * (world.position - frame.position), glm::normalize(inv * world.rotation)};
}

/// The user index on our Bullet objects says what the user pointer is.
enum ProxyKind : int { kColliderObject = 1, kBodyObject = 2 };

/// Freezes motion along / about the world axes named by RigidbodyConstraints bits, stopping what already moves.
inline void applyConstraints(btRigidBody& body, uint32_t constraints) {
    auto factor = [&](uint32_t bit) { return (constraints & bit) ? btScalar(0) : btScalar(1); };
    using C = RigidbodyConstraints;
    btVector3 linear(factor(C::kFreezePositionX), factor(C::kFreezePositionY), factor(C::kFreezePositionZ));
    btVector3 angular(factor(C::kFreezeRotationX), factor(C::kFreezeRotationY), factor(C::kFreezeRotationZ));
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
}

struct BodyProxy;

/// One live collider.
struct ColliderProxy {
    Collider* collider = nullptr;
    Handle handle;
    /// Fresh for each time the collider becomes live: its overlaps start anew.
    uint32_t id = 0;
    bool trigger = false;
    /// Its object has a component that handles trigger calls: only such colliders pair with a trigger whose own
    /// object has none.
    bool listens = false;
    ShapeDims dims;
    /// World pose of the shape, as Bullet has it (used by queries).
    ShapePose pose;
    /// Transform values last pushed, to see what changed.
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    std::unique_ptr<btCollisionShape> shape;
    /// Own Bullet object: for colliders without a body, and for triggers.
    std::unique_ptr<btCollisionObject> object;
    /// The body it moves with (triggers too, though they keep their own object), or null.
    BodyProxy* body = nullptr;
    /// Pose relative to the body, for children of the body's compound.
    ShapePose local;
    /// Index among the body's compound children, or -1.
    int childIndex = -1;
    size_t slot = 0;
    /// Its leaf in the world's query tree (a padded box around `pose` and `dims`), or null.
    btDbvtNode* queryLeaf = nullptr;
    /// Centre of the shape's box when the leaf was last placed.
    Vec3 queryCenter{0, 0, 0};
    bool reportedBadPose = false;

    bool inCompound() const { return body && !trigger; }
};

/// One live rigid body.
struct BodyProxy {
    Rigidbody* component = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    /// Every collider attached to the body, triggers included.
    std::vector<ColliderProxy*> colliders;
    /// The compound's children, by child index.
    std::vector<ColliderProxy*> children;
    /// Transform values last pushed or written back.
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    size_t slot = 0;
    bool inWorld = false;
    bool reportedBadPose = false;
};

}  // namespace detail
}  // namespace fp
