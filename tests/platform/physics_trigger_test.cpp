#include <gtest/gtest.h>

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "physics_test_support.h"

using namespace physicstest;
using fp::Vec3;
using Lines = std::vector<std::string>;

namespace {

// --- scripted moves ---------------------------------------------------------------------------------------

struct Script {
    const char* name;
    bool zoneIsTrigger;
    bool moverIsTrigger;
    // Runs in parallel with `expected`: entry i of one belongs to entry i of the other, with no
    // length check. It needs at least one entry, because the first also places the mover at
    // creation.
    std::vector<float> moverX;  // before each step
    std::vector<Lines> expected;  // after each step
};

class TriggerScript : public testing::TestWithParam<Script> {};

// A box "zone" of size 2 at the origin and a sphere "mover" of radius 0.5 moved along X: at 1.2 they overlap,
// at 1.6 a gap of 0.1 separates them.
TEST_P(TriggerScript, EnterStayExitPerStep) {
    const Script& s = GetParam();
    // Declared before the runtime so that it is destroyed after it; the recorders inside the
    // runtime hold a pointer to this log.
    TriggerLog log;
    fp::Runtime rt;
    fp::GameObject* zone = makeObject(rt, "zone", {0, 0, 0});
    addBox(*zone, {2, 2, 2}, s.zoneIsTrigger);
    addTriggerRecorder(*zone, log, "z");
    fp::GameObject* mover = makeObject(rt, "mover", {s.moverX[0], 0, 0});
    addSphere(*mover, 0.5f, s.moverIsTrigger);
    addTriggerRecorder(*mover, log, "m");
    for (size_t i = 0; i < s.moverX.size(); ++i) {
        mover->transform().setPosition({s.moverX[i], 0, 0});
        step(rt);
        // Taking the log after each step ties every line to the step that caused it, so a call
        // arriving one step late fails too.
        EXPECT_EQ(log.take(), s.expected[i]) << "step " << i;
    }
}

const Lines kNone;
// In these pairs the zone speaks first, which fits a zone that is the only trigger or the older of
// two. A case where only the mover is a trigger has to spell out its lines the other way round.
const Lines kEnter{"z.enter:mover", "m.enter:zone"};
const Lines kStay{"z.stay:mover", "m.stay:zone"};
const Lines kExit{"z.exit:mover", "m.exit:zone"};

// In the first row the sphere at 1.2 reaches down to 0.7, inside the zone's face at 1. So 5, 1.2,
// 1.2, 0, 5, 5 gives nothing, enter, stay, stay, exit, nothing: moving deeper from 1.2 to 0 is
// still a stay.
INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerScript,
    testing::Values(
        Script{"ThroughATriggerZone", true, false, {5, 1.2f, 1.2f, 0, 5, 5},
               {kNone, kEnter, kStay, kStay, kExit, kNone}},
        Script{"StartsInside", true, false, {0, 0, 5}, {kEnter, kStay, kExit}},
        Script{"NearButNotTouching", true, false, {1.6f, 1.6f, 1.2f}, {kNone, kNone, kEnter}},
        Script{"BackInAgain", true, false, {1.2f, 5, 1.2f, 1.2f}, {kEnter, kExit, kEnter, kStay}},
        // The trigger reports first; here that is the mover.
        Script{"MovingTrigger", false, true, {5, 1.2f, 1.2f, 5},
               {kNone, {"m.enter:zone", "z.enter:mover"}, {"m.stay:zone", "z.stay:mover"},
                {"m.exit:zone", "z.exit:mover"}}},
        // Two triggers: both report, the older one first.
        Script{"TwoTriggers", true, true, {5, 1.2f, 5}, {kNone, kEnter, kExit}},
        Script{"TwoSolids", false, false, {5, 1.2f, 0, 5}, {kNone, kNone, kNone, kNone}},
        // Overlaps are looked at once per step: a jump across the zone between two steps is not seen.
        Script{"JumpsAcross", true, false, {5, -5, 5}, {kNone, kNone, kNone}}),
    rowName<Script>);

