#include "platform/physics/rigidbody.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/physics/collider.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace fp {

using detail::fromBt;
using detail::toBt;

namespace {
void reportBadMass(const Rigidbody& rb, float mass, const char* outcome) {
    logError("Physics: Rigidbody on '" + rb.gameObject().name() + "': mass " + std::to_string(mass) +
             " must be above 0; " + outcome);
}
}  // namespace

void Rigidbody::onEnable() {
    if (!(mass_ > 0)) {
        reportBadMass(*this, mass_, "using 1");
        mass_ = 1;
    }
    world_ = &PhysicsWorld::current();
    world_->addBody(*this);
}

void Rigidbody::onDisable() {
    if (body_) world_->removeBody(*this);
}

void Rigidbody::setMass(float kilograms) {
    if (!(kilograms > 0) || !std::isfinite(kilograms)) {
        reportBadMass(*this, kilograms, "kept the previous mass");
        return;
    }
    mass_ = kilograms;
    if (body_) world_->bodyRebuildNeeded(*this);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (body_) world_->bodyRebuildNeeded(*this);
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    if (!body_) return;
    btRigidBody& rb = *body_->body;
    rb.setFlags(use ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(use ? toBt(world_->gravity()) : btVector3(0, 0, 0));
}

void Rigidbody::setConstraints(uint32_t constraints) {
    constraints_ = constraints;
    if (body_) detail::applyConstraints(*body_->body, constraints);
}

Vec3 Rigidbody::velocity() const { return body_ ? fromBt(body_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(Vec3 velocity) {
    if (!body_) {
        velocity_ = velocity;
        return;
    }
    if (isKinematic_) return;
    btRigidBody& rb = *body_->body;
    rb.setLinearVelocity(toBt(velocity) * rb.getLinearFactor());
    rb.activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? glm::degrees(fromBt(body_->body->getAngularVelocity())) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 degreesPerSecond) {
    if (!body_) {
        angularVelocity_ = degreesPerSecond;
        return;
    }
    if (isKinematic_) return;
    btRigidBody& rb = *body_->body;
    rb.setAngularVelocity(toBt(glm::radians(degreesPerSecond)) * rb.getAngularFactor());
    rb.activate(true);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (!body_ || isKinematic_) return;
    btRigidBody& rb = *body_->body;
    rb.activate(true);
    switch (mode) {
    case ForceMode::Force:
        rb.applyCentralForce(toBt(force));
        break;
    case ForceMode::Acceleration:
        rb.applyCentralForce(toBt(force * mass_));
        break;
    case ForceMode::Impulse:
        rb.applyCentralImpulse(toBt(force));
        break;
    case ForceMode::VelocityChange:
        rb.setLinearVelocity(rb.getLinearVelocity() + toBt(force) * rb.getLinearFactor());
        break;
    }
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (!body_ || isKinematic_) return;
    btRigidBody& rb = *body_->body;
    rb.activate(true);
    switch (mode) {
    case ForceMode::Force:
        rb.applyTorque(toBt(torque));
        break;
    case ForceMode::Acceleration: {
        // Torque that gives this angular acceleration: the inertia tensor in world axes times it.
        const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
        btVector3 local = basis.transpose() * toBt(glm::radians(torque));
        rb.applyTorque(basis * (local * rb.getLocalInertia()));
        break;
    }
    case ForceMode::Impulse:
        rb.applyTorqueImpulse(toBt(torque));
        break;
    case ForceMode::VelocityChange:
        rb.setAngularVelocity(rb.getAngularVelocity() + toBt(glm::radians(torque)) * rb.getAngularFactor());
        break;
    }
}

void Rigidbody::addExplosionForce(float force, Vec3 position, float radius, float upwardsModifier, ForceMode mode) {
    if (!body_ || isKinematic_) return;
    Vec3 centre = transform().position();
    float distance = std::numeric_limits<float>::infinity();
    for (const detail::ColliderProxy* p : body_->children)
        distance = std::min(distance, glm::length(p->collider->closestPoint(position) - position));
    if (body_->children.empty()) distance = glm::length(centre - position);
    if (radius > 0 && distance > radius) return;
    float magnitude = radius > 0 ? force * (1 - distance / radius) : force;
    Vec3 direction = centre - (position - Vec3(0, upwardsModifier, 0));
    float length = glm::length(direction);
    direction = length > 1e-6f ? direction / length : Vec3(0, 1, 0);
    addForce(direction * magnitude, mode);
}

bool Rigidbody::isSleeping() const { return body_ && body_->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::wakeUp() {
    if (body_) body_->body->activate(true);
}

}  // namespace fp
