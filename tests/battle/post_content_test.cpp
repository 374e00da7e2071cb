// The shipped firing post in a small scene of its own: loaded through the scene manager, the approach
// animation opens the battle, and a scripted finger aims and fires the gatling through the aim probe.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/fire_ctr.h"
#include "battle/shipped_content.h"
#include "platform/animator.h"
#include "platform/collider.h"
#include "platform/input.h"
#include "platform/input_script.h"
#include "weapons/gun_shoot.h"

namespace firepost::testing {
namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

class PostContentTest : public ShippedContent {
protected:
    /// Loads the fixture and plays the approach until the battle is on.
    void startBattle() {
        load("BattleFixture");
        ASSERT_TRUE(runUntil(EmployeeState::Playing, 10)) << joined(problems);
    }
    void setScript(fp::ScriptInputSource script) {
        rt->system<fp::Input>().setSource(std::make_unique<fp::ScriptInputSource>(std::move(script)));
    }
    /// Runs `seconds` of frames; returns the most bullets in flight at once.
    int run(double seconds) {
        fp::GameObject* projectiles = post().gunshoot->bulletParent.get();
        int most = 0;
        const double until = rt->clock().unscaledTime() + seconds;
        while (rt->clock().unscaledTime() < until) {
            rt->runFrame();
            most = std::max(most, projectiles->transform().childCount());
            checkFlightLine();
        }
        return most;
    }
    /// Every bullet in flight flies along the camera's line of sight (projectiles fly along their -X).
    void checkFlightLine() {
        fp::GameObject* camera = post().gunshoot->mCamera.get();
        for (fp::Transform* holder : post().gunshoot->bulletParent->transform().children()) {
            fp::Transform* bullet = holder->getChild(0);
            ASSERT_NE(bullet, nullptr);
            EXPECT_GT(glm::dot(-bullet->right(), camera->transform().forward()), 0.999f);
        }
    }
    double now() const { return rt->clock().unscaledTime(); }
};

TEST_F(PostContentTest, ApproachAnimationOpensTheBattleAtItsEnd) {
    // From the second level on the approach runs at twice its speed instead of 1.5 times: 4.5 s of animation.
    struct Case {
        int32_t level;
        double seconds;
    };
    for (const Case c : {Case{1, 4.5 / 1.5}, Case{3, 4.5 / 2}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        startRuntime();
        GameData::instance().curLevelNum = c.level;
        load("BattleFixture");
        const double loaded = now();
        ASSERT_TRUE(runUntil(EmployeeState::Playing, 10)) << joined(problems);
        EXPECT_NEAR(now() - loaded, c.seconds, 2.5 / 60);
        EXPECT_EQ(states, std::vector<EmployeeState>{EmployeeState::Playing});

        FireCtr& p = post();
        EXPECT_EQ(p.ArmsType, 1);
        // The gatling model only; the sight overlay with its gatling cross; the probe off until a touch.
        EXPECT_TRUE(p.ArmsNode->transform().getChild(0)->gameObject().activeSelf());
        EXPECT_FALSE(p.ArmsNode->transform().getChild(1)->gameObject().activeSelf());
        EXPECT_FALSE(p.ArmsNode->transform().getChild(2)->gameObject().activeSelf());
        fp::GameObject* sight = p.gunshoot->mSight.get();
        EXPECT_TRUE(sight->activeSelf());
        EXPECT_TRUE(sight->transform().getChild(0)->gameObject().activeSelf());
        EXPECT_FALSE(sight->transform().getChild(1)->gameObject().activeSelf());
        EXPECT_FALSE(p.gunNode->getComponent<fp::CapsuleCollider>()->enabled());
        // The camera has come to rest on the rig and the post has taken its place at the view point.
        rt->runFrame();
        const fp::Vec3 rig = p.carmerMoveNode->transform().position();
        EXPECT_NEAR(glm::distance(p.carmerNode->transform().position(), rig), 0, 1e-3);
        EXPECT_NEAR(glm::distance(p.transform().position(), rig), 0, 1e-3);
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }
}

TEST_F(PostContentTest, DraggingOntoATargetFiresTheGatlingAlongTheAim) {
    startBattle();
    FireCtr& p = post();
    // TargetRight stands 4 m right of the line and 1 m below the post at 30 m: about 7.7 degrees right and 2
    // down. At 45 degrees of speed a pixel turns the aim 0.09 degrees; dragging down lowers the aim.
    const fp::Vec2 start{375, 500};
    fp::ScriptInputSource script;
    script.down(now() + 0.05, start);
    for (int i = 1; i <= 10; ++i)
        script.move(now() + 0.05 + i / 60.0, start + fp::Vec2(8.6f * static_cast<float>(i), -2.2f * static_cast<float>(i)));
    script.up(now() + 2.0);
    setScript(std::move(script));
    const int inFlight = run(1.9);

    EXPECT_NEAR(p.x, 7.7f, 0.3f);
    EXPECT_NEAR(p.y, 2.0f, 0.3f);
    EXPECT_TRUE(p.isDoAttack());
    EXPECT_TRUE(p.canShoot1);
    // At 0.13 s a shot, more than a second of contact fires several; each bullet lands on the target at once.
    EXPECT_GE(p.shootTimes, 6);
    EXPECT_GE(inFlight, 1);
    // The ground sight sits where the aim meets the ground, sized by its distance (1 at 110 m).
    fp::GameObject* rig = find("FiringPost/PostRoot/Player/Sight/Pivot/Rig");
    fp::GameObject* marker = find("FiringPost/PostRoot/Player/Sight/MarkerFrame/Marker");
    ASSERT_TRUE(rig && marker);
    const fp::Vec3 spot = marker->transform().position();
    EXPECT_NEAR(spot.y, 0, 1e-3);
    EXPECT_NEAR(std::atan2(spot.x, spot.z) * 180 / 3.14159265f, p.x1, 0.2f);
    const float distance = glm::distance(spot, rig->transform().position());
    EXPECT_NEAR(marker->transform().getChild(1)->localScale().x, distance / 110, 0.006f);

    run(0.3);
    EXPECT_FALSE(p.isDoAttack());
    EXPECT_FALSE(p.canShoot1);
    EXPECT_FALSE(p.gunNode->getComponent<fp::CapsuleCollider>()->enabled());
    const int32_t fired = p.shootTimes;
    run(0.5);
    EXPECT_EQ(p.shootTimes, fired);
    // 30 m at 300 m/s: every bullet has hit the target long before it could reach the arena's walls.
    EXPECT_EQ(p.gunshoot->bulletParent->transform().childCount(), 0);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(PostContentTest, HoldingWithNothingInTheLineOfFireFiresNothing) {
    // Straight ahead runs between the two targets; nothing else in the scene may reach into the probe (the
    // arena's walls stand beyond its length). A touch on the button tagged "UI" does not aim at all.
    struct Case {
        const char* what;
        fp::Vec2 at;
        bool aims;
    };
    for (const Case c : {Case{"battlefield", {375, 500}, true}, Case{"button", {670, 1254}, false}}) {
        SCOPED_TRACE(c.what);
        startRuntime();
        startBattle();
        fp::ScriptInputSource script;
        script.down(now() + 0.05, c.at);
        setScript(std::move(script));
        run(1.5);
        EXPECT_EQ(post().isDoAttack(), c.aims);
        EXPECT_EQ(post().gunNode->getComponent<fp::CapsuleCollider>()->enabled(), c.aims);
        EXPECT_EQ(post().shootTimes, 0);
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }
}

}  // namespace
}  // namespace firepost::testing