// --- how an overlap can end early -------------------------------------------------------------------------

enum class Ending { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider };
// Which side of the pair the ending is applied to; the other side stays as it is.
enum class Dying { Mover, Zone };

struct EndCase {
    const char* name;
    Dying dying;
    Ending ending;
    Lines expected;  // everything delivered from the ending on
};

class OverlapEnds : public testing::TestWithParam<EndCase> {};

TEST_P(OverlapEnds, WithExactlyOneExitToWhoeverIsStillThere) {
    const EndCase& c = GetParam();
    TriggerLog log;
    fp::Runtime rt;
    fp::GameObject* zone = makeObject(rt, "zone", {0, 0, 0});
    auto* zoneBox = addBox(*zone, {2, 2, 2}, true);
    addTriggerRecorder(*zone, log, "z");
    fp::GameObject* mover = makeObject(rt, "mover", {0.5f, 0, 0});
    auto* moverSphere = addSphere(*mover, 0.5f);
    addTriggerRecorder(*mover, log, "m");
    // Two steps give one enter and one stay, so the ending meets an overlap that is already
    // established. The check below also empties the log, leaving only what the ending causes.
    step(rt, 2);
    ASSERT_EQ(log.take(), (Lines{"z.enter:mover", "m.enter:zone", "z.stay:mover", "m.stay:zone"}));

    fp::GameObject* object = c.dying == Dying::Mover ? mover : zone;
    // The cast gives both branches a common type; pointers to two different collider classes do
    // not convert to each other.
    fp::Collider* collider = c.dying == Dying::Mover ? static_cast<fp::Collider*>(moverSphere) : zoneBox;
    switch (c.ending) {
    case Ending::DisableCollider: collider->setEnabled(false); break;
    case Ending::DeactivateObject: object->setActive(false); break;
    case Ending::DestroyObject: rt.world().destroy(object); break;
    case Ending::DestroyCollider: rt.world().destroy(collider); break;
    }
    rt.runFrame(0);  // destruction takes effect, no step
    // Several steps rather than one, so that a repeated exit or a late stay would show up as an
    // extra line.
    step(rt, 3);
    EXPECT_EQ(log.take(), c.expected);
}

// Deactivating or destroying an object silences its own recorder as well, so those rows expect a
// single line from the survivor: MoverDeactivated gives only "z.exit:mover".
INSTANTIATE_TEST_SUITE_P(
    Physics, OverlapEnds,
    testing::Values(
        // The object of a disabled or destroyed collider lives on, so its components hear of the end too.
        EndCase{"MoverColliderDisabled", Dying::Mover, Ending::DisableCollider, {"z.exit:mover", "m.exit:zone"}},
        EndCase{"MoverDeactivated", Dying::Mover, Ending::DeactivateObject, {"z.exit:mover"}},
        EndCase{"MoverDestroyed", Dying::Mover, Ending::DestroyObject, {"z.exit:mover"}},
        EndCase{"MoverColliderDestroyed", Dying::Mover, Ending::DestroyCollider, {"z.exit:mover", "m.exit:zone"}},
        EndCase{"ZoneColliderDisabled", Dying::Zone, Ending::DisableCollider, {"z.exit:mover", "m.exit:zone"}},
        EndCase{"ZoneDeactivated", Dying::Zone, Ending::DeactivateObject, {"m.exit:zone"}},
        EndCase{"ZoneDestroyed", Dying::Zone, Ending::DestroyObject, {"m.exit:zone"}},
        EndCase{"ZoneColliderDestroyed", Dying::Zone, Ending::DestroyCollider, {"z.exit:mover", "m.exit:zone"}}),
    rowName<EndCase>);

