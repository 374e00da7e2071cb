// The assist strike: one homing missile per launch point at the nearest valid targets, a tenth of a second
// apart, under the gun rig's bullet parent.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/fire_ctr.h"
#include "enemies/npc_ctr.h"
#include "enemies/other_ctr.h"
#include "platform/content/content.h"
#include "platform/core/runtime.h"
#include "state/game_data.h"
#include "support/temp_content.h"
#include "weapons/gun_shoot.h"
#include "weapons/missile_auto.h"

namespace firepost {
namespace {

// Builds a small world without the battle fixture and checks which targets an assist strike picks,
// in what order and how far apart. The constructor wires a disabled post to a template, a gun, a
// bullet parent and the Playing state. Each test then adds launch points and candidates, calls
// startMissileFire and steps the runtime so that the delayed launches happen. Results are read
// back from the missiles found under the bullet parent, so launch order is child order there.
class AssistStrikeTest : public ::testing::Test {
protected:
    AssistStrikeTest() {
        fp::registerComponent<MissileAuto>();
        // The template has to be on disk before findTemplate looks it up below. MissileAuto sits
        // on the root's first child, not on the root, and targetsFlown depends on that nesting.
        files.write("templates/AssistMissile.json", R"json({
            "children": [{"name": "missile", "components": [{"type": "MissileAuto", "fields": {"target1": "blast"}}],
                          "children": [{"name": "body"}, {"name": "blast", "active": false}]}]})json");
        fp::RuntimeConfig config;
        config.contentDir = files.dir();
        rt = std::make_unique<fp::Runtime>(config);
        errors = std::make_unique<fptest::ErrorCapture>(rt->log());
        fp::World& world = rt->world();
        fp::GameObject* postObject = world.createObject("post");
        postObject->setTag("Player");
        post = postObject->addComponent<FireCtr>();
        // The strike needs no battle set-up.
        post->setEnabled(false);
        post->Missile = fp::content().findTemplate("AssistMissile");
        fp::GameObject* gun = world.createObject("gun");
        // Creation order makes "back" child 0 of the gun and "muzzle" child 1. Neither is moved
        // from the origin, so a candidate with x = 0 is exactly as far from the muzzle as its z
        // value.
        world.createObject("back", &gun->transform());
        world.createObject("muzzle", &gun->transform());
        post->gunNode = gun;
        bullets = world.createObject("bullets");
        // Despite its name, this variable holds the separate "rig" object that carries GunShoot,
        // not the gun's muzzle child.
        fp::GameObject* muzzle = world.createObject("rig");
        auto* rig = muzzle->addComponent<GunShoot>();
        rig->setEnabled(false);
        rig->bulletParent = bullets;
        post->gunshoot = rig;
        GameData::instance().GameState = EmployeeState::Playing;
    }

    fp::GameObject* target(float distance, const char* tag = "man", float x = 0) {
        fp::GameObject* o = rt->world().createObject(std::string("target ") + tag);
        o->setTag(tag);
        o->transform().setPosition(fp::Vec3(x, 0, distance));
        auto* npc = o->addComponent<NpcCtr>();
        npc->isTaskTarget = true;
        npc->setEnabled(false);  // a candidate only
        return o;
    }
    fp::GameObject* building(float distance, float x = 0) {
        fp::GameObject* o = rt->world().createObject("building");
        o->setTag("buildings");
        o->transform().setPosition(fp::Vec3(x, 0, distance));
        auto* prop = o->addComponent<OtherCtr>();
        prop->isTaskTarget = true;
        prop->setEnabled(false);
        return o;
    }
    void launchPoints(int n) {
        for (int i = 0; i < n; ++i) {
            fp::GameObject* p = rt->world().createObject("launch");
            // The x position equals the launch point's index, so a missile's position tells which
            // point it left from.
            p->transform().setPosition(fp::Vec3(static_cast<float>(i), 5, 0));
            post->MissileAutoFireNode.emplace_back(p);
        }
    }
    /// The targets handed to the missiles spawned so far, in launch order.
    std::vector<fp::GameObject*> targetsFlown() const {
        std::vector<fp::GameObject*> out;
        // Only missiles still parented here are counted. The root's child 0 is the object carrying
        // the component, as laid out in the template.
        for (fp::Transform* m : bullets->transform().children())
            out.push_back(m->getChild(0)->gameObject().getComponent<MissileAuto>()->target.get());
        return out;
    }

