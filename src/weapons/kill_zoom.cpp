#include "weapons/kill_zoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/fmath.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "state/weapon_targets.h"

namespace firepost {

namespace {

// A projectile passing this close to a unit's body still counts as flying at it (missiles aim at the ground by a
// vehicle; a bullet aimed at a head passes over the shoulders of the one behind).
constexpr float kNearMiss = 1.5f;
// Room left around the target inside the picture, as a factor on the angle it needs.
constexpr float kMargin = 1.3f;

/// The union of the enabled colliders on and below `o`; its solid body only (a unit's alert zones are triggers)
/// unless `triggers` too.
bool colliderBounds(const fp::GameObject& o, fp::Bounds& out, bool triggers = false) {
    bool any = false;
    fp::Vec3 lo(0), hi(0);
    for (const fp::Collider* c : o.getComponentsInChildren<fp::Collider>()) {
        if ((c->isTrigger() && !triggers) || !c->enabled()) continue;
        const fp::Bounds b = c->bounds();
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    if (any) out = fp::Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    return any;
}

/// Distance along the ray to where it enters `b` grown by `grow`, or a negative value when it misses.
float rayEnters(fp::Vec3 from, fp::Vec3 direction, const fp::Bounds& b, float grow) {
    float near = 0, far = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = b.center[axis] - b.extents[axis] - grow, hi = b.center[axis] + b.extents[axis] + grow;
        if (std::abs(direction[axis]) < 1e-6f) {
            if (from[axis] < lo || from[axis] > hi) return -1;
            continue;
        }
        float t0 = (lo - from[axis]) / direction[axis], t1 = (hi - from[axis]) / direction[axis];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return -1;
    }
    return near;
}

}  // namespace

float KillZoom::fieldOfViewFor(fp::Vec3 view, float height, float halfWidth, float aspect, float share,
                               float widest, float leastTangent) {
    if (!(view.z > 0.5f) || !(height > 0)) return widest;
    // Tangent of half the angle: the target at `share` of the height, and all of it inside, with a margin.
    const float forShare = height / (2 * share * view.z);
    const float toFit = kMargin * std::max((std::abs(view.y) + height * 0.5f) / view.z,
                                           (std::abs(view.x) + halfWidth) / (view.z * std::max(aspect, 0.1f)));
    const float degrees = 2 * fp::math::atan(std::max({forShare, toFit, leastTangent})) * fp::kRadToDeg;
    return std::clamp(degrees, std::min(kNarrowest, widest), widest);
}

void KillZoom::begin() {
    // A ride that starts before the last one snapped back keeps the camera's own view the lens already knows,
    // not the narrowed one it left.
    if (!active_) written_ = -1;
    active_ = true;
    seen_ = false;
    target_.reset();
    direction_ = fp::Vec3(0, 0, 0);
}

void KillZoom::findTarget(const fp::GameObject& projectile, fp::Vec3 direction) {
    const fp::Vec3 from = projectile.transform().position();
    // The unit the line of flight meets; failing that, the first it passes close by (a hostage held beside a
    // gangster is never taken for the gangster the shot is at).
    for (float grow : {0.0f, kNearMiss}) {
        float nearest = std::numeric_limits<float>::max();
        for (UnitTarget* unit : fp::Runtime::current().world().findComponents<UnitTarget>()) {
            if (!unit->getLiveState()) continue;
            fp::Bounds b;
            if (!colliderBounds(unit->gameObject(), b)) continue;
            const float at = rayEnters(from, direction, b, grow);
            if (at >= 0 && at < nearest) {
                nearest = at;
                target_ = &unit->gameObject();
            }
        }
        if (target_) return;
    }
}

void KillZoom::update(fp::Camera& camera, const fp::GameObject* projectile, fp::Vec3 step, float realSeconds) {
    if (!active_) return;
    // Whatever changed the field of view since the lens last set it (the scope's animator) is the camera's own.
    const float now = camera.fieldOfView();
    if (written_ < 0 || now != written_) own_ = now;
    if (glm::length(step) > 1e-5f) direction_ = glm::normalize(step);
    if (!target_ && projectile && glm::length(direction_) > 0) findTarget(*projectile, direction_);

    float goal = own_;
    // A unit that dies may drop its body's colliders: the lens stays on where it was last seen.
    if (const fp::GameObject* t = target_.get()) seen_ = colliderBounds(*t, lastSeen_) || seen_;
    if (seen_) {
        const fp::Transform& eye = camera.transform();
        const fp::Quat toView = glm::inverse(eye.rotation());
        const fp::Vec3 view = toView * (lastSeen_.center - eye.position());
        // The camera rides just behind the projectile: a missile must not fill the narrowed picture.
        float least = 0;
        fp::Bounds own;
        if (projectile && colliderBounds(*projectile, own, true)) {
            const float depth = (toView * (own.center - eye.position())).z;
            const float radius = std::max({own.extents.x, own.extents.y, own.extents.z});
            if (depth > 0.1f) least = radius / (kProjectileShare * depth);
        }
        goal = fieldOfViewFor(view, lastSeen_.size().y, std::max(lastSeen_.extents.x, lastSeen_.extents.z),
                              camera.aspect(), kTargetShare, own_, least);
    }
    // Ease in the tangent's logarithm, so a close from 60 to 4 degrees looks as even as one from 12 to 8.
    const float from = written_ < 0 ? now : written_;
    const float k = 1 - fp::math::exp(-kEaseRate * std::max(realSeconds, 0.0f));
    const float a = fp::math::log(fp::math::tan(from * 0.5f * fp::kDegToRad));
    const float g = fp::math::log(fp::math::tan(goal * 0.5f * fp::kDegToRad));
    float eased = 2 * fp::math::atan(fp::math::exp(a + (g - a) * k)) * fp::kRadToDeg;
    // Never wider than the camera's own view: the scope opening up again must not show a smaller target.
    eased = std::min(eased, own_);
    camera.setFieldOfView(eased);
    written_ = camera.fieldOfView();
}

void KillZoom::end(fp::Camera* camera) {
    if (active_ && camera && written_ >= 0 && camera->fieldOfView() == written_) camera->setFieldOfView(own_);
    active_ = false;
    seen_ = false;
    target_.reset();
    written_ = -1;
}

}  // namespace firepost
