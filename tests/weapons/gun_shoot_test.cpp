#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/camera.h"
#include "platform/core/math.h"
#include "support/case_name.h"
#include "enemies/npc_ctr.h"
#include "enemies/triggle_ctr.h"
#include "weapons/missile_test.h"
#include "weapons_fixture.h"

namespace weaponstest {
namespace {

class GunShootTest : public WeaponsFixture {
protected:
    /// A kill camera `behind` metres behind the muzzle (a little above), looking down the line of fire (-X).
    fp::Camera* killCamera(float behind) {
        fp::GameObject* rest = rt->world().createObject("cameraRest", &post->gunNode->transform());
        rest->transform().setLocalPosition(fp::Vec3(behind, 0.3f, 0));
        rest->transform().setLocalRotation(fp::eulerToQuat(fp::Vec3(0, -90, 0)));
        camera = rt->world().createObject("killCamera", &rest->transform());
        rig->mCamera = camera;
        fp::Camera* lens = camera->addComponent<fp::Camera>();
        lens->setFieldOfView(60);
        return lens;
    }
    /// A standing unit 1.8 m tall that survives the shot.
    fp::GameObject* unitAt(const char* name, fp::Vec3 feet) {
        fp::GameObject* o = rt->world().createObject(name);
        o->transform().setPosition(feet);
        auto* body = o->addComponent<fp::CapsuleCollider>();
        body->setHeight(1.8f);
        body->setRadius(0.3f);
        body->setCenter(fp::Vec3(0, 0.9f, 0));
        o->addComponent<NpcCtr>()->NumberofInjuries = 1000;
        return o;
    }
    /// The share of the picture's height that `height` metres standing at `base` fill.
    static float heightOnScreen(const fp::Camera& lens, fp::Vec3 base, float height) {
        return lens.worldToViewportPoint(base + fp::Vec3(0, height, 0)).y - lens.worldToViewportPoint(base).y;
    }
};

TEST_F(GunShootTest, ShotOutsidePlayingSpawnsAndCountsNothing) {
    buildPost(2);
    for (EmployeeState state :
         {EmployeeState::Ready, EmployeeState::Pause, EmployeeState::Ending, EmployeeState::Death}) {
        GameData::instance().GameState = state;
        rig->Shoot();
        frame();
        EXPECT_EQ(post->shootTimes, 0) << employeeStateName(state);
        EXPECT_EQ(projectileCount(), 0) << employeeStateName(state);
        EXPECT_DOUBLE_EQ(timeScale(), 1) << employeeStateName(state);
    }
}

TEST_F(GunShootTest, EachKindSpawnsItsProjectileAtTheMuzzleUnderTheParentAndCountsIt) {
    struct Case {
        int32_t kind;
        bool sniper;
    };
    for (Case c : {Case{1, false}, Case{2, true}, Case{3, false}, Case{4, false}}) {
        SCOPED_TRACE(c.kind);
        startRuntime();
        buildPost(c.kind);
        rig->transform().setRotation(fp::eulerToQuat(fp::Vec3(0, 30, 0)));
        rig->Shoot();
        ASSERT_EQ(projectileCount(), 1);
        fp::GameObject* holder = rig->bullet.get();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->transform().parent(), &projectiles->transform());
        EXPECT_NEAR(glm::distance(holder->transform().position(), rig->transform().position()), 0, 1e-4);
        EXPECT_NEAR(std::abs(glm::dot(holder->transform().rotation(), rig->transform().rotation())), 1, 1e-5);
        EXPECT_EQ(post->shootTimes, 1);
        fp::GameObject* body = projectile();
        ASSERT_NE(body, nullptr);
        if (c.sniper) {
            EXPECT_EQ(body->getComponent<Bullet>()->gun.get(), rig);
        }
    }
}

TEST_F(GunShootTest, MissingProjectileTemplateIsReportedAndNotCounted) {
    buildPost(3);
    rig->bulletPrefab.resize(2);
    rig->Shoot();
    EXPECT_EQ(post->shootTimes, 0);
    EXPECT_TRUE(errors->contains("bulletPrefab")) << errors->joined();
}

// The kill camera of one sniper shot, frame by frame against the time scale.
TEST_F(GunShootTest, FollowedSniperShotSlowsTimeRidesWithTheBulletAndSnapsBack) {
    buildPost(2);
    post->numWave = 1;  // the last shot always rides
    post->canPlaneMove = false;  // the driver locks the post before it fires
    rig->Shoot();
    ASSERT_TRUE(post->isLastShoot());
    Bullet* bullet = projectile()->getComponent<Bullet>();
    EXPECT_TRUE(probe->isProbeEnabled());

    // The follow decision comes 0.05 s later; until then the game runs at full speed.
    frame();
    EXPECT_DOUBLE_EQ(timeScale(), 1);
    EXPECT_FALSE(rig->isShooting);
    frames(2);
    EXPECT_TRUE(rig->isShooting);
    EXPECT_TRUE(rig->isFollowReal);
    EXPECT_FLOAT_EQ(bullet->speedreal, bullet->speedfollow);
    EXPECT_FLOAT_EQ(static_cast<float>(timeScale()), 0.1f);
    EXPECT_FALSE(post->canPlaneMove);

    // The ride starts after the start delay and switches the probe off.
    runGameTime(0.02);
    ASSERT_TRUE(rig->isShoot);
    EXPECT_FALSE(probe->isProbeEnabled());

    // Riding: the camera keeps its offset to the bullet, and the time scale grows with the frame's game time,
    // so it recovers by a constant factor per frame.
    frame();
    const fp::Vec3 gap = camera->transform().position() - projectile()->transform().position();
    for (int i = 0; i < 20; ++i) {
        const double before = timeScale();
        frame();
        EXPECT_NEAR(timeScale(), before * (1 + kFrame * 1.5), 1e-6);
        EXPECT_NEAR(glm::distance(camera->transform().position() - projectile()->transform().position(), gap), 0, 1e-3);
    }
    EXPECT_GT(glm::length(camera->transform().localPosition()), 0.1f);
    // From 0.1 to 1 takes about 1.5 real seconds.
    rt->runFor(1.0);
    EXPECT_LT(timeScale(), 1);
    rt->runFor(0.5);
    EXPECT_DOUBLE_EQ(timeScale(), 1);

    // The bullet times out 3 s after it started: the ride ends and the snap-back follows 1.5 s later.
    runGameTime(3.0 - rt->clock().time() + 0.05);
    EXPECT_FALSE(rig->isShoot);
    EXPECT_TRUE(rig->isShooting);
    runGameTime(1.4);
    EXPECT_TRUE(rig->isShooting);
    runGameTime(0.15);
    EXPECT_FALSE(rig->isShooting);
    EXPECT_TRUE(post->canPlaneMove);
    EXPECT_EQ(camera->transform().localPosition(), fp::Vec3(0, 0, 0));
    EXPECT_EQ(rig->bullet.get(), nullptr);
}

// The kill camera only moves with the bullet, so a far target would stay a few pixels tall for the whole ride: the
// lens narrows onto the unit the bullet flies at (not one beside the line of fire) and gives the camera its own
// field of view back at the snap-back, without moving or turning the camera.
TEST_F(GunShootTest, TheKillCameraKeepsTheTargetLargeAndGivesItsFieldOfViewBack) {
    buildPost(2);
    post->numWave = 1;  // the last shot always rides
    fp::Camera* lens = killCamera(2);
    fp::GameObject* aimedAt = unitAt("aimedAt", fp::Vec3(-40, kMuzzleHeight - 0.9f, 0));
    unitAt("beside", fp::Vec3(-15, kMuzzleHeight - 0.9f, 8));
    frame();
    const fp::Quat facing = camera->transform().rotation();
    auto share = [&] { return heightOnScreen(*lens, aimedAt->transform().position(), 1.8f); };
    const float unzoomed = share();
    ASSERT_LT(unzoomed, 0.05f) << "not a far target";

    rig->Shoot();
    runGameTime(0.1);
    ASSERT_TRUE(rig->isShoot);
    rt->runFor(0.5);  // the lens eases in over a fraction of a real second
    ASSERT_EQ(rig->killZoom().target(), aimedAt);
    Bullet* bullet = projectile()->getComponent<Bullet>();
    const fp::Vec3 gap = camera->transform().position() - projectile()->transform().position();
    int frames = 0;
    while (bullet->isMoveing && ++frames < 3000) {
        frame();
        ASSERT_GE(share(), 0.2f) << "frame " << frames << " of the ride, field of view " << lens->fieldOfView();
        if (bullet->isMoveing) {
            EXPECT_NEAR(glm::distance(camera->transform().position() - projectile()->transform().position(), gap), 0,
                        1e-3);
        }
        EXPECT_EQ(camera->transform().rotation(), facing);
    }
    ASSERT_FALSE(bullet->isMoveing) << "the bullet never reached the target";
    // The wait before the snap-back keeps the target in the picture; the snap-back gives the camera its view back.
    runGameTime(1.4);
    EXPECT_GE(share(), 0.2f);
    runGameTime(0.15);
    ASSERT_FALSE(rig->isShooting);
    EXPECT_EQ(lens->fieldOfView(), 60);
    EXPECT_FALSE(rig->killZoom().active());
}

// Riding behind a big projectile (a missile's 0.4 m body, 25 m ahead of the camera), the lens narrows only as far
// as keeps the projectile a small part of the picture; the target still grows well past its unzoomed size.
TEST_F(GunShootTest, TheKillCameraKeepsABigProjectileSmall) {
    files.write("templates/BigBullet.json", R"json({
        "children": [{"name": "bullet",
                      "components": [{"type": "Bullet", "fields": {"speed": 60, "speedfollow": 20}},
                                     {"type": "SphereCollider", "fields": {"radius": 0.4, "isTrigger": true}}],
                      "children": [{"name": "plain"}, {"name": "ice"}, {"name": "thunderbolt"}]}]})json");
    buildPost(2);
    rig->bulletPrefab[1] = findTemplate("BigBullet");
    post->numWave = 1;
    fp::Camera* lens = killCamera(25);
    fp::GameObject* aimedAt = unitAt("aimedAt", fp::Vec3(-40, kMuzzleHeight - 0.9f, 0));
    frame();
    const float unzoomed = heightOnScreen(*lens, aimedAt->transform().position(), 1.8f);
    rig->Shoot();
    runGameTime(0.1);
    ASSERT_TRUE(rig->isShoot);
    rt->runFor(0.5);
    ASSERT_EQ(rig->killZoom().target(), aimedAt);
    for (int i = 0; i < 20; ++i) {
        frame();
        const fp::Vec3 at = projectile()->transform().position();
        const float body = heightOnScreen(*lens, at - fp::Vec3(0, 0.4f, 0), 0.8f);
        EXPECT_LE(body, KillZoom::kProjectileShare * 1.05f) << "the projectile fills the picture";
        EXPECT_GE(heightOnScreen(*lens, aimedAt->transform().position(), 1.8f), 3 * unzoomed);
    }
}

