// Colliders: the shapes the physics world knows, as components of scene objects.
//
// A collider takes part in physics only while it is live (its object active in the hierarchy and the component
// enabled); its Bullet object is made on enable and removed on disable. Sizes are scaled by the transform's
// lossy scale (absolute values). A collider under a rigid body (on the body's object or a descendant) moves with
// that body; a trigger never collides, it only reports what overlaps it (see physics_world.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/physics/physics_shapes.h"

namespace fp {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderProxy;
}

class Collider : public Component {
public:
    static constexpr std::string_view kTypeName = "Collider";

    /// A trigger reports overlaps (enter / stay / exit) and never pushes anything.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    /// Centre of the shape in the object's local space (scaled with the object).
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);

    /// The live rigid body this collider moves with (on its object or the nearest ancestor), or null.
    Rigidbody* attachedRigidbody() const;
    /// World box around the shape, from the current transform.
    Bounds bounds() const;
    /// The point of the collider nearest to `position` (world), on its surface or inside it; `position` itself
    /// when it is inside. Uses the current transform.
    Vec3 closestPoint(Vec3 position) const;

    /// The shape's dimensions for a lossy scale of `scale`.
    virtual ShapeDims scaledDims(Vec3 scale) const = 0;
    /// The shape's dimensions and world pose from the current transform.
    ShapeDims shapeDims() const;
    ShapePose shapePose() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    Collider() = default;
    /// A size field changed: a live collider rebuilds its shape.
    void shapeChanged();
    /// What is wrong with the serialized sizes (for one message on enable); empty when nothing is.
    virtual std::string fieldProblem() const { return {}; }

    /// The fields every collider type serializes first.
    template <class V>
    void visitColliderFields(V& v) {
        v("isTrigger", isTrigger_);
        v("center", center_);
    }

    bool isTrigger_ = false;
    Vec3 center_{0, 0, 0};

private:
    friend class PhysicsWorld;
    detail::ColliderProxy* proxy_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    bool reported_ = false;
};

/// A box of `size` (local units) around `center`: the shape shared by box and mesh colliders.
class BoxShapedCollider : public Collider {
public:
    /// Full size along the local axes, local units, 0 or more.
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);
    ShapeDims scaledDims(Vec3 scale) const override;

    template <class V>
    void visitFields(V& v) {
        visitColliderFields(v);
        v("size", size_);
    }

protected:
    std::string fieldProblem() const override;

private:
    Vec3 size_{1, 1, 1};
};

class BoxCollider final : public BoxShapedCollider {
public:
    static constexpr std::string_view kTypeName = "BoxCollider";
};

/// A sphere of `radius` around `center`; the radius scales with the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    static constexpr std::string_view kTypeName = "SphereCollider";

    /// Radius, local units, 0 or more.
    float radius() const { return radius_; }
    void setRadius(float radius);
    ShapeDims scaledDims(Vec3 scale) const override;

    template <class V>
    void visitFields(V& v) {
        visitColliderFields(v);
        v("radius", radius_);
    }

protected:
    std::string fieldProblem() const override;

private:
    float radius_ = 0.5f;
};

/// A capsule along local axis `direction` (0 = X, 1 = Y, 2 = Z): `height` is the full length, caps included
/// (never less than twice the radius); the radius scales with the larger of the two other axes' scale.
class CapsuleCollider final : public Collider {
public:
    static constexpr std::string_view kTypeName = "CapsuleCollider";

    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    /// Axis of the length: 0 = X, 1 = Y, 2 = Z; other values are refused (logged) and Y is used.
    int direction() const { return direction_; }
    void setDirection(int direction);
    ShapeDims scaledDims(Vec3 scale) const override;

    template <class V>
    void visitFields(V& v) {
        visitColliderFields(v);
        v("radius", radius_);
        v("height", height_);
        v("direction", direction_);
    }

protected:
    std::string fieldProblem() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int32_t direction_ = 1;
};

/// A mesh collider, approximated by the box of the mesh: `size` around `center`, as a box collider.
class MeshCollider final : public BoxShapedCollider {
public:
    static constexpr std::string_view kTypeName = "MeshCollider";
};

}  // namespace fp
