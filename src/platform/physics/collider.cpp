#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace fp {

namespace {

// Bullet shapes (and the closed forms) misbehave at zero size; nothing in a scene is this small.
constexpr float kMinExtent = 1e-4f;

float maxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

ShapeDims boxDims(Vec3 size, Vec3 scale) {
    ShapeDims d;
    d.kind = ShapeKind::Box;
    d.halfExtents = glm::max(glm::abs(size * scale) * 0.5f, Vec3(kMinExtent));
    return d;
}

std::string negativeSize(Vec3 size) {
    return size.x < 0 || size.y < 0 || size.z < 0 ? "size has a negative component; its absolute value is used"
                                                  : std::string();
}

void reportBadValue(const Collider& c, std::string_view what) {
    logError("Physics: " + c.type().name + " on '" + c.gameObject().name() + "': " + std::string(what));
}

}  // namespace

// --- Collider ------------------------------------------------------------------------------------------------

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // A trigger and a solid collider are different Bullet objects; current overlaps end and start afresh.
    if (proxy_) {
        world_->removeCollider(*this);
        world_->addCollider(*this);
    }
}

void Collider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (proxy_) world_->colliderShapeChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (proxy_) return world_->attachedBodyOf(*this);
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

ShapeDims Collider::shapeDims() const { return scaledDims(transform().lossyScale()); }

ShapePose Collider::shapePose() const { return {transform().transformPoint(center_), transform().rotation()}; }

Bounds Collider::bounds() const { return shapeBounds(shapeDims(), shapePose()); }

Vec3 Collider::closestPoint(Vec3 position) const { return closestPointOnShape(shapeDims(), shapePose(), position); }

void Collider::onEnable() {
    if (!reported_) {
        reported_ = true;
        if (std::string problem = fieldProblem(); !problem.empty()) reportBadValue(*this, problem);
    }
    world_ = &PhysicsWorld::current();
    world_->addCollider(*this);
}

void Collider::onDisable() {
    if (proxy_) world_->removeCollider(*this);
}

void Collider::onDestroy() {
    if (world_) world_->colliderDestroyed(*this);
}

// --- shapes --------------------------------------------------------------------------------------------------

void BoxShapedCollider::setSize(Vec3 size) {
    if (std::string problem = negativeSize(size); !problem.empty()) reportBadValue(*this, problem);
    size_ = size;
    shapeChanged();
}

ShapeDims BoxShapedCollider::scaledDims(Vec3 scale) const { return boxDims(size_, scale); }

std::string BoxShapedCollider::fieldProblem() const { return negativeSize(size_); }

void SphereCollider::setRadius(float radius) {
    if (radius < 0) reportBadValue(*this, "radius is negative; its absolute value is used");
    radius_ = radius;
    shapeChanged();
}

ShapeDims SphereCollider::scaledDims(Vec3 scale) const {
    ShapeDims d;
    d.kind = ShapeKind::Sphere;
    d.radius = std::max(std::abs(radius_) * std::max(maxAbs(scale.x, scale.y), std::abs(scale.z)), kMinExtent);
    return d;
}

std::string SphereCollider::fieldProblem() const {
    return radius_ < 0 ? "radius is negative; its absolute value is used" : std::string();
}

void CapsuleCollider::setRadius(float radius) {
    if (radius < 0) reportBadValue(*this, "radius is negative; its absolute value is used");
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    if (height < 0) reportBadValue(*this, "height is negative; its absolute value is used");
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int direction) {
    if (direction < 0 || direction > 2) {
        reportBadValue(*this, "direction " + std::to_string(direction) + " is not 0 (X), 1 (Y) or 2 (Z); kept " +
                                  std::to_string(direction_));
        return;
    }
    direction_ = direction;
    shapeChanged();
}

ShapeDims CapsuleCollider::scaledDims(Vec3 scale) const {
    ShapeDims d;
    d.kind = ShapeKind::Capsule;
    d.axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    float across = maxAbs(scale[(d.axis + 1) % 3], scale[(d.axis + 2) % 3]);
    d.radius = std::max(std::abs(radius_) * across, kMinExtent);
    float length = std::abs(height_ * scale[d.axis]);
    d.halfSegment = std::max(0.0f, length * 0.5f - d.radius);
    return d;
}

std::string CapsuleCollider::fieldProblem() const {
    std::string problem;
    if (radius_ < 0 || height_ < 0) problem = "radius or height is negative; absolute values are used";
    if (direction_ < 0 || direction_ > 2) {
        if (!problem.empty()) problem += "; ";
        problem += "direction " + std::to_string(direction_) + " is not 0 (X), 1 (Y) or 2 (Z); Y is used";
    }
    return problem;
}

}  // namespace fp