TEST_F(GunShootTest, BulletLandingDuringTheRecoveryLeavesTheSlowMotionUntilTheSnapBack) {
    buildPost(2);
    post->numWave = 1;
    // The scale grows by 1.5 per second of game time; the slowed bullet (20 units per second of game time) reaches
    // this wall about 0.2 s of game time into the ride, at a scale near 0.4.
    makeTarget("wall", fp::Vec3(-7, kMuzzleHeight, 0), fp::Vec3(0.2f, 20, 20));
    rig->Shoot();
    Bullet* bullet = projectile()->getComponent<Bullet>();
    int guard = 0;
    while (bullet->isMoveing && ++guard < 2000) frame();
    ASSERT_FALSE(bullet->isMoveing);
    const double landedAt = timeScale();
    ASSERT_GT(landedAt, 0.3);
    ASSERT_LT(landedAt, 0.5);
    EXPECT_FALSE(rig->isShoot);

    runGameTime(1.45);
    EXPECT_DOUBLE_EQ(timeScale(), landedAt);
    EXPECT_TRUE(rig->isShooting);
    runGameTime(0.1);
    EXPECT_DOUBLE_EQ(timeScale(), 1);
    EXPECT_FALSE(rig->isShooting);
}

TEST_F(GunShootTest, CameraStopsAtTheCameraTimeAndStaysWhereItIs) {
    buildPost(2);
    post->numWave = 1;
    post->CameraStopTime = 0.5f;
    rig->Shoot();
    runGameTime(0.3);
    ASSERT_TRUE(rig->isShoot);
    runGameTime(0.3);
    EXPECT_FALSE(rig->isShoot);
    const fp::Vec3 stoppedAt = camera->transform().position();
    const double scaleAtStop = timeScale();
    frames(10);
    EXPECT_EQ(camera->transform().position(), stoppedAt);
    EXPECT_DOUBLE_EQ(timeScale(), scaleAtStop);
    // The bullet is still flying: the rig waits for it.
    EXPECT_TRUE(projectile()->getComponent<Bullet>()->isMoveing);
    EXPECT_TRUE(rig->isShooting);
}