// A trigger zone with a solid mover already inside it, so the first step delivers the enter. The
// order of the members matters: each initializer uses the ones above it, and the log outlives the
// runtime whose recorders point to it.
class TriggerPairFixture : public testing::Test {
protected:
    TriggerLog log;
    fp::Runtime rt;
    fp::GameObject* zone = makeObject(rt, "zone", {0, 0, 0});
    fp::GameObject* mover = makeObject(rt, "mover", {0.5f, 0, 0});
    fp::BoxCollider* zoneBox = addBox(*zone, {2, 2, 2}, true);
    fp::SphereCollider* moverSphere = addSphere(*mover, 0.5f);
    TriggerRecorder* z = addTriggerRecorder(*zone, log, "z");
    TriggerRecorder* m = addTriggerRecorder(*mover, log, "m");
};

TEST_F(TriggerPairFixture, OffAndOnWithinOneFrameIsAnExitThenAnEnter) {
    step(rt, 2);
    log.take();
    // No step runs while the collider is off, yet the interruption must not be smoothed over into
    // a plain stay.
    moverSphere->setEnabled(false);
    moverSphere->setEnabled(true);
    step(rt);
    EXPECT_EQ(log.take(), (Lines{"z.exit:mover", "m.exit:zone", "z.enter:mover", "m.enter:zone"}));
    // Switching the trigger flag makes a new kind of collider: the same.
    zoneBox->setIsTrigger(false);
    zoneBox->setIsTrigger(true);
    step(rt);
    EXPECT_EQ(log.take(), (Lines{"z.exit:mover", "m.exit:zone", "z.enter:mover", "m.enter:zone"}));
}

TEST_F(TriggerPairFixture, AHandlerThatDisablesTheOtherSideCutsTheRestOfTheEvent) {
    // The zone is told first, so this handler runs before the mover's own enter would be
    // delivered, and that call is then dropped.
    z->then = [&](const std::string& call, fp::Collider& other) {
        if (call == "enter") other.setEnabled(false);
    };
    step(rt);
    EXPECT_EQ(log.take(), (Lines{"z.enter:mover"}));
    step(rt, 2);
    // The mover never heard of the enter, so it hears of no exit.
    EXPECT_EQ(log.take(), (Lines{"z.exit:mover"}));
}

TEST_F(TriggerPairFixture, AHandlerThatDeactivatesItsOwnObjectOnEnterLeavesTheOtherSideWithNeitherCall) {
    // Enters minus exits as the mover sees them, the way game code might count occupants. An exit
    // without its enter would push it to -1, a missing exit would leave it at 1.
    int moverInside = 0;
    m->then = [&](const std::string& call, fp::Collider&) {
        if (call == "enter") ++moverInside;
        if (call == "exit") --moverInside;
    };
    z->then = [&](const std::string& call, fp::Collider&) {
        if (call == "enter") zone->setActive(false);
    };
    step(rt, 3);
    EXPECT_EQ(log.take(), (Lines{"z.enter:mover"}));
    EXPECT_EQ(moverInside, 0);
    // Without this the zone would switch itself off again at the next enter, and the second half
    // could not see a full enter and stay.
    z->then = nullptr;
    zone->setActive(true);
    step(rt, 2);
    EXPECT_EQ(log.take(), (Lines{"z.enter:mover", "m.enter:zone", "z.stay:mover", "m.stay:zone"}));
    EXPECT_EQ(moverInside, 1);
}

TEST_F(TriggerPairFixture, AHandlerThatDestroysTheOtherSideGetsOneExitWithItStillReadable) {
    std::string seenOnExit;
    z->then = [&](const std::string& call, fp::Collider& other) {
        // Asked for during the second step. The mover still gets its own stay for that step, so
        // the destruction does not cut the event short as disabling the collider does.
        if (call == "stay") rt.world().destroy(&other.gameObject());
        // The name is copied during the call, while the other side can still be read even though
        // it already counts as destroyed.
        if (call == "exit") seenOnExit = other.gameObject().name() + (other.isDestroyed() ? " (destroyed)" : "");
    };
    step(rt, 4);
    EXPECT_EQ(log.take(), (Lines{"z.enter:mover", "m.enter:zone", "z.stay:mover", "m.stay:zone", "z.exit:mover"}));
    EXPECT_EQ(seenOnExit, "mover (destroyed)");
}

