#include "weapons/gun_shoot.h"

#include <string>

#include "state/arms_type.h"
#include "state/battle_post.h"
#include "platform/animation/animator.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "state/game_data.h"
#include "weapons/bullet.h"
#include "weapons/gun_ctr.h"
#include "weapons/missile.h"
#include "weapons/missile_test.h"
#include "state/post_lookup.h"
#include "weapons/spawn_template.h"

namespace firepost {

namespace {

bool isPlaying() { return GameData::instance().GameState == EmployeeState::Playing; }

fp::Clock& clock() { return fp::Runtime::current().clock(); }

void setActive(const fp::Ref<fp::GameObject>& object, bool active) {
    if (fp::GameObject* o = object.get()) o->setActive(active);
}

void play(const fp::Ref<fp::Animator>& animator, std::string_view state) {
    if (fp::Animator* a = animator.get()) a->play(state);
}

/// Tells the projectile (component P on child 0 of the holder) which rig fired it, so it can report its landing.
template <class P>
void handRigTo(fp::GameObject& holder, GunShoot& rig) {
    fp::Transform* body = holder.transform().getChild(0);
    if (P* projectile = body ? body->gameObject().getComponent<P>() : nullptr) {
        projectile->gun = &rig;
        return;
    }
    fp::logError("weapons: the projectile spawned by GunShoot on '" + rig.gameObject().name() + "' has no " +
                 std::string(P::kTypeName) + " on its child 0; the rig will not hear it land");
}

/// A followed missile reports its landing; a plain straight missile on a follow level is told the rig as well,
/// or the ride it starts would never snap back and the launcher would stay locked.
void handRigToMissile(fp::GameObject& holder, GunShoot& rig) {
    fp::Transform* body = holder.transform().getChild(0);
    if (Missile* plain = body ? body->gameObject().getComponent<Missile>() : nullptr) {
        plain->gun = &rig;
        return;
    }
    handRigTo<MissileTest>(holder, rig);
}

}  // namespace

void GunShoot::start() {
    driver();
    // The overlay appears when the battle starts.
    setActive(mSight, false);
}

BattlePost* GunShoot::driver() { return rememberPost(player, *this); }

GunCtr* GunShoot::probe() const {
    const fp::Transform* parent = transform().parent();
    return parent ? parent->gameObject().getComponent<GunCtr>() : nullptr;
}

GameConfigs* GunShoot::levelConfigs() {
    if (GameConfigs* c = configs.get()) return c;
    BattlePost* d = driver();
    return d ? d->getConfigs() : nullptr;
}

float GunShoot::followConfig(int k) {
    BattlePost* d = driver();
    return d ? d->getFollowConfig(k) : 0.0f;
}

fp::GameObject* GunShoot::projectile() const {
    fp::GameObject* holder = bullet.get();
    fp::Transform* child = holder ? holder->transform().getChild(0) : nullptr;
    return child ? &child->gameObject() : nullptr;
}

void GunShoot::setProbeActive(bool on) {
    if (GunCtr* p = probe()) p->setProbeEnabled(on);
}

void GunShoot::initState() {
    BattlePost* d = driver();
    if (!d) return;
    if (d->getArmsType() == arms::kLauncher) {
        if (fp::ParticleEffect* e = MissileEffect.get()) e->gameObject().setActive(true);
    } else if (d->getArmsType() == arms::kSniper) {
        if (fp::ParticleEffect* e = jujiEffect.get()) e->gameObject().setActive(true);
    }
}

void GunShoot::Shoot() {
    if (!isPlaying()) return;
    BattlePost* d = driver();
    if (!d) return;
    const int32_t kind = d->getArmsType();
    if (kind < 1 || static_cast<size_t>(kind) > bulletPrefab.size()) {
        fp::logError("weapons: GunShoot on '" + gameObject().name() + "' has no projectile template for weapon kind " +
                     std::to_string(kind) + " (field bulletPrefab, " + std::to_string(bulletPrefab.size()) +
                     " entries)");
        return;
    }
    fp::Transform* parent = bulletParent ? &bulletParent->transform() : nullptr;
    fp::GameObject* holder =
        spawnTemplate(bulletPrefab[static_cast<size_t>(kind - 1)], parent, transform().position(),
                      transform().rotation(), "GunShoot.bulletPrefab[" + std::to_string(kind - 1) + "]");
    if (!holder) return;
    bullet = holder;
    ++shot_;

    d->shootOnce();
    const bool lastShot = d->isLastShoot();
    switch (kind) {
    case arms::kLauncher:
        shootMissile(*d, *holder, lastShot);
        break;
    case arms::kSniper:
        shootSniper(*holder, lastShot);
        break;
    case arms::kGatling:
        play(d->getDouAni(), "dou");
        break;
    default:
        break;
    }
}

void GunShoot::shootMissile(BattlePost& d, fp::GameObject& holder, bool lastShot) {
    if (fp::ParticleEffect* e = MissileEffect.get()) e->play();
    GameConfigs* cfg = levelConfigs();
    if (!cfg || !cfg->isMissileFollow) {
        d.setPlaneMove(true);
        return;
    }
    ++fireMissileTimes;
    handRigToMissile(holder, *this);
    isShooting = true;
    setActive(mSight, false);
    if (fireMissileTimes >= cfg->MissileFollowTimes || lastShot) {
        fireMissileTimes = 0;
        startCoroutine(rideStart(shot_, followConfig(4), true, lastShot));
        beginSlowMotion(shot_);
        // The post stays locked until the snap-back.
    } else {
        d.setPlaneMove(true);
    }
}

void GunShoot::shootSniper(fp::GameObject& holder, bool lastShot) {
    GunCtr* p = probe();
    if (p) {
        p->canFollow = false;
        p->setProbeEnabled(true);
    }
    handRigTo<Bullet>(holder, *this);
    isFollowReal = false;
    startCoroutine(rideStart(shot_, followConfig(4), false, lastShot));
    startCoroutine(followDecision(shot_, lastShot));
}

void GunShoot::beginSlowMotion(uint32_t shot) {
    clock().setTimeScale(followConfig(2));
    startCoroutine(cameraStop(shot, followConfig(1)));
}

fp::Co GunShoot::followDecision(uint32_t shot, bool lastShot) {
    co_await fp::waitSeconds(0.05);
    BattlePost* d = driver();
    if (!d || shot != shot_) co_return;
    isShooting = true;
    if (fp::ParticleEffect* e = jujiEffect.get()) e->play();
    play(d->getDouAni(), "dou3");
    if (fp::Animator* wheel = d->getWheelAni()) wheel->speed = 0;
    play(d->getJingtouAni(), "juji1");
    setActive(d->getMiaozhunImage(), false);

    fp::GameObject* body = projectile();
    Bullet* b = body ? body->getComponent<Bullet>() : nullptr;
    GunCtr* p = probe();
    if ((p && p->canFollow) || lastShot) {
        isFollowReal = true;
        if (b) b->speedreal = b->speedfollow;
        beginSlowMotion(shot);
    } else {
        d->setPlaneMove(true);
        if (b) b->speedreal = b->speed;
    }
}

fp::Co GunShoot::rideStart(uint32_t shot, float delay, bool isMissile, bool lastShot) {
    co_await fp::waitSeconds(delay);
    GunCtr* p = probe();
    const bool inPlay = shot == shot_ && landedShot_ != shot;
    if (inPlay && (isMissile || (p && p->canFollow) || lastShot)) {
        if (fp::GameObject* body = projectile()) offset = body->transform().position();
        isShoot = true;
        zoom_.begin();
    }
    setProbeActive(false);
}

fp::Co GunShoot::cameraStop(uint32_t shot, float delay) {
    co_await fp::waitSeconds(delay);
    if (shot == shot_) isShoot = false;
}

void GunShoot::update() {
    if (!isShoot) return;
    fp::Clock& c = clock();
    // The frame's game time shrinks with the scale, so the recovery is exponential.
    if (c.timeScale() < 1) c.setTimeScale(c.timeScale() + c.deltaTime() * followConfig(3));
    else c.setTimeScale(1);
}

void GunShoot::lateUpdate() {
    if (!isShoot && !zoom_.active()) return;
    fp::GameObject* body = projectile();
    fp::GameObject* cam = mCamera.get();
    if (!cam) return;
    fp::Vec3 step(0, 0, 0);
    if (isShoot && body) {
        // The camera keeps its distance to the projectile and does not turn.
        fp::Vec3 now = body->transform().position();
        step = now - offset;
        cam->transform().setPosition(cam->transform().position() + step);
        offset = now;
    }
    // The lens keeps the target in sight until the snap-back, the stopped camera's wait included.
    if (fp::Camera* lens = cam->getComponent<fp::Camera>())
        zoom_.update(*lens, body, step, static_cast<float>(clock().unscaledDeltaTime()));
}

void GunShoot::stopShoot1() {
    isShoot = false;
    stopShootDelay(isFollowReal ? 1.5f : 0.5f);
}

void GunShoot::stopShootDelay(float times) {
    landedShot_ = shot_;
    startCoroutine(snapBack(times));
}

fp::Co GunShoot::snapBack(float delay) {
    co_await fp::waitSeconds(delay);
    isShooting = false;
    clock().setTimeScale(1);
    BattlePost* d = driver();
    if (d) d->setPlaneMove(true);
    GameConfigs* cfg = levelConfigs();
    if (cfg && cfg->isMissileFollow && d && d->getArmsType() == arms::kLauncher && isPlaying()) setActive(mSight, true);
    if (fp::GameObject* cam = mCamera.get()) {
        cam->transform().setLocalPosition(fp::Vec3(0, 0, 0));
        zoom_.end(cam->getComponent<fp::Camera>());
    }
    if (d)
        if (fp::Animator* wheel = d->getWheelAni()) wheel->speed = 1;
    bullet.reset();
}

}  // namespace firepost
