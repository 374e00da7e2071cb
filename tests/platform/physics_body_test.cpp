/*
 * Tests rigid bodies through the physics world: gravity, kinematic and dynamic motion, the
 * colliders a body takes in, forces, constraints and lifetime. A test builds a runtime first, adds
 * objects with colliders and bodies, advances whole fixed steps, and compares the result with
 * values worked out from the integrator. Raycasts show where the colliders really are, apart from
 * what the transforms say. Parameterized tables cover gravity, force modes and explosions. What
 * takes effect at once and what waits for the next step matters throughout, so the order of calls
 * and steps is part of each check.
 */
#include <gtest/gtest.h>

#include "physics_test_support.h"

using namespace physicstest;
using fp::ForceMode;
using fp::Vec3;

namespace {

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The collider is there before the body, so the body takes it in when it is added.
fp::Rigidbody* addBall(fp::Runtime& rt, const std::string& name, Vec3 position, float radius = 0.5f) {
    fp::GameObject* o = makeObject(rt, name, position);
    addSphere(*o, radius);
    return o->addComponent<fp::Rigidbody>();
}

// Bullet's integrator: each step adds g dt to the velocity, then moves by the new velocity.
float fallDistance(float g, int steps) {
    float dt = static_cast<float>(fp::Clock::kFixedStep);
    // The velocity after step k is k g dt, so the distance is g dt x dt x (1 + 2 + ... + n). For
    // 50 steps of 0.02 s at 9.81 that is 9.81 x 0.0004 x 1275, about 5.003, where the continuous
    // formula would give 4.905.
    return g * dt * dt * static_cast<float>(steps * (steps + 1)) / 2;
}

// --- gravity ----------------------------------------------------------------------------------------------

struct GravityCase {
    const char* name;
    bool useGravity;
    Vec3 gravityFirst, gravityThen;  // for the first and the second half of 50 steps
    float expectedVelocityY;
};

class Gravity : public testing::TestWithParam<GravityCase> {};

TEST_P(Gravity, PullsDynamicBodiesAndCanChangeMidFlight) {
    const auto& c = GetParam();
    fp::Runtime rt;
    fp::Rigidbody* ball = addBall(rt, "ball", {0, 100, 0});
    ball->setUseGravity(c.useGravity);
    physics().setGravity(c.gravityFirst);
    // 25 steps are half a second, so each gravity adds half its value to the velocity: the lowered
    // row ends at -(9.81 x 0.5 + 4 x 0.5) = -6.905.
    step(rt, 25);
    physics().setGravity(c.gravityThen);
    step(rt, 25);
    EXPECT_NEAR(ball->velocity().y, c.expectedVelocityY, 1e-3f);
    EXPECT_EQ(ball->velocity().x, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Gravity,
    testing::Values(GravityCase{"Default", true, {0, -9.81f, 0}, {0, -9.81f, 0}, -9.81f},
                    // A sinking warship lowers gravity for a while.
                    GravityCase{"Lowered", true, {0, -9.81f, 0}, {0, -4, 0}, -(4.905f + 2.0f)},
                    GravityCase{"Off", false, {0, -9.81f, 0}, {0, -4, 0}, 0.0f},
                    GravityCase{"Sideways", true, {0, 0, 0}, {0, 2, 0}, 1.0f}),
    rowName<GravityCase>);

TEST(PhysicsBodies, AFallingBodyWritesItsTransformBack) {
    fp::Runtime rt;
    fp::Rigidbody* ball = addBall(rt, "ball", {1, 50, 2});
    step(rt, 50);
    expectNear(ball->transform().position(), {1, 50 - fallDistance(9.81f, 50), 2});
    // Its collider went with it.
    fp::RaycastHit hit;
    ASSERT_TRUE(physics().raycast({1, 100, 2}, {0, -1, 0}, 200, hit));
    // The ray comes straight down, so it meets the top of the sphere, one radius of 0.5 above the
    // centre.
    EXPECT_NEAR(hit.point.y, ball->transform().position().y + 0.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), ball);
}

TEST(PhysicsBodies, UnderATurnedParentTheWorldPoseIsWrittenBack) {
    fp::Runtime rt;
    fp::GameObject* holder = makeObject(rt, "holder", {10, 0, 0});
    holder->transform().setEulerAngles({0, 90, 0});
    holder->transform().setLocalScale({2, 2, 2});
    // The position is given in world space although the parent is moved, turned and scaled. The
    // fall must run along world Y as well, so the simulated pose has to be converted through the
    // parent when it is written back.
    fp::GameObject* piece = makeObject(rt, "piece", {10, 20, 5}, &holder->transform());
    addBox(*piece, {1, 1, 1});
    piece->addComponent<fp::Rigidbody>();
    step(rt, 20);
    expectNear(piece->transform().position(), {10, 20 - fallDistance(9.81f, 20), 5});
}

TEST(PhysicsBodies, LandsOnTheGroundAndFallsAsleep) {
    fp::Runtime rt;
    addBox(*makeObject(rt, "ground", {0, -0.5f, 0}), {20, 1, 20});
    fp::GameObject* crate = makeObject(rt, "crate", {0, 3, 0});
    addBox(*crate, {1, 1, 1});
    auto* rb = crate->addComponent<fp::Rigidbody>();
    step(rt, 250);
    // The ground's top lies at -0.5 + 0.5 = 0, so the crate rests with its centre half its height
    // above that.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(rb->isSleeping());
    rb->addForce({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb->isSleeping());
    step(rt);
    // One step at about 5 - 0.2 units per second lifts the crate by nearly 0.1, enough to clear
    // 0.55 even if it had settled a little low.
    EXPECT_GT(crate->transform().position().y, 0.55f);
}

// --- kinematic and dynamic --------------------------------------------------------------------------------

TEST(PhysicsBodies, KinematicBodiesFollowTheirTransformAndShoveDynamicOnes) {
    fp::Runtime rt;
    fp::GameObject* pusher = makeObject(rt, "pusher", {-2, 0, 0});
    addBox(*pusher, {1, 1, 1});
    auto* kinematic = pusher->addComponent<fp::Rigidbody>();
    kinematic->setIsKinematic(true);
    fp::Rigidbody* ball = addBall(rt, "ball", {0, 0, 0});
    ball->setUseGravity(false);
    for (int i = 1; i <= 40; ++i) {
        // Moved before the step, so that the step sees the new pose. At 0.05 per step of 0.02 s
        // the pusher travels at 2.5 units per second, and its face reaches the ball after about 20
        // steps.
        pusher->transform().setPosition({-2 + 0.05f * static_cast<float>(i), 0, 0});
        step(rt);
        // Nothing moves a kinematic body but its transform: not gravity, not the ball.
        EXPECT_EQ(pusher->transform().position(), Vec3(-2 + 0.05f * static_cast<float>(i), 0, 0));
    }
    EXPECT_GT(ball->velocity().x, 1.0f);
    EXPECT_GT(ball->transform().position().x, 0.3f);
    // Forces on a kinematic body are ignored.
    kinematic->addForce({0, 1000, 0}, ForceMode::Impulse);
    EXPECT_EQ(kinematic->velocity().y, 0);
}

TEST(PhysicsBodies, SwitchingKinematicOffLetsItFallAndOnHoldsIt) {
    fp::Runtime rt;
    fp::GameObject* hull = makeObject(rt, "hull", {0, 10, 0});
    addBox(*hull, {2, 1, 4});
    auto* rb = hull->addComponent<fp::Rigidbody>();
    rb->setIsKinematic(true);
    step(rt, 10);
    EXPECT_EQ(hull->transform().position().y, 10);
    rb->setIsKinematic(false);
    step(rt, 10);
    // The body starts from rest when it is released: the ten kinematic steps before must not have
    // stored up any falling speed.
    EXPECT_NEAR(hull->transform().position().y, 10 - fallDistance(9.81f, 10), 1e-3f);
    rb->setIsKinematic(true);
    float held = hull->transform().position().y;
    step(rt, 10);
    // Compared for equality, since a body made kinematic again must not drift by even one step of
    // its old velocity.
    EXPECT_EQ(hull->transform().position().y, held);
}

TEST(PhysicsBodies, SettingTheTransformOfADynamicBodyTeleportsIt) {
    fp::Runtime rt;
    fp::Rigidbody* ball = addBall(rt, "ball", {0, 50, 0});
    step(rt, 10);
    Vec3 velocity = ball->velocity();
    ball->transform().setPosition({5, 80, 0});
    step(rt);
    EXPECT_NEAR(ball->transform().position().x, 5, 1e-4f);
    // The move by hand keeps the velocity. After 10 steps that is -1.962; the next step makes it
    // about -2.158 and lowers the ball by 0.043 from its new height of 80.
    EXPECT_NEAR(ball->transform().position().y, 80 + (velocity.y - 9.81f * 0.02f) * 0.02f, 1e-3f);
}

TEST(PhysicsBodies, CollidersJoinAndLeaveTheBodyAboveThem) {
    fp::Runtime rt;
    fp::GameObject* wreck = makeObject(rt, "wreck", {0, 20, 0});
    addBox(*wreck, {1, 1, 1});
    fp::GameObject* wing = makeObject(rt, "wing", {0, 20, 3}, &wreck->transform());
    auto* wingBox = addBox(*wing, {1, 0.2f, 1});
    EXPECT_EQ(wingBox->attachedRigidbody(), nullptr);

    // A body added later takes in the colliders already there, its children's included.
    auto* rb = wreck->addComponent<fp::Rigidbody>();
    EXPECT_EQ(wingBox->attachedRigidbody(), rb);
    step(rt, 20);
    float y = 20 - fallDistance(9.81f, 20);
    fp::RaycastHit hit;
    // At z = 3 the ray passes clear of the wreck's own box, which ends at 0.5, so it can hit just
    // the wing. The wing's top is half of 0.2 above its centre.
    ASSERT_TRUE(physics().raycast({0, 100, 3}, {0, -1, 0}, 200, hit));
    EXPECT_EQ(hit.collider, wingBox);
    EXPECT_NEAR(hit.point.y, y + 0.1f, 1e-3f);

    // Without the body its colliders stay where they are.
    rb->setEnabled(false);
    EXPECT_EQ(wingBox->attachedRigidbody(), nullptr);
    step(rt, 20);
    ASSERT_TRUE(physics().raycast({0, 100, 3}, {0, -1, 0}, 200, hit));
    // The height is the one from before, although 20 more steps have run: the wing is still found
    // by the ray but no longer falls.
    EXPECT_NEAR(hit.point.y, y + 0.1f, 1e-3f);
    EXPECT_EQ(physics().bodyCount(), 0u);

    // Back on, it goes on falling with the velocity it had.
    rb->setEnabled(true);
    Vec3 before = wreck->transform().position();
    step(rt);
    // It had fallen for 20 steps, so the next one moves it by about 4.12 x 0.02 = 0.082. A body
    // restarted from rest would drop just 0.004.
    EXPECT_LT(wreck->transform().position().y, before.y - 0.07f);  // about 4 units per second
}

TEST(PhysicsBodies, AChildColliderMovedOnTheBodyMovesWithinIt) {
    fp::Runtime rt;
    fp::GameObject* cart = makeObject(rt, "cart", {0, 0, 0});
    cart->addComponent<fp::Rigidbody>()->setIsKinematic(true);
    fp::GameObject* turret = makeObject(rt, "turret", {0, 1, 0}, &cart->transform());
    auto* turretBox = addBox(*turret, {1, 1, 1});
    turret->transform().setLocalPosition({4, 1, 0});
    fp::RaycastHit hit;
    // No step comes between the move and the ray, so the query itself must see the child's new
    // place. The box's top is at 1 + 0.5.
    ASSERT_TRUE(physics().raycast({4, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, turretBox);
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
}

TEST(PhysicsBodies, ResizingOrRescalingColliderOfABodyRebuildsIt) {
    fp::Runtime rt;
    fp::GameObject* cart = makeObject(rt, "cart", {0, 0, 0});
    cart->addComponent<fp::Rigidbody>()->setIsKinematic(true);
    auto* hullBox = addBox(*cart, {2, 2, 2});
    fp::GameObject* mast = makeObject(rt, "mast", {0, 0, 5}, &cart->transform());
    auto* mastBox = addBox(*mast, {1, 1, 1});
    auto topOf = [&](float z) {
        fp::RaycastHit hit;
        // A miss gives NaN, which fails a near comparison, so a lost collider cannot pass for a
        // height.
        return physics().raycast({0, 50, z}, {0, -1, 0}, 100, hit) ? hit.point.y : NAN;
    };
    EXPECT_NEAR(topOf(0), 1, 1e-4f);
    EXPECT_NEAR(topOf(5), 0.5f, 1e-4f);
    mastBox->setSize({1, 6, 1});
    EXPECT_NEAR(topOf(5), 3, 1e-4f);
    hullBox->setCenter({0, 1, 0});
    EXPECT_NEAR(topOf(0), 2, 1e-4f);
    cart->transform().setLocalScale({1, 2, 1});
    // The hull's top was at 2, its centre raised by 1 plus a half height of 1, and the mast's at
    // 3. Doubling Y on the parent doubles both, to 4 and 6.
    EXPECT_NEAR(topOf(0), 4, 1e-4f);
    EXPECT_NEAR(topOf(5), 6, 1e-4f);
    EXPECT_EQ(mastBox->attachedRigidbody(), cart->getComponent<fp::Rigidbody>());
}

// --- forces -----------------------------------------------------------------------------------------------

struct ForceCase {
    const char* name;
    ForceMode mode;
    float velocityAtOnce, velocityAfterStep;  // along X, mass 2, force 10
};

class Forces : public testing::TestWithParam<ForceCase> {};

TEST_P(Forces, ApplyByTheirMode) {
    const auto& c = GetParam();
    fp::Runtime rt;
    fp::Rigidbody* ball = addBall(rt, "ball", {0, 0, 0});
    ball->setUseGravity(false);
    ball->setMass(2);
    ball->addForce({10, 0, 0}, c.mode);
    // Read before any step: an impulse or a velocity change shows at once, while a force or an
    // acceleration waits for the step.
    EXPECT_NEAR(ball->velocity().x, c.velocityAtOnce, 1e-5f);
    step(rt);
    EXPECT_NEAR(ball->velocity().x, c.velocityAfterStep, 1e-5f);
    // A force lasts one step only.
    step(rt);
    EXPECT_NEAR(ball->velocity().x, c.velocityAfterStep, 1e-5f);
}

// With a mass of 2 and a step of 0.02 s, a force of 10 gives 10 / 2 x 0.02 = 0.1 and an impulse 10
// / 2 = 5. The two modes that ignore mass give 10 x 0.02 = 0.2 and 10.
INSTANTIATE_TEST_SUITE_P(Physics, Forces,
                         testing::Values(ForceCase{"Force", ForceMode::Force, 0, 0.1f},
                                         ForceCase{"Acceleration", ForceMode::Acceleration, 0, 0.2f},
                                         ForceCase{"Impulse", ForceMode::Impulse, 5, 5},
                                         ForceCase{"VelocityChange", ForceMode::VelocityChange, 10, 10}),
                         rowName<ForceCase>);

struct BlastCase {
    const char* name;
    Vec3 bodyPosition;
    bool hasCollider;
    // A radius of 0 switches the falloff and the limit of reach off, as the row with a body 100
    // away shows.
    float radius, upwardsModifier;
    Vec3 expectedVelocity;  // force 10 as an impulse on a body of mass 1
};

class Explosion : public testing::TestWithParam<BlastCase> {};

TEST_P(Explosion, PushesAwayWithLinearFalloffFromTheNearestPoint) {
    const auto& c = GetParam();
    fp::Runtime rt;
    fp::GameObject* o = makeObject(rt, "debris", c.bodyPosition);
    if (c.hasCollider) addSphere(*o, 0.5f);
    auto* rb = o->addComponent<fp::Rigidbody>();
    rb->setUseGravity(false);
    rb->addExplosionForce(10, {0, 0, 0}, c.radius, c.upwardsModifier, ForceMode::Impulse);
    // No step is needed, because an impulse changes the velocity at once.
    expectNear(rb->velocity(), c.expectedVelocity, 1e-4f);
}

// The upwards modifier changes the direction but not the falloff. For the body at (4, 0, 0) the
// nearest point is 3.5 from the blast, giving 10 x (1 - 3.5 / 5) = 3. The direction is taken from
// (0, -3, 0), which is (0.8, 0.6), so the velocity is (2.4, 1.8).
INSTANTIATE_TEST_SUITE_P(
    Physics, Explosion,
    testing::Values(
        // The sphere's nearest point is 2.5 from the blast: 10 x (1 - 2.5 / 5).
        BlastCase{"HalfWay", {3, 0, 0}, true, 5, 0, {5, 0, 0}},
        BlastCase{"Behind", {0, 0, -2}, true, 5, 0, {0, 0, -7}},
        BlastCase{"AtTheRim", {5.4f, 0, 0}, true, 5, 0, {0.2f, 0, 0}},
        BlastCase{"OutOfReach", {6, 0, 0}, true, 5, 0, {0, 0, 0}},
        BlastCase{"BlastInsideTheBody", {0.2f, 0, 0}, true, 5, 0, {10, 0, 0}},
        // Lifted: the push comes from 3 below the blast, so it throws upward too.
        BlastCase{"Upwards", {4, 0, 0}, true, 5, 3, {2.4f, 1.8f, 0}},
        BlastCase{"NoRadiusNoFalloff", {100, 0, 0}, true, 0, 0, {10, 0, 0}},
        BlastCase{"NoColliderUsesTheCentre", {3, 0, 0}, false, 5, 0, {4, 0, 0}},
        BlastCase{"RightOnTheCentreGoesUp", {0, 0, 0}, false, 5, 0, {0, 10, 0}}),
    rowName<BlastCase>);

TEST(PhysicsBodies, ATimedBlastAppliedTwiceAsAForce) {
    fp::Runtime rt;
    fp::Rigidbody* piece = addBall(rt, "piece", {3, 0, 0});
    piece->setUseGravity(false);
    fp::Rigidbody* far = addBall(rt, "far", {0, 0, 30});
    far->setUseGravity(false);
    // Every body with a collider within the radius, twice in one frame.
    for (int twice = 0; twice < 2; ++twice)
        for (fp::Collider* c : physics().overlapSphere({0, 0, 0}, 5))
            if (fp::Rigidbody* rb = c->attachedRigidbody()) rb->addExplosionForce(700, {0, 0, 0}, 5);
    // The pushes were given as forces, so they add up and take effect together in this step. The
    // factor 0.5 is the falloff at 2.5 of 5.
    step(rt);
    // 2 x 700 x 0.5 newtons over one 0.02 s step on 1 kg.
    EXPECT_NEAR(piece->velocity().x, 14.0f, 1e-3f);
    EXPECT_EQ(far->velocity(), Vec3(0, 0, 0));
}

TEST(PhysicsBodies, FrozenRotationStaysFrozen) {
    fp::Runtime rt;
    fp::GameObject* piece = makeObject(rt, "piece", {0, 0, 0});
    addBox(*piece, {1, 1, 1});
    auto* rb = piece->addComponent<fp::Rigidbody>();
    rb->setUseGravity(false);
    rb->setAngularVelocity({90, 45, 30});
    step(rt);
    // Freezing about X and Y (48) stops what already turns about them.
    rb->setConstraints(48);
    expectNear(rb->angularVelocity(), {0, 0, 30});
    rb->addTorque({30, 30, 30}, ForceMode::VelocityChange);
    // Torque is filtered by the same constraints: of the 30 asked for about each axis just the Z
    // part arrives, 30 + 30 = 60.
    expectNear(rb->angularVelocity(), {0, 0, 60});
    fp::Quat before = piece->transform().rotation();
    step(rt, 10);
    // Since then it turned about world Z only: 60 degrees per second for 0.2 s.
    fp::Quat turn = piece->transform().rotation() * glm::inverse(before);
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 12.0f, 1e-2f);
    expectNear(glm::axis(turn), {0, 0, 1});

    // A frozen position axis ignores gravity along it.
    rb->setConstraints(fp::RigidbodyConstraints::kFreezePositionY);
    rb->setUseGravity(true);
    step(rt, 10);
    EXPECT_NEAR(piece->transform().position().y, 0, 1e-6f);
}

TEST(PhysicsBodies, TorqueModes) {
    fp::Runtime rt;
    fp::GameObject* cube = makeObject(rt, "cube", {0, 0, 0});
    addBox(*cube, {1, 1, 1});
    auto* rb = cube->addComponent<fp::Rigidbody>();
    rb->setUseGravity(false);
    // Acceleration ignores the inertia: 90 degrees per second squared for one step.
    rb->addTorque({0, 90, 0}, ForceMode::Acceleration);
    step(rt);
    // 90 x 0.02 = 1.8 degrees per second. Had the torque been divided by the cube's inertia, the
    // result would lie far outside the tolerance.
    EXPECT_NEAR(rb->angularVelocity().y, 90 * 0.02f, 0.05f);
}

TEST(PhysicsBodies, BadMassIsRefusedWithOneMessage) {
    // Declared before the runtime, so it outlives the sink that writes to it by reference.
    std::vector<std::string> errors;
    fp::Runtime rt;
    rt.log().setSink([&](fp::LogLevel level, std::string_view m) {
        if (level >= fp::LogLevel::Error) errors.emplace_back(m);
    });
    fp::Rigidbody* ball = addBall(rt, "ball", {0, 0, 0});
    ball->setMass(3);
    ball->setMass(0);
    ball->setMass(-1);
    // The last valid mass stays in force. Zero and a negative value are each refused with an error
    // of their own, hence two entries.
    EXPECT_EQ(ball->mass(), 3);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Physics: Rigidbody on 'ball'"), std::string::npos) << errors[0];
}

TEST(PhysicsBodies, LiveOnlyWhileActiveAndEnabled) {
    fp::Runtime rt;
    fp::Rigidbody* ball = addBall(rt, "ball", {0, 0, 0});
    EXPECT_EQ(physics().bodyCount(), 1u);
    ball->gameObject().setActive(false);
    // Deactivating the object takes the body and its collider out of the physics world at once,
    // with no step or frame in between.
    EXPECT_EQ(physics().bodyCount(), 0u);
    EXPECT_EQ(physics().colliderCount(), 0u);
    ball->setVelocity({1, 2, 3});  // kept until it is live again
    ball->gameObject().setActive(true);
    EXPECT_EQ(ball->velocity(), Vec3(1, 2, 3));
    rt.world().destroy(&ball->gameObject());
    // The counts are read after a frame has run, which gives the world the chance to carry out the
    // destruction.
    rt.runFrame();
    EXPECT_EQ(physics().bodyCount(), 0u);
    EXPECT_EQ(physics().colliderCount(), 0u);
}

}  // namespace
