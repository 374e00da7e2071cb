// The gun rig on the post's muzzle: spawns one projectile per shot, counts it with the driver, and runs the kill
// camera (slow motion and a camera riding the projectile until it lands, then a snap back to normal).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "state/game_configs.h"
#include "platform/core/component.h"
#include "platform/content/content.h"
#include "platform/core/coroutine.h"
#include "platform/core/fields.h"
#include "platform/core/math_types.h"
#include "platform/animation/particles.h"
#include "weapons/kill_zoom.h"

namespace fp {
class GameObject;
}

namespace firepost {

class BattlePost;
class GunCtr;

class GunShoot : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "GunShoot";

    // Fields in declaration order. Scene data: bulletPrefab, bulletParent, mCamera, mSight, configs,
    // MissileEffect, jujiEffect; the rest is state of the shot in play.
    std::vector<fp::AssetRef<fp::Template>> bulletPrefab;  // projectile templates, by weapon kind - 1
    fp::Ref<fp::GameObject> bulletParent;                  // parent of spawned projectiles (assist missiles too)
    fp::Vec3 offset{0, 0, 0};                              // projectile position at the previous late tick
    bool isShoot = false;                                  // the kill camera rides the projectile
    bool isShooting = false;                               // a sniper or followed missile shot is in play
    fp::Ref<fp::GameObject> mCamera;                       // the kill camera, local (0, 0, 0) at rest
    fp::Ref<fp::GameObject> bullet;                        // holder of the current shot's projectile
    fp::Ref<fp::GameObject> mSight;                        // the scope overlay
    fp::Ref<BattlePost> player;                               // the driver, on the object tagged "Player"
    fp::Ref<GameConfigs> configs;                          // the level configuration
    fp::Ref<fp::ParticleEffect> MissileEffect;             // launch flash of the missile launcher
    fp::Ref<fp::ParticleEffect> jujiEffect;                // muzzle flash of the sniper rifle
    int32_t fireMissileTimes = 0;                          // missiles since the last followed one
    bool isFollowReal = false;                             // the current sniper shot is followed

    template <class V>
    void visitFields(V& v) {
        v("bulletPrefab", bulletPrefab);
        v("bulletParent", bulletParent);
        v("mCamera", mCamera);
        v("mSight", mSight);
        v("configs", configs);
        v("MissileEffect", MissileEffect);
        v("jujiEffect", jujiEffect);
    }

    void start() override;
    /// Time-scale recovery while the camera rides.
    void update() override;
    /// Camera ride: the kill camera moves with the projectile.
    void lateUpdate() override;

    /// Shows the launch flash (missile launcher) or the muzzle flash (sniper rifle) of the level's weapon.
    void initState();
    /// Spawns and launches one projectile of the driver's weapon kind; nothing unless the game is Playing.
    void Shoot();
    /// The sniper bullet landed, fell or timed out: ends the ride and schedules the snap-back.
    void stopShoot1();
    /// Snap-back after `times` seconds of game time (0 or more).
    void stopShootDelay(float times);

    /// The driver, found by the tag "Player" the first time it is needed; null when there is none.
    BattlePost* driver();
    /// The aim probe on the muzzle's parent, or null.
    GunCtr* probe() const;
    /// The kill camera's lens (narrows onto the target while a shot is followed).
    const KillZoom& killZoom() const { return zoom_; }

private:
    /// 0.05 s after a sniper shot: does the kill camera follow it?
    fp::Co followDecision(uint32_t shot, bool lastShot);
    /// After the start delay: the camera starts riding (a missile, or a sniper shot that qualified).
    fp::Co rideStart(uint32_t shot, float delay, bool isMissile, bool lastShot);
    fp::Co cameraStop(uint32_t shot, float delay);
    fp::Co snapBack(float delay);
    /// Slows time down and schedules the camera stop of the ride of `shot`.
    void beginSlowMotion(uint32_t shot);
    /// The kill-camera setting k (1 camera time, 2 starting scale, 3 recovery, 4 start delay) of the driver.
    float followConfig(int k);
    /// The level configuration: this rig's, else the driver's; null when neither is set.
    GameConfigs* levelConfigs();
    /// The projectile of the current shot (child 0 of `bullet`), or null.
    fp::GameObject* projectile() const;
    void shootMissile(BattlePost& driver, fp::GameObject& holder, bool lastShot);
    void shootSniper(fp::GameObject& holder, bool lastShot);
    void setProbeActive(bool on);

    // Shots are numbered so that the timed steps of one shot leave a later shot alone: the camera stop of a
    // shot that is over must not cut the next shot's ride, and a ride never starts for a projectile that has
    // already landed.
    uint32_t shot_ = 0;
    uint32_t landedShot_ = 0;
    KillZoom zoom_;
};

}  // namespace firepost