TEST_F(TriggerPairFixture, OnlyLiveComponentsHearOfIt) {
    TriggerLog quiet;
    // Sits on the same object as the live recorder but writes to a separate log, so a call that
    // reached it by mistake could not be confused with the expected ones.
    addTriggerRecorder(*zone, quiet, "off")->setEnabled(false);
    step(rt);
    EXPECT_EQ(log.take(), kEnter);
    EXPECT_TRUE(quiet.lines.empty());
}

TEST_F(TriggerPairFixture, NoStepsAtTimeScaleZero) {
    step(rt);
    log.take();
    // Frames still run at scale zero but hold no step. The overlap is not forgotten meanwhile: the
    // first step afterwards reports a stay, not a new enter.
    rt.clock().setTimeScale(0);
    rt.runFrames(5);
    EXPECT_TRUE(log.take().empty());
    rt.clock().setTimeScale(1);
    step(rt);
    EXPECT_EQ(log.take(), kStay);
}

TEST(PhysicsTriggers, ABlastSwitchedOnInsideTargetsEntersThemAll) {
    TriggerLog log;
    fp::Runtime rt;
    for (const char* name : {"soldierA", "soldierB", "crate"}) {
        // Testing the first letter first matters: "crate" is too short to have an index 7, which
        // is read only for the soldier names. The results are 1.5 for the crate, -1 for soldierA
        // and 1 for soldierB.
        float x = name[0] == 'c' ? 1.5f : name[7] == 'A' ? -1.0f : 1.0f;
        addBox(*makeObject(rt, name, {x, 0, 0}), {0.5f, 1.8f, 0.5f});
    }
    addBox(*makeObject(rt, "faraway", {10, 0, 0}), {1, 1, 1});
    fp::GameObject* blast = makeObject(rt, "blast", {0, 0, 0});
    // Switched off before it gets its collider, so the two steps below must report nothing
    // although the targets already stand within its radius of 2.
    blast->setActive(false);
    addSphere(*blast, 2, true);
    addTriggerRecorder(*blast, log, "blast");
    step(rt, 2);
    EXPECT_TRUE(log.take().empty());
    blast->setActive(true);
    step(rt);
    auto lines = log.take();
    // The order in which several targets are reported is not what this test is about.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (Lines{"blast.enter:crate", "blast.enter:soldierA", "blast.enter:soldierB"}));
}

TEST(PhysicsTriggers, ReportTheColliderOfABodyThatTouched) {
    TriggerLog log;
    fp::Runtime rt;
    fp::GameObject* ship = makeObject(rt, "ship", {0, 0, 0});
    ship->addComponent<fp::Rigidbody>()->setIsKinematic(true);
    addTriggerRecorder(*ship, log, "ship");
    fp::GameObject* bow = makeObject(rt, "bow", {0, 0, 2}, &ship->transform());
    addBox(*bow, {1, 1, 1});
    fp::GameObject* stern = makeObject(rt, "stern", {0, 0, -2}, &ship->transform());
    addBox(*stern, {1, 1, 1});
    addTriggerRecorder(*stern, log, "stern");
    // The probe covers z from -3.3 to -2.3 and the stern from -2.5 to -1.5, so they overlap by 0.2
    // while the bow is far off.
    fp::GameObject* probe = makeObject(rt, "probe", {0, 0, -2.8f});
    addSphere(*probe, 0.5f, true);
    addTriggerRecorder(*probe, log, "probe");
    step(rt);
    // Events go to the objects of the two colliders, not to the body's own object.
    EXPECT_EQ(log.take(), (Lines{"probe.enter:stern", "stern.enter:probe"}));
    // The ship moves as a whole: the bow comes to the probe.
    ship->transform().setPosition({0, 0, -4.5f});
    // The bow is now centred at -2.5 and overlaps the probe, while the stern at -6.5 has left it.
    // The bow has no recorder, so its enter yields only the probe's line.
    step(rt);
    EXPECT_EQ(log.take(), (Lines{"probe.exit:stern", "stern.exit:probe", "probe.enter:bow"}));
}