// What the probe saw decides whether a sniper shot rides.
enum class InProbe { Nothing, Unit, HitZone, Scenery };

struct RideCase {
    const char* name;
    InProbe inProbe;
    bool onlyKillingShots;  // GameConfigs.isSnipeFollowLast
    bool onlyLastEnemy;     // GameConfigs.SnipeFollowLastNpc
    int32_t quantityToKill;
    bool lastShot;
    bool rides;
};

class SniperRideDecision : public WeaponsFixture, public ::testing::WithParamInterface<RideCase> {};

TEST_P(SniperRideDecision, FollowsOnlyQualifiedOrLastShots) {
    const RideCase& c = GetParam();
    buildPost(2);
    cfg->isSnipeFollowLast = c.onlyKillingShots;
    cfg->SnipeFollowLastNpc = c.onlyLastEnemy;
    post->quantityToKill = c.quantityToKill;
    post->numWave = c.lastShot ? 1 : 10;
    post->canPlaneMove = false;
    if (c.inProbe != InProbe::Nothing) {
        // A target in the line of fire, beyond the bullet's first frames.
        fp::GameObject* target = makeTarget("target", fp::Vec3(-150, kMuzzleHeight, 0), fp::Vec3(1, 1, 1), "man");
        if (c.inProbe == InProbe::Unit) target->addComponent<NpcCtr>()->NumberofInjuries = 1000;
        if (c.inProbe == InProbe::HitZone) target->addComponent<TriggleCtr>();
    }
    rig->Shoot();
    Bullet* bullet = projectile()->getComponent<Bullet>();
    runGameTime(0.1);
    EXPECT_EQ(rig->isFollowReal, c.rides);
    EXPECT_EQ(rig->isShoot, c.rides);
    EXPECT_TRUE(rig->isShooting);
    EXPECT_FALSE(probe->isProbeEnabled());
    if (c.rides) {
        EXPECT_LT(timeScale(), 0.2);
        EXPECT_FALSE(post->canPlaneMove);
        EXPECT_FLOAT_EQ(bullet->speedreal, bullet->speedfollow);
    } else {
        EXPECT_DOUBLE_EQ(timeScale(), 1);
        EXPECT_TRUE(post->canPlaneMove);
        EXPECT_FLOAT_EQ(bullet->speedreal, bullet->speed);
    }
}

