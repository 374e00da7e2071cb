// The kill camera's lens. While a shot is followed the camera only moves with the projectile (it keeps its
// distance and does not turn), so a target a hundred metres off would stay a few pixels tall for the whole ride.
// The lens narrows the field of view instead: the target the projectile flies at fills a fixed share of the
// picture's height, and the camera gets its own field of view back at the snap-back.
//
// Only the camera's lens changes; what the projectile hits, when, and where anything stands are the same.
#pragma once

#include "platform/core/handle.h"
#include "platform/core/math_types.h"
#include "platform/physics/physics_shapes.h"

namespace fp {
class Camera;
class GameObject;
}  // namespace fp

namespace firepost {

class KillZoom {
public:
    /// Share of the picture's height the target fills while the lens can narrow that far.
    static constexpr float kTargetShare = 0.3f;
    /// The narrowest field of view, degrees: below it the picture shakes with every step of a unit.
    static constexpr float kNarrowest = 3.0f;
    /// The most of the picture's height the projectile itself may fill (a missile the camera rides behind).
    static constexpr float kProjectileShare = 0.12f;
    /// How fast the lens closes on its goal, per real second (it eases, it does not jump).
    static constexpr float kEaseRate = 8.0f;

    /// A ride begins: the lens looks for the projectile's target from the next frame.
    void begin();
    /// One frame of the ride or of the wait after it: the camera's field of view for the projectile's target.
    /// `step` is the projectile's move since the last frame (zero when it did not move or is gone).
    void update(fp::Camera& camera, const fp::GameObject* projectile, fp::Vec3 step, float realSeconds);
    /// The snap-back: the camera gets the field of view it would have had without the lens.
    void end(fp::Camera* camera);

    bool active() const { return active_; }
    /// The target the lens keeps in the picture (null until one is found).
    const fp::GameObject* target() const { return target_.get(); }

    /// The field of view (degrees) that shows a box of `height` and `halfWidth` centred at `view` (camera space,
    /// +Z ahead) at `share` of the picture's height, with all of it inside the picture; never wider than `widest`,
    /// narrower than kNarrowest, or with the tangent of its half angle below `leastTangent`.
    static float fieldOfViewFor(fp::Vec3 view, float height, float halfWidth, float aspect, float share, float widest,
                                float leastTangent = 0);

private:
    void findTarget(const fp::GameObject& projectile, fp::Vec3 direction);

    bool active_ = false;
    fp::Ref<fp::GameObject> target_;
    fp::Bounds lastSeen_;          // the target's body where the lens last saw it
    bool seen_ = false;
    fp::Vec3 direction_{0, 0, 0};  // the projectile's heading, from its last move
    float own_ = 60;               // the camera's field of view without the lens (its animator's, say)
    float written_ = -1;           // what the lens set last; anything else was set by someone else
};

}  // namespace firepost
