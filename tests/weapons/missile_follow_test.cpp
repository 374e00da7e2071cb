// The followed missile and the kill camera: the ride slows time, the missile flies on game time, and its contact
// lets the camera go and snaps it back after two seconds of game time.
#include <gtest/gtest.h>

#include "weapons/missile_test.h"
#include "weapons_fixture.h"

namespace weaponstest {
namespace {

class FollowedMissile : public WeaponsFixture {
protected:
    void SetUp() override {
        WeaponsFixture::SetUp();
        files.write("templates/FollowedMissile.json", R"json({
            "children": [{"name": "missile",
                "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.3}},
                               {"type": "MissileTest", "fields": {"speeds": 60, "target1": "blast"}}],
                "children": [{"name": "body"}, {"name": "smoke"}, {"name": "flame"},
                             {"name": "explosion", "components": [{"type": "ParticleEffect", "fields": {"playOnAwake": false}}]},
                             {"name": "blast", "active": false,
                              "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 3}},
                                             {"type": "MissileSub", "fields": {"type": 1}}]}]}]})json");
        startRuntime();
        buildPost(3);
        cfg->isMissileFollow = true;
        cfg->MissileFollowTimes = 1;
        post->numWave = 5;
    }
};

TEST_F(FollowedMissile, FliesOnGameTimeWhileTheRideSlowsTimeAndSnapsBackTwoSecondsAfterItsContact) {
    // A wall 30 units down the line of fire (the muzzle's -X).
    makeTarget("wall", fp::Vec3(-30, kMuzzleHeight, 0), fp::Vec3(1, 20, 20));
    rig->Shoot();
    fp::GameObject* missile = projectile();
    ASSERT_NE(missile, nullptr);
    auto* m = missile->getComponent<MissileTest>();
    EXPECT_EQ(m->gun.get(), rig);
    runGameTime(0.1);
    ASSERT_TRUE(rig->isShoot);
    const double scale = timeScale();
    ASSERT_LT(scale, 1);
    const float before = missile->transform().position().x;
    frame();
    // One frame of flight: speed x the frame's game time, which the slow motion shrinks.
    EXPECT_NEAR(before - missile->transform().position().x, 60 * kFrame * scale, 1e-3);

    while (m->needMove && rt->clock().time() < 20) frame();
    ASSERT_FALSE(m->needMove);
    EXPECT_FALSE(rig->isShoot);  // the ride ends at the contact
    EXPECT_TRUE(m->target1->activeSelf());
    EXPECT_TRUE(rig->isShooting);
    runGameTime(1.9);
    EXPECT_TRUE(rig->isShooting);
    runGameTime(0.2);
    EXPECT_FALSE(rig->isShooting);
    EXPECT_DOUBLE_EQ(timeScale(), 1);
    EXPECT_EQ(camera->transform().localPosition(), fp::Vec3(0, 0, 0));
    EXPECT_TRUE(post->canPlaneMove);
    EXPECT_TRUE(errors->messages.empty()) << errors->joined();
}

}  // namespace
}  // namespace weaponstest