// Units here never die from one shot (their damage model is not part of this test), so "killing shots only"
// means no ride unless the shot is the last.
INSTANTIATE_TEST_SUITE_P(
    Probe, SniperRideDecision,
    ::testing::Values(RideCase{"EmptyProbe", InProbe::Nothing, true, false, 3, false, false},
                      RideCase{"EmptyProbeLastShot", InProbe::Nothing, true, false, 3, true, true},
                      RideCase{"SurvivingUnitKillingShotsOnly", InProbe::Unit, true, false, 3, false, false},
                      RideCase{"UnitAnyShot", InProbe::Unit, false, false, 3, false, true},
                      RideCase{"HitZoneAnyShot", InProbe::HitZone, false, false, 3, false, true},
                      RideCase{"SceneryAnyShot", InProbe::Scenery, false, false, 3, false, false},
                      RideCase{"LastEnemyOnlyTwoLeft", InProbe::Unit, false, true, 2, false, false},
                      RideCase{"LastEnemyOnlyOneLeft", InProbe::Unit, false, true, 1, false, true},
                      RideCase{"LastEnemyOnlyLastShot", InProbe::Unit, false, true, 2, true, true}),
    fptest::CaseName());

TEST_F(GunShootTest, EveryNthFollowedMissileRidesAndSoDoesTheLast) {
    buildPost(3);
    cfg->isMissileFollow = true;
    cfg->MissileFollowTimes = 3;
    post->numWave = 7;
    std::vector<int> rode;
    for (int shot = 1; shot <= 7; ++shot) {
        post->canPlaneMove = false;
        rig->Shoot();
        EXPECT_EQ(projectile()->getComponent<MissileTest>()->gun.get(), rig) << shot;
        EXPECT_TRUE(rig->isShooting) << shot;
        EXPECT_FALSE(sight->activeSelf()) << shot;
        const bool slowed = timeScale() < 1;
        EXPECT_EQ(post->canPlaneMove, !slowed) << shot;
        runGameTime(0.1);
        EXPECT_EQ(rig->isShoot, slowed) << shot;
        if (slowed) rode.push_back(shot);
        // What the missile does when it explodes.
        rig->isShoot = false;
        rig->stopShootDelay(0);
        frames(2);
        EXPECT_FALSE(rig->isShooting) << shot;
        EXPECT_DOUBLE_EQ(timeScale(), 1) << shot;
        EXPECT_TRUE(sight->activeSelf()) << shot;  // a missile level in play shows its sight again
    }
    EXPECT_EQ(rode, (std::vector<int>{3, 6, 7}));
}