    // Members are destroyed in reverse order: the error capture goes before the runtime whose log
    // it was given, and the content directory outlives both.
    fptest::TempContent files;
    std::unique_ptr<fp::Runtime> rt;
    std::unique_ptr<fptest::ErrorCapture> errors;
    FireCtr* post = nullptr;
    fp::GameObject* bullets = nullptr;
};

// Candidates are created out of distance order, so creation order cannot produce the expected
// list. The ones at 50 and 60 lose out because three launch points take 10, 20 and 30.
TEST_F(AssistStrikeTest, ThreeLaunchPointsFireAtTheThreeNearestATenthOfASecondApart) {
    launchPoints(3);
    fp::GameObject* far = target(50);
    fp::GameObject* nearest = target(10);
    fp::GameObject* second = target(20);
    target(60);
    fp::GameObject* third = target(30);
    (void)far;
    post->startMissileFire();
    EXPECT_EQ(targetsFlown(), (std::vector<fp::GameObject*>{nearest}));
    // The first missile leaves inside the call itself and the next is due at 0.1 s, so 0.07 s
    // still shows one. The further 0.25 s reaches 0.32 s, past the third launch at 0.2 s.
    rt->runFor(0.07);
    EXPECT_EQ(targetsFlown().size(), 1u);
    rt->runFor(0.25);
    EXPECT_EQ(targetsFlown(), (std::vector<fp::GameObject*>{nearest, second, third}));
    // This is the missile's root, which is expected to be at its launch point even after the
    // strike has run.
    EXPECT_EQ(bullets->transform().getChild(1)->position(), fp::Vec3(1, 5, 0));  // at launch point 1
    EXPECT_TRUE(errors->messages.empty()) << errors->joined();
}

TEST_F(AssistStrikeTest, FewerTargetsLeaveLaunchPointsIdleAndNoTargetLaunchesNothing) {
    launchPoints(3);
    post->startMissileFire();
    rt->runFor(0.5);
    EXPECT_TRUE(targetsFlown().empty());
    fp::GameObject* only = target(15);
    // The second strike reuses the same post, so this also shows that a strike without targets
    // does not block a later one.
    post->startMissileFire();
    rt->runFor(0.5);
    EXPECT_EQ(targetsFlown(), (std::vector<fp::GameObject*>{only}));
}

TEST_F(AssistStrikeTest, WithoutATemplateTheStrikeSaysSoAndLaunchesNothing) {
    launchPoints(1);
    target(15);
    // A launch point and a valid target are both present, leaving the template as the one thing
    // missing.
    post->Missile = nullptr;
    post->startMissileFire();
    rt->runFor(0.2);
    EXPECT_TRUE(targetsFlown().empty());
    EXPECT_TRUE(errors->contains("no Missile template"));
}

// Each of the five rejected candidates, at 5 to 9, is nearer than the valid ones at 20 and 30.
// With five launch points there is room for every wrong pick to show up, and it would come first
// in the list.
TEST_F(AssistStrikeTest, HostagesTheDeadAndNonTargetsAreNeverChosenPropsAre) {
    launchPoints(5);
    fp::GameObject* hostage = target(5);
    hostage->getComponent<NpcCtr>()->curNpcType = NpcCtr::kHostage;
    target(6)->getComponent<NpcCtr>()->isalive = false;
    target(7)->getComponent<NpcCtr>()->isTaskTarget = false;
    target(8)->setActive(false);
    building(9)->getComponent<OtherCtr>()->isAlive = false;
    fp::GameObject* prop = building(20);
    fp::GameObject* plane = target(30, "plane");
    post->startMissileFire();
    rt->runFor(0.5);
    EXPECT_EQ(targetsFlown(), (std::vector<fp::GameObject*>{prop, plane}));
}

TEST_F(AssistStrikeTest, AtOneDistanceOnlyTheFirstFoundPlanesThenPeopleThenBuildingsCanBeChosen) {
    launchPoints(3);
    // Three candidates 10 from the muzzle, one 20 away.
    fp::GameObject* prop = building(10);
    // Building, man and plane are created in the reverse of the order in which they are preferred,
    // so the plane cannot win just by being created first.
    fp::GameObject* man = target(10, "man");
    fp::GameObject* plane = target(10, "plane");
    fp::GameObject* next = target(20);
    (void)prop;
    (void)man;
    post->startMissileFire();
    rt->runFor(0.5);
    EXPECT_EQ(targetsFlown(), (std::vector<fp::GameObject*>{plane, next}));
    // KnifeList keeps one entry per distinct distance: the three candidates at 10 share one, so
    // two missiles fly and the third launch point stays idle.
    EXPECT_EQ(post->KnifeList, (std::vector<float>{10, 20}));
}

}  // namespace
}  // namespace firepost