TEST(PhysicsTriggers, NeverBetweenCollidersOfOneObjectOrOneBody) {
    TriggerLog log;
    fp::Runtime rt;
    // First arrangement: a solid box and a trigger sphere around it on one object, without a body.
    fp::GameObject* unit = makeObject(rt, "unit", {0, 0, 0});
    addBox(*unit, {1, 1, 1});
    addSphere(*unit, 2, true);
    addTriggerRecorder(*unit, log, "unit");
    fp::GameObject* debris = makeObject(rt, "debris", {10, 0, 0});
    debris->addComponent<fp::Rigidbody>()->setIsKinematic(true);
    addBox(*debris, {1, 1, 1});
    // Second arrangement: the trigger sits on a child object, but the body on the parent takes in
    // both colliders.
    fp::GameObject* sensor = makeObject(rt, "sensor", {10, 0, 0}, &debris->transform());
    addSphere(*sensor, 2, true);
    addTriggerRecorder(*sensor, log, "sensor");
    step(rt, 2);
    EXPECT_TRUE(log.take().empty());
}

TEST(PhysicsTriggers, BodiesEnterTriggersAsTheyMove) {
    TriggerLog log;
    fp::Runtime rt;
    fp::GameObject* zone = makeObject(rt, "zone", {0, 0, 0});
    addBox(*zone, {2, 2, 2}, true);
    addTriggerRecorder(*zone, log, "zone");
    // A kinematic cart driven by its transform, and a ball that falls in.
    fp::GameObject* cart = makeObject(rt, "cart", {-5, 0, 0});
    cart->addComponent<fp::Rigidbody>()->setIsKinematic(true);
    addBox(*cart, {1, 1, 1});
    fp::GameObject* ball = makeObject(rt, "ball", {0, 3, 0});
    ball->addComponent<fp::Rigidbody>();
    addSphere(*ball, 0.5f);
    Lines entered;
    // The cart's front face starts at -4.5 and reaches the zone's face at -1 after about 35 moves
    // of 0.1. The ball has to fall 1.5 to touch the zone's top, and is expected to get there
    // first.
    for (int i = 0; i < 60; ++i) {
        cart->transform().translate({0.1f, 0, 0});
        step(rt);
        // Stays repeat at each step while something is inside, so only the enters are kept, in
        // order of arrival.
        for (auto& line : log.take())
            if (line.find(".enter:") != std::string::npos) entered.push_back(line);
    }
    EXPECT_EQ(entered, (Lines{"zone.enter:ball", "zone.enter:cart"}));
}

}  // namespace