TEST_F(GunShootTest, MissilesWithoutTheFollowSettingReleaseThePostAtOnce) {
    buildPost(3);
    post->numWave = 1;
    post->canPlaneMove = false;
    rig->Shoot();
    EXPECT_TRUE(post->canPlaneMove);
    EXPECT_FALSE(rig->isShooting);
    runGameTime(0.1);
    EXPECT_FALSE(rig->isShoot);
    EXPECT_DOUBLE_EQ(timeScale(), 1);
}

TEST_F(GunShootTest, AnEarlierShotsCameraStopDoesNotCutALaterRide) {
    buildPost(2);
    cfg->isSnipeFollowLast = false;
    makeTarget("unit", fp::Vec3(-150, kMuzzleHeight, 0), fp::Vec3(1, 1, 1), "man")->addComponent<NpcCtr>();
    // The first followed bullet lands on a wall soon after the ride starts.
    fp::GameObject* wall = makeTarget("wall", fp::Vec3(-5, kMuzzleHeight, 0), fp::Vec3(0.2f, 20, 20));
    const double firstShotAt = rt->clock().time();
    rig->Shoot();
    runGameTime(0.2);
    ASSERT_TRUE(rig->isFollowReal);
    ASSERT_FALSE(projectile()->getComponent<Bullet>()->isMoveing);
    runGameTime(1.5);
    ASSERT_FALSE(rig->isShooting) << "the first shot's snap-back is over";
    rt->world().destroy(wall);
    frame();
    // The second shot rides past the time the first one's camera stop (3 s after it) was due.
    rig->Shoot();
    runGameTime(0.1);
    ASSERT_TRUE(rig->isShoot);
    runGameTime(3.3 - (rt->clock().time() - firstShotAt));
    EXPECT_TRUE(rig->isShoot);
    EXPECT_TRUE(projectile()->getComponent<Bullet>()->isMoveing);
}

TEST_F(GunShootTest, NoRideStartsForABulletThatLandedBeforeTheStartDelay) {
    buildPost(2);
    post->numWave = 1;
    makeTarget("wall", fp::Vec3(-0.5f, kMuzzleHeight, 0), fp::Vec3(0.2f, 20, 20));
    rig->Shoot();
    runGameTime(0.1);
    EXPECT_FALSE(rig->isShoot);
    // The snap-back still restores the game.
    runGameTime(1.0);
    EXPECT_FALSE(rig->isShooting);
    EXPECT_DOUBLE_EQ(timeScale(), 1);
    frames(3);
    EXPECT_DOUBLE_EQ(timeScale(), 1);
}

TEST_F(GunShootTest, InitStateShowsTheFlashOfTheSniperOrTheLauncher) {
    struct Case {
        int32_t kind;
        bool launcherFlash, sniperFlash;
    };
    for (Case c : {Case{1, false, false}, Case{2, false, true}, Case{3, true, false}}) {
        SCOPED_TRACE(c.kind);
        startRuntime();
        buildPost(c.kind);
        fp::GameObject* launch = rt->world().createObject("launchFlash");
        fp::GameObject* juji = rt->world().createObject("muzzleFlash");
        launch->setActive(false);
        juji->setActive(false);
        rig->MissileEffect = launch->addComponent<fp::ParticleEffect>();
        rig->jujiEffect = juji->addComponent<fp::ParticleEffect>();
        rig->initState();
        EXPECT_EQ(launch->activeSelf(), c.launcherFlash);
        EXPECT_EQ(juji->activeSelf(), c.sniperFlash);
    }
}

}  // namespace
}  // namespace weaponstest
