// What both bullets do when they hit something: by the hit collider's tag, damage to units, hit zones, crates
// and props, an impact effect, and a sound for the surfaces that have one.
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace fp {
class Collider;
class Transform;
}  // namespace fp

namespace firepost {

class FireCtr;

/// Routes one bullet hit on `collider` at world `point` dealing `damage`; `driver` supplies the impact effects
/// (null: no effect is spawned, damage still applies).
void bulletImpact(fp::Collider& collider, fp::Vec3 point, int32_t damage, FireCtr* driver);

/// The closest collider hit on a bullet's step from `from` to where `bullet` is now, the ray reaching 1.2 times
/// the step so a fast bullet cannot pass a thin target between two frames. False when nothing is hit.
bool castBulletStep(fp::Vec3 from, const fp::Transform& bullet, fp::Collider*& collider, fp::Vec3& point);

}  // namespace firepost
