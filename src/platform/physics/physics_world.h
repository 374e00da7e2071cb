// The physics world: Bullet collision and rigid-body dynamics behind colliders, rigid bodies and queries.
//
// Each fixed step (after the fixedUpdate calls): transforms that changed are pushed to Bullet, the world steps
// 0.02 s, dynamic bodies are written back to their transforms, then trigger events are delivered.
//
// Trigger events. A pair is a trigger and any other live collider (another trigger included: both report it)
// whose shapes overlap, except colliders of one object or of one rigid body. Overlaps are taken at the step's
// start positions (after the push). Per pair and step: enter on the first step of an overlap, stay on every
// following step while it lasts, exit on the first step without it. Events are buffered and delivered after the
// step, exits first, then enters, then stays, each to the live components of both objects (onTriggerEnter /
// Stay / Exit with the other collider). Enter and stay are dropped when either collider stopped being live
// before its turn. A collider that is disabled, deactivated or destroyed while overlapping ends each of its
// pairs with exactly one exit: delivered at the next step to the live components of both objects, or, when the
// collider is being destroyed first, just before it is freed (so that `other` is still valid memory).
//
// Only what moved is pushed: the transforms of physics objects report their first change after each push.
// Queries (ray casts, sphere overlaps) see colliders where their transforms are now, as changes since the last
// step are pushed first. Rays that start inside a collider do not hit it; of colliders a ray meets at the same
// distance, the one live longest comes first. Triggers are reported when queriesHitTriggers() says so, unless
// the call says otherwise.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/math_types.h"
#include "platform/core/runtime_system.h"

class btDiscreteDynamicsWorld;
struct btDbvt;

namespace fp {

class Collider;
class Rigidbody;

/// Whether a query reports trigger colliders.
enum class QueryTriggers : uint8_t {
    /// As PhysicsWorld::queriesHitTriggers() says.
    UseGlobal,
    Ignore,
    Collide,
};

/// What a ray hit. The collider pointer is valid for the current call chain only (keep a Ref to hold on).
struct RaycastHit {
    Collider* collider = nullptr;
    /// World point where the ray crosses the collider's surface.
    Vec3 point{0, 0, 0};
    /// Unit surface normal at that point, world space.
    Vec3 normal{0, 0, 0};
    /// Distance from the ray's origin to the point, units.
    float distance = 0;

    /// The rigid body the hit collider moves with, or null.
    Rigidbody* rigidbody() const;
};

class PhysicsWorld final : public RuntimeSystem {
public:
    static constexpr int kSystemOrder = 200;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The current runtime's physics world (made on first use).
    static PhysicsWorld& current();

    /// Acceleration of gravity, units per second squared; default (0, -9.81, 0).
    Vec3 gravity() const;
    void setGravity(Vec3 gravity);
    /// Whether queries report trigger colliders by default; true unless set.
    bool queriesHitTriggers() const;
    void setQueriesHitTriggers(bool hit);
    /// Whether queries push changed transforms first (default true). Off, they see the last step's positions.
    bool autoSyncTransforms() const;
    void setAutoSyncTransforms(bool sync);

    /// Closest hit of the ray from `origin` along `direction` (any length but 0) within `maxDistance` units.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// Every collider the ray crosses within `maxDistance`, nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// Colliders touching or inside the sphere, in no particular order.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// As above into `out` (cleared first, no allocation once it has grown); returns the count.
    size_t overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// The point of `collider` nearest to `point` (the point itself when inside); see Collider::closestPoint.
    Vec3 closestPoint(Vec3 point, const Collider& collider) const;

    /// Pushes transforms that changed since the last push to Bullet.
    void syncTransforms();
    void fixedStep(double fixedDt) override;

    /// Live colliders and rigid bodies, for diagnostics.
    size_t colliderCount() const;
    size_t bodyCount() const;
    /// The Bullet world underneath, for benchmarks and diagnostics; game code goes through the calls above.
    btDiscreteDynamicsWorld& bulletWorld();
    /// The tree ray casts walk (leaves: padded boxes of the live colliders), for benchmarks and diagnostics.
    const btDbvt& queryTree() const;

    // Used by Collider and Rigidbody as they become live or not.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderShapeChanged(Collider& collider);
    void colliderDestroyed(Collider& collider);
    Rigidbody* attachedBodyOf(const Collider& collider) const;
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    /// Mass or kinematic flag changed: the Bullet body is rebuilt.
    void bodyRebuildNeeded(Rigidbody& body);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Makes the physics components loadable from content files by type name.
void registerPhysicsComponents();

}  // namespace fp