namespace {

// A trigger box "zone" at the origin with two solid spheres inside it, "rock" and "quiet", none handling
// trigger calls yet.
struct ZoneAndRocks {
    fp::GameObject* zone;
    fp::GameObject* rock;
    fp::GameObject* quiet;
};
ZoneAndRocks zoneWithTwoRocks(fp::Runtime& rt) {
    ZoneAndRocks r{makeObject(rt, "zone", {0, 0, 0}), makeObject(rt, "rock", {0.5f, 0, 0}),
                   makeObject(rt, "quiet", {-0.5f, 0, 0})};
    addBox(*r.zone, {2, 2, 2}, true);
    addSphere(*r.rock, 0.5f);
    addSphere(*r.quiet, 0.5f);
    return r;
}

// A trigger pair only makes trigger calls: where neither object has a component that handles them, Bullet is
// not even asked to test it; a handler added later makes the pair from the next step, with its enter.
TEST(PhysicsTriggers, PairOnlyWhereAnObjectHandlesTriggerCalls) {
    for (bool triggerHandles : {false, true}) {
        SCOPED_TRACE(triggerHandles ? "the trigger's object handles them" : "the other object handles them");
        TriggerLog log;
        fp::Runtime rt;
        auto [zone, rock, quietRock] = zoneWithTwoRocks(rt);
        step(rt, 2);
        auto& bullet = fp::PhysicsWorld::current().bulletWorld();
        EXPECT_EQ(bullet.getPairCache()->getNumOverlappingPairs(), 0);
        addTriggerRecorder(triggerHandles ? *zone : *rock, log, "r");
        step(rt);
        const Lines entered = triggerHandles ? Lines{"r.enter:rock", "r.enter:quiet"} : Lines{"r.enter:zone"};
        EXPECT_EQ(log.take(), entered);
        // The zone listening meets both rocks; the rock listening meets the zone only.
        EXPECT_EQ(bullet.getPairCache()->getNumOverlappingPairs(), triggerHandles ? 2 : 1);
    }
}

}  // namespace

namespace {

// A handler that makes a quiet collider listen while trigger calls are being delivered: the collider is filed
// again in the middle of the delivery, and what was under way must still reach its handlers, once.
TEST(PhysicsTriggers, AHandlerThatMakesAQuietColliderListenMidDeliveryKeepsTheOverlap) {
    TriggerLog log;
    fp::Runtime rt;
    const ZoneAndRocks objects = zoneWithTwoRocks(rt);
    fp::GameObject* rock = objects.rock;
    fp::GameObject* quiet = objects.quiet;
    fp::GameObject* zone = objects.zone;
    TriggerRecorder* z = addTriggerRecorder(*zone, log, "z");
    z->then = [&](const std::string& call, fp::Collider& other) {
        if (call == "enter" && &other.gameObject() == rock) addTriggerRecorder(*quiet, log, "q");
    };
    step(rt);
    const Lines first = log.take();
    EXPECT_EQ(std::count(first.begin(), first.end(), "z.enter:quiet"), 1) << testing::PrintToString(first);
    step(rt);
    const Lines second = log.take();
    EXPECT_EQ(std::count(second.begin(), second.end(), "z.enter:quiet"), 0) << testing::PrintToString(second);
    EXPECT_EQ(std::count(second.begin(), second.end(), "z.exit:quiet"), 0) << testing::PrintToString(second);
    EXPECT_EQ(std::count(second.begin(), second.end(), "z.stay:quiet"), 1) << testing::PrintToString(second);
}

}  // namespace

namespace {

// A handler that changes what rays meet while trigger calls are being delivered, and casts at once: the query
// tree must drop the collider switched off and take in the one just made, inside the same delivery and after it.
TEST(PhysicsTriggers, AHandlerThatSwapsCollidersMidDeliveryCastsAgainstTheNewWorld) {
    TriggerLog log;
    fp::Runtime rt;
    const ZoneAndRocks objects = zoneWithTwoRocks(rt);
    TriggerRecorder* z = addTriggerRecorder(*objects.zone, log, "z");
    auto firstHit = [] {
        fp::RaycastHit hit;
        return fp::PhysicsWorld::current().raycast({0.5f, 0, -10}, {0, 0, 1}, 100, hit, fp::QueryTriggers::Ignore)
                   ? hit.collider->gameObject().name()
                   : std::string("none");
    };
    std::string seenInside;
    z->then = [&](const std::string& call, fp::Collider& other) {
        if (call != "enter" || &other.gameObject() != objects.rock) return;
        objects.rock->getComponent<fp::SphereCollider>()->setEnabled(false);
        addSphere(*makeObject(rt, "fresh", {0.5f, 0, 3}), 0.5f);
        seenInside = firstHit();
    };
    step(rt);
    EXPECT_EQ(seenInside, "fresh");
    step(rt, 3);
    EXPECT_EQ(firstHit(), "fresh");
}

}  // namespace
