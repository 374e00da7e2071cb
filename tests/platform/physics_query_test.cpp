#include <cmath>
#include <map>
#include <random>
#include <optional>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "physics_test_support.h"

using namespace physicstest;
using fp::Quat;
using fp::Vec3;

namespace {

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

std::set<std::string> names(const std::vector<fp::Collider*>& colliders) {
    std::set<std::string> out;
    for (fp::Collider* c : colliders) out.insert(c->gameObject().name());
    return out;
}

// --- one ray against one shape ----------------------------------------------------------------------------

enum class Shape { Box, Sphere, Capsule };

// A collider of `shape` on a new object placed as given; `size` is the box size, or x = radius (sphere,
// capsule), y = capsule height, z = capsule direction.
fp::Collider* placeShape(fp::Runtime& rt, Shape shape, Vec3 size, Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
    fp::GameObject* o = makeObject(rt, "target", position);
    o->transform().setEulerAngles(eulerDegrees);
    o->transform().setLocalScale(scale);
    switch (shape) {
    case Shape::Box: return addBox(*o, size);
    case Shape::Sphere: return addSphere(*o, size.x);
    case Shape::Capsule: return addCapsule(*o, size.x, size.y, static_cast<int>(size.z));
    }
    return nullptr;
}

struct RayCase {
    const char* name;
    Shape shape;
    Vec3 size;  // box size; x = radius, y = height, z = direction for a capsule; x = radius for a sphere
    Vec3 position, eulerDegrees, scale, center;
    Vec3 origin, direction;
    float maxDistance;
    std::optional<float> distance;  // nullopt: no hit
    Vec3 normal;
};

class RayAgainstShape : public testing::TestWithParam<RayCase> {};

TEST_P(RayAgainstShape, HitsAtTheExactSurface) {
    const RayCase& c = GetParam();
    fp::Runtime rt;
    fp::Collider* collider = placeShape(rt, c.shape, c.size, c.position, c.eulerDegrees, c.scale);
    collider->setCenter(c.center);

    fp::RaycastHit hit;
    bool didHit = physics().raycast(c.origin, c.direction, c.maxDistance, hit);
    ASSERT_EQ(didHit, c.distance.has_value());
    if (!didHit) return;
    EXPECT_EQ(hit.collider, collider);
    EXPECT_NEAR(hit.distance, *c.distance, 1e-4f);
    expectNear(hit.normal, c.normal);
    expectNear(hit.point, c.origin + glm::normalize(c.direction) * *c.distance);
}

const Vec3 kOne{1, 1, 1};
const Vec3 kZero{0, 0, 0};
const Vec3 kAlongZ{0, 0, 1};
const float kFar = 100;

INSTANTIATE_TEST_SUITE_P(
    Physics, RayAgainstShape,
    testing::Values(
        RayCase{"BoxFace", Shape::Box, {2, 2, 2}, {0, 0, 5}, kZero, kOne, kZero, kZero, kAlongZ, kFar, 4.0f,
                {0, 0, -1}},
        // Turned a quarter about Y, the long side (4) lies along Z.
        RayCase{"TurnedBox", Shape::Box, {4, 2, 1}, {0, 0, 10}, {0, 90, 0}, kOne, kZero, kZero, kAlongZ, kFar, 8.0f,
                {0, 0, -1}},
        RayCase{"ScaledBox", Shape::Box, {1, 1, 1}, {0, 0, 10}, kZero, {1, 1, 3}, kZero, kZero, kAlongZ, kFar, 8.5f,
                {0, 0, -1}},
        // The centre is in local units, so it scales too: (0, 0, -1) x 2 puts the box's middle at z = 8.
        RayCase{"OffsetCentre", Shape::Box, {1, 1, 1}, {0, 0, 10}, kZero, {2, 2, 2}, {0, 0, -1}, kZero, kAlongZ, kFar,
                7.0f, {0, 0, -1}},
        RayCase{"SideOfBox", Shape::Box, {2, 2, 2}, {5, 0, 0}, kZero, kOne, kZero, {0, 0.5f, 0}, {1, 0, 0}, kFar, 4.0f,
                {-1, 0, 0}},
        RayCase{"Sphere", Shape::Sphere, {1, 0, 0}, {0, 0, 5}, kZero, kOne, kZero, kZero, kAlongZ, kFar, 4.0f,
                {0, 0, -1}},
        RayCase{"OffCentreSphere", Shape::Sphere, {1, 0, 0}, {0, 0, 5}, kZero, kOne, kZero, {0.6f, 0, 0}, kAlongZ,
                kFar, 4.2f, {0.6f, 0, -0.8f}},
        // Non-uniform scale: the radius follows the largest axis (0.5 x 4).
        RayCase{"StretchedSphere", Shape::Sphere, {0.5f, 0, 0}, {0, 0, 10}, kZero, {1, 4, 2}, kZero, kZero, kAlongZ,
                kFar, 8.0f, {0, 0, -1}},
        RayCase{"CapsuleSide", Shape::Capsule, {0.5f, 3, 1}, {0, 0, 5}, kZero, kOne, kZero, {0, 1, 0}, kAlongZ, kFar,
                4.5f, {0, 0, -1}},
        RayCase{"CapsuleCap", Shape::Capsule, {0.5f, 3, 1}, {0, 0, 5}, kZero, kOne, kZero, {0, 1.3f, 0}, kAlongZ,
                kFar, 4.6f, {0, 0.6f, -0.8f}},
        RayCase{"CapsuleAlongTheRay", Shape::Capsule, {0.5f, 3, 2}, {0, 0, 5}, kZero, kOne, kZero, kZero, kAlongZ,
                kFar, 3.5f, {0, 0, -1}},
        RayCase{"TurnedXCapsule", Shape::Capsule, {0.5f, 3, 0}, {0, 0, 5}, {0, 90, 0}, kOne, kZero, kZero, kAlongZ,
                kFar, 3.5f, {0, 0, -1}},
        // Height below twice the radius: a sphere.
        RayCase{"ShortCapsule", Shape::Capsule, {1, 0.5f, 1}, {0, 0, 5}, kZero, kOne, kZero, kZero, kAlongZ, kFar,
                4.0f, {0, 0, -1}},
        RayCase{"LongerDirectionVector", Shape::Box, {2, 2, 2}, {0, 0, 5}, kZero, kOne, kZero, kZero, {0, 0, 10}, kFar,
                4.0f, {0, 0, -1}},
        RayCase{"StartsInside", Shape::Box, {2, 2, 2}, {0, 0, 0}, kZero, kOne, kZero, kZero, kAlongZ, kFar,
                std::nullopt, kZero},
        RayCase{"StartsInsideSphere", Shape::Sphere, {1, 0, 0}, {0, 0, 0.5f}, kZero, kOne, kZero, kZero, kAlongZ,
                kFar, std::nullopt, kZero},
        RayCase{"TooShort", Shape::Box, {2, 2, 2}, {0, 0, 5}, kZero, kOne, kZero, kZero, kAlongZ, 3.99f, std::nullopt,
                kZero},
        RayCase{"PointsAway", Shape::Sphere, {1, 0, 0}, {0, 0, 5}, kZero, kOne, kZero, kZero, {0, 0, -1}, kFar,
                std::nullopt, kZero},
        RayCase{"PassesBeside", Shape::Capsule, {0.5f, 3, 1}, {0, 0, 5}, kZero, kOne, kZero, {0.6f, 0, 0}, kAlongZ,
                kFar, std::nullopt, kZero},
        RayCase{"ZeroDirection", Shape::Box, {2, 2, 2}, {0, 0, 5}, kZero, kOne, kZero, kZero, kZero, kFar,
                std::nullopt, kZero},
        RayCase{"ZeroLength", Shape::Box, {2, 2, 2}, {0, 0, 5}, kZero, kOne, kZero, kZero, kAlongZ, 0.0f, std::nullopt,
                kZero}),
    rowName<RayCase>);

// --- several colliders ------------------------------------------------------------------------------------

class PhysicsRays : public testing::Test {
protected:
    fp::Runtime rt;
    fp::GameObject* box = makeObject(rt, "box", {0, 0, 10});
    fp::GameObject* sphere = makeObject(rt, "sphere", {0, 0, 5});
    fp::GameObject* capsule = makeObject(rt, "capsule", {0, 0, 15});
    fp::GameObject* trigger = makeObject(rt, "trigger", {0, 0, 2});

    void SetUp() override {
        addBox(*box, {2, 2, 2});
        addSphere(*sphere, 1);
        addCapsule(*capsule, 0.5f, 2, 1);
        addBox(*trigger, {1, 1, 1}, true);
    }
};

TEST_F(PhysicsRays, ClosestHitAndAllHitsInOrder) {
    fp::RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, hit, fp::QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "sphere");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);

    auto all = physics().raycastAll({0, 0, 0}, {0, 0, 1}, 100);
    std::vector<std::string> order;
    std::vector<float> distances;
    for (auto& h : all) {
        order.push_back(h.collider->gameObject().name());
        distances.push_back(h.distance);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"trigger", "sphere", "box", "capsule"}));
    EXPECT_NEAR(distances[0], 1.5f, 1e-4f);
    EXPECT_NEAR(distances[3], 14.5f, 1e-4f);

    // From the far side the order turns round.
    auto back = physics().raycastAll({0, 0, 30}, {0, 0, -1}, 100, fp::QueryTriggers::Ignore);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].collider->gameObject().name(), "capsule");
    EXPECT_EQ(back[2].collider->gameObject().name(), "sphere");
}

struct TriggerQueryCase {
    const char* name;
    bool global;
    fp::QueryTriggers perCall;
    const char* expected;
};

class TriggersInQueries : public PhysicsRays, public testing::WithParamInterface<TriggerQueryCase> {};

TEST_P(TriggersInQueries, FollowTheGlobalSettingUnlessTheCallSaysOtherwise) {
    const auto& c = GetParam();
    physics().setQueriesHitTriggers(c.global);
    fp::RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, hit, c.perCall));
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);

    auto near = names(physics().overlapSphere({0, 0, 2}, 0.1f, c.perCall));
    EXPECT_EQ(near.count("trigger"), std::string(c.expected) == "trigger" ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggersInQueries,
    testing::Values(TriggerQueryCase{"GlobalOn", true, fp::QueryTriggers::UseGlobal, "trigger"},
                    TriggerQueryCase{"GlobalOff", false, fp::QueryTriggers::UseGlobal, "sphere"},
                    TriggerQueryCase{"OffButAskedFor", false, fp::QueryTriggers::Collide, "trigger"},
                    TriggerQueryCase{"OnButIgnored", true, fp::QueryTriggers::Ignore, "sphere"}),
    rowName<TriggerQueryCase>);

TEST(PhysicsRaysDefaults, TriggersAreHitUnlessSwitchedOff) {
    fp::Runtime rt;
    EXPECT_TRUE(physics().queriesHitTriggers());
    EXPECT_EQ(physics().gravity(), Vec3(0, -9.81f, 0));
}

TEST_F(PhysicsRays, QueriesSeeMovesMadeSinceTheLastStep) {
    sphere->transform().setPosition({0, 0, 50});
    fp::RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, hit, fp::QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "box");

    // Without the automatic push, a query sees the last step's world until the next step.
    physics().setAutoSyncTransforms(false);
    box->transform().setPosition({0, 0, 60});
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, hit, fp::QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "box");
    step(rt);
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, hit, fp::QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "capsule");
}

TEST(PhysicsRaysMoves, FollowEveryWayATransformCanChange) {
    fp::Runtime rt;
    fp::GameObject* carrier = makeObject(rt, "carrier", {0, 0, 0});
    fp::GameObject* other = makeObject(rt, "other", {0, 0, 0});
    fp::GameObject* target = makeObject(rt, "target", {0, 0, 10}, &carrier->transform());
    addBox(*target, {2, 2, 2});
    auto hitZ = [&] {
        fp::RaycastHit hit;
        return physics().raycast({0, 0, -50}, {0, 0, 1}, 200, hit) ? hit.point.z : NAN;
    };
    EXPECT_NEAR(hitZ(), 9, 1e-4f);
    carrier->transform().setPosition({0, 0, 5});  // the parent moves
    EXPECT_NEAR(hitZ(), 14, 1e-4f);
    carrier->transform().setPosition({0, 0, 6});  // twice, with nobody reading in between
    carrier->transform().setPosition({0, 0, 7});
    EXPECT_NEAR(hitZ(), 16, 1e-4f);
    (void)target->transform().position();  // someone else reads it first
    carrier->transform().setPosition({0, 0, 8});
    step(rt);
    EXPECT_NEAR(hitZ(), 17, 1e-4f);
    target->transform().setParent(&other->transform(), false);  // a new parent
    EXPECT_NEAR(hitZ(), 9, 1e-4f);
    other->transform().setLocalScale({1, 1, 2});
    EXPECT_NEAR(hitZ(), 18, 1e-4f);
    other->transform().setEulerAngles({0, 180, 0});
    EXPECT_NEAR(hitZ(), -22, 1e-4f);
}

TEST_F(PhysicsRays, OnlyLiveCollidersAreHit) {
    auto firstHit = [&] {
        fp::RaycastHit hit;
        return physics().raycast({0, 0, 0}, {0, 0, 1}, 100, hit, fp::QueryTriggers::Ignore)
                   ? hit.collider->gameObject().name()
                   : std::string("none");
    };
    EXPECT_EQ(physics().colliderCount(), 4u);
    sphere->getComponent<fp::SphereCollider>()->setEnabled(false);
    EXPECT_EQ(physics().colliderCount(), 3u);
    EXPECT_EQ(firstHit(), "box");
    box->setActive(false);
    EXPECT_EQ(firstHit(), "capsule");
    sphere->getComponent<fp::SphereCollider>()->setEnabled(true);
    EXPECT_EQ(firstHit(), "sphere");
    rt.world().destroy(sphere);
    rt.runFrame();
    EXPECT_EQ(firstHit(), "capsule");
    box->setActive(true);
    EXPECT_EQ(firstHit(), "box");
    EXPECT_EQ(physics().colliderCount(), 3u);
}

TEST_F(PhysicsRays, ResizingAndRescalingTakeEffect) {
    fp::RaycastHit hit;
    sphere->getComponent<fp::SphereCollider>()->setRadius(2);
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, hit, fp::QueryTriggers::Ignore));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    sphere->transform().setLocalScale({0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, hit, fp::QueryTriggers::Ignore));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
}

// --- fast bullets and thin targets -------------------------------------------------------------------------

struct ThinCase {
    const char* name;
    float plateZ;
    float thickness;
    float stepLength;  // how far the bullet moves per frame
};

class ThinTarget : public testing::TestWithParam<ThinCase> {};

TEST_P(ThinTarget, AStepRayOneAndAFifthTimesTheStepFindsIt) {
    const auto& c = GetParam();
    fp::Runtime rt;
    fp::GameObject* plate = makeObject(rt, "plate", {0, 0, c.plateZ});
    addBox(*plate, {4, 4, c.thickness});
    float front = c.plateZ - c.thickness / 2;

    // The bullet's frames: it never stands inside the plate, yet one of its step rays crosses it.
    std::optional<float> hitZ;
    for (float z = 0; z < c.plateZ + 10 && !hitZ; z += c.stepLength) {
        fp::RaycastHit hit;
        if (physics().raycast({0.3f, -0.2f, z}, {0, 0, 1}, c.stepLength * 1.2f, hit)) hitZ = hit.point.z;
    }
    ASSERT_TRUE(hitZ.has_value());
    EXPECT_NEAR(*hitZ, front, 1e-3f);

    // And a ray of unlimited length from far away finds the same face.
    fp::RaycastHit far;
    ASSERT_TRUE(physics().raycast({0.3f, -0.2f, -1000}, {0, 0, 1}, fp::PhysicsWorld::kInfinity, far));
    EXPECT_NEAR(far.point.z, front, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ThinTarget,
                         testing::Values(ThinCase{"Gatling", 102.3f, 0.01f, 5.0f},
                                         ThinCase{"PaperThin", 57.77f, 0.0005f, 5.0f},
                                         ThinCase{"VeryFast", 801.1f, 0.02f, 40.0f},
                                         ThinCase{"FarAway", 9000.5f, 0.05f, 100.0f}),
                         rowName<ThinCase>);

TEST(PhysicsRaysLimits, UnlimitedRaysAndBadInputs) {
    fp::Runtime rt;
    fp::GameObject* far = makeObject(rt, "far", {0, 0, 50000});
    addSphere(*far, 1);
    fp::RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, fp::PhysicsWorld::kInfinity, hit));
    EXPECT_NEAR(hit.distance, 49999.0f, 0.01f);
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, -1}, fp::PhysicsWorld::kInfinity, hit));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 1, 0}, fp::PhysicsWorld::kInfinity));
    EXPECT_FALSE(physics().raycast({NAN, 0, 0}, {0, 0, 1}, 100));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, NAN}, 100));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, NAN));
    EXPECT_TRUE(physics().overlapSphere({NAN, 0, 0}, 5).empty());
    EXPECT_TRUE(physics().overlapSphere({0, 0, 50000}, -1).empty());
}

// Two colliders whose surfaces meet the ray at the same point: the one live longest comes first, in both calls,
// however the candidates happen to be found.
TEST(PhysicsRaysTies, TheColliderLiveLongestComesFirst) {
    fp::Runtime rt;
    fp::BoxCollider* first = addBox(*makeObject(rt, "first", {0, 0, 10}), {2, 2, 2});
    addBox(*makeObject(rt, "second", {0, 0, 10}), {2, 2, 2});
    auto order = [&] {
        std::string out;
        fp::RaycastHit hit;
        if (physics().raycast({0, 0, 0}, {0, 0, 1}, 100, hit)) out = hit.collider->gameObject().name() + ":";
        for (const fp::RaycastHit& h : physics().raycastAll({0, 0, 0}, {0, 0, 1}, 100))
            out += " " + h.collider->gameObject().name();
        return out;
    };
    EXPECT_EQ(order(), "first: first second");
    first->setEnabled(false);  // live again afterwards, it is the newer one
    first->setEnabled(true);
    EXPECT_EQ(order(), "second: second first");
}

// --- many colliders, changed in every way -----------------------------------------------------------------

// Rays find their candidates in a tree kept up as colliders come, go, move and change, and rebuilt now and then.
// Whatever happened, a ray must find what testing every live collider one by one finds.
TEST(PhysicsRaysInAChangingWorld, AgreeWithEveryLiveColliderTestedOneByOne) {
    fp::Runtime rt;
    std::mt19937 rng(2027);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(rng() % 100000) / 1e5f; };
    auto anywhere = [&] { return Vec3(uniform(-30, 30), uniform(-30, 30), uniform(-30, 30)); };
    std::vector<fp::Ref<fp::GameObject>> objects;
    auto make = [&] {
        fp::GameObject* o = makeObject(rt, "o" + std::to_string(objects.size()), anywhere());
        switch (rng() % 6) {
        case 0: addBox(*o, {uniform(0.1f, 4), uniform(0.1f, 4), uniform(0.1f, 4)}); break;
        case 1: addSphere(*o, uniform(0.1f, 3)); break;
        case 2: addCapsule(*o, uniform(0.1f, 1), uniform(0.5f, 4), static_cast<int>(rng() % 3)); break;
        case 3: addBox(*o, {2, 2, 2}, true); break;
        default: {
            // A body, kinematic or falling, with a collider on itself and one on a child placed off it.
            auto* body = o->addComponent<fp::Rigidbody>();
            body->setIsKinematic(rng() % 2 == 0);
            addSphere(*o, uniform(0.2f, 1.5f));
            addBox(*makeObject(rt, "part", o->transform().position() + Vec3(0, 2, 0), &o->transform()), {1, 3, 1});
        }
        }
        objects.push_back(fp::Ref<fp::GameObject>(o));
    };
    for (int i = 0; i < 150; ++i) make();

    auto liveColliders = [&] {
        std::vector<fp::Collider*> out;
        for (auto& ref : objects)
            if (fp::GameObject* o = ref.get())
                for (fp::Collider* c : o->getComponentsInChildren<fp::Collider>())
                    if (c->isActiveAndEnabled()) out.push_back(c);
        return out;
    };
    auto check = [&](int round) {
        const std::vector<fp::Collider*> live = liveColliders();
        for (int r = 0; r < 25; ++r) {
            const Vec3 from = anywhere() * 1.5f;
            const Vec3 direction = glm::normalize(anywhere() - from);
            const float reach = r % 5 == 0 ? fp::PhysicsWorld::kInfinity : uniform(5, 80);
            std::map<fp::Collider*, float> expected;
            for (fp::Collider* c : live) {
                float d;
                Vec3 n;
                if (fp::raycastShape(c->shapeDims(), c->shapePose(), from, direction, std::min(reach, 1e4f), d, n))
                    expected[c] = d;
            }
            std::map<fp::Collider*, float> found;
            for (const fp::RaycastHit& h : physics().raycastAll(from, direction, reach)) found[h.collider] = h.distance;
            ASSERT_EQ(found.size(), expected.size()) << "round " << round << ", ray " << r;
            for (auto [c, d] : expected) {
                ASSERT_TRUE(found.count(c)) << "round " << round << ", ray " << r << " misses " << c->gameObject().name();
                EXPECT_NEAR(found[c], d, 1e-3f);
            }
            fp::RaycastHit hit;
            const bool any = physics().raycast(from, direction, reach, hit);
            ASSERT_EQ(any, !expected.empty()) << "round " << round << ", ray " << r;
            if (!any) continue;
            float nearest = INFINITY;
            for (auto [c, d] : expected) nearest = std::min(nearest, d);
            EXPECT_NEAR(hit.distance, nearest, 1e-3f);
            EXPECT_NEAR(expected[hit.collider], nearest, 1e-3f) << hit.collider->gameObject().name();
        }
    };

    check(-1);
    for (int round = 0; round < 40; ++round) {
        for (int change = 0; change < 20; ++change) {
            fp::GameObject* o = objects[rng() % objects.size()].get();
            if (!o) continue;
            fp::Transform& t = o->transform();
            switch (rng() % 8) {
            case 0: t.setPosition(t.position() + Vec3(uniform(-0.1f, 0.1f), 0, uniform(-0.1f, 0.1f))); break;
            case 1: t.setPosition(anywhere()); break;
            case 2: t.setEulerAngles({uniform(0, 360), uniform(0, 360), 0}); break;
            case 3: t.setLocalScale(Vec3(uniform(0.3f, 2))); break;
            case 4:
                if (auto* box = o->getComponent<fp::BoxCollider>()) box->setSize({uniform(0.1f, 5), 1, uniform(0.1f, 5)});
                else if (t.childCount() > 0) t.getChild(0)->setLocalPosition({uniform(-3, 3), 1, 0});
                break;
            case 5:
                if (auto* c = o->getComponent<fp::Collider>()) c->setEnabled(!c->enabled());
                break;
            case 6: o->setActive(!o->activeSelf()); break;
            default: rt.world().destroy(o); make(); break;
            }
        }
        if (round % 3 == 0) step(rt, 5);  // falling bodies move, destroyed objects go
        check(round);
    }
}

// --- sphere overlaps --------------------------------------------------------------------------------------

TEST(PhysicsOverlapSphere, ReportsWhatTouchesTheSphereExactly) {
    fp::Runtime rt;
    addBox(*makeObject(rt, "boxInside", {0, 0, 2.9f}), {2, 2, 2});     // near face at 1.9
    addBox(*makeObject(rt, "boxOutside", {0, 0, -3.1f}), {2, 2, 2});   // near face at 2.1
    addSphere(*makeObject(rt, "sphereTouching", {2.5f, 0, 0}), 0.6f);  // nearest point at 1.9
    addSphere(*makeObject(rt, "sphereOutside", {-2.7f, 0, 0}), 0.6f);  // nearest point at 2.1
    // The corner of this box is 2.17 from the centre though its bounds reach in to 1.5 on each axis.
    addBox(*makeObject(rt, "cornerOutside", {2.5f, 2.5f, 0}), {2, 2, 2});
    addCapsule(*makeObject(rt, "capsuleTip", {0, 3.4f, 0}), 0.5f, 3, 1);  // lower tip at 1.9
    addBox(*makeObject(rt, "trigger", {0, -1, 0}), {1, 1, 1}, true);
    auto* disabled = addSphere(*makeObject(rt, "disabled", {0, 0, 0}), 1);
    disabled->setEnabled(false);

    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 2)),
              (std::set<std::string>{"boxInside", "sphereTouching", "capsuleTip", "trigger"}));
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 2, fp::QueryTriggers::Ignore)),
              (std::set<std::string>{"boxInside", "sphereTouching", "capsuleTip"}));
    // A point inside a collider overlaps it even with radius 0.
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 3}, 0)), (std::set<std::string>{"boxInside"}));

    std::vector<fp::Collider*> reused;
    EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 100, reused), 7u);
    EXPECT_EQ(physics().overlapSphere({0, 0, 1000}, 1, reused), 0u);
    EXPECT_TRUE(reused.empty());
}

TEST(PhysicsOverlapSphere, FindsEachColliderOfARigidBody) {
    fp::Runtime rt;
    fp::GameObject* hull = makeObject(rt, "hull", {0, 0, 0});
    hull->addComponent<fp::Rigidbody>()->setIsKinematic(true);
    addBox(*hull, {1, 1, 1});
    addBox(*makeObject(rt, "mast", {0, 3, 0}, &hull->transform()), {0.2f, 2, 0.2f});
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 0.1f)), (std::set<std::string>{"hull"}));
    EXPECT_EQ(names(physics().overlapSphere({0, 3, 0}, 0.1f)), (std::set<std::string>{"mast"}));
    EXPECT_EQ(names(physics().overlapSphere({0, 1.5f, 0}, 10)), (std::set<std::string>{"hull", "mast"}));
}

// --- closest points and bounds ----------------------------------------------------------------------------

struct ClosestCase {
    const char* name;
    Shape shape;
    Vec3 size;  // as in RayCase
    Vec3 position, eulerDegrees, scale;
    Vec3 point, expected;
};

class ClosestPoint : public testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestPoint, OnTheSurfaceOrThePointItselfInside) {
    const auto& c = GetParam();
    fp::Runtime rt;
    fp::Collider* collider = placeShape(rt, c.shape, c.size, c.position, c.eulerDegrees, c.scale);
    expectNear(collider->closestPoint(c.point), c.expected);
    expectNear(physics().closestPoint(c.point, *collider), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ClosestPoint,
    testing::Values(ClosestCase{"BoxFace", Shape::Box, {2, 2, 2}, kZero, kZero, kOne, {5, 0, 0}, {1, 0, 0}},
                    ClosestCase{"BoxCorner", Shape::Box, {2, 2, 2}, kZero, kZero, kOne, {5, 5, -5}, {1, 1, -1}},
                    ClosestCase{"InsideBox", Shape::Box, {2, 2, 2}, kZero, kZero, kOne, {0.5f, 0.2f, 0},
                                {0.5f, 0.2f, 0}},
                    ClosestCase{"TurnedBox", Shape::Box, {4, 2, 2}, kZero, {0, 90, 0}, kOne, {0, 0, 10}, {0, 0, 2}},
                    ClosestCase{"ScaledBox", Shape::Box, {1, 1, 1}, {1, 0, 0}, kZero, {2, 2, 2}, {4, 0, 0}, {2, 0, 0}},
                    ClosestCase{"Sphere", Shape::Sphere, {1, 0, 0}, {0, 0, 5}, kZero, kOne, kZero, {0, 0, 4}},
                    ClosestCase{"InsideSphere", Shape::Sphere, {1, 0, 0}, {0, 0, 5}, kZero, kOne, {0, 0.5f, 5},
                                {0, 0.5f, 5}},
                    ClosestCase{"CapsuleSide", Shape::Capsule, {0.5f, 3, 1}, kZero, kZero, kOne, {2, 0.5f, 0},
                                {0.5f, 0.5f, 0}},
                    ClosestCase{"CapsuleTip", Shape::Capsule, {0.5f, 3, 1}, kZero, kZero, kOne, {0, 5, 0},
                                {0, 1.5f, 0}},
                    ClosestCase{"ZCapsule", Shape::Capsule, {0.5f, 3, 2}, kZero, kZero, kOne, {0, 0, -9},
                                {0, 0, -1.5f}}),
    rowName<ClosestCase>);

TEST(PhysicsBounds, FollowRotationScaleAndCentre) {
    fp::Runtime rt;
    fp::GameObject* o = makeObject(rt, "o", {1, 2, 3});
    o->transform().setEulerAngles({0, 0, 90});
    auto* box = addBox(*o, {4, 2, 2});
    expectNear(box->bounds().center, {1, 2, 3});
    expectNear(box->bounds().extents, {1, 2, 1});

    fp::GameObject* s = makeObject(rt, "s", {0, 0, 0});
    s->transform().setLocalScale({1, 3, 1});
    auto* sphere = addSphere(*s, 0.5f);
    sphere->setCenter({0, 1, 0});
    expectNear(sphere->bounds().center, {0, 3, 0});
    expectNear(sphere->bounds().extents, {1.5f, 1.5f, 1.5f});
    EXPECT_TRUE(sphere->bounds().contains({1.5f, 4.5f, -1.5f}));
    EXPECT_FALSE(sphere->bounds().contains({0, 4.6f, 0}));

    auto* capsule = addCapsule(*makeObject(rt, "c", {0, 0, 0}), 0.5f, 3, 0);
    expectNear(capsule->bounds().extents, {1.5f, 0.5f, 0.5f});
}

struct PlainValues final : fp::FieldLoadContext {
    void deferReference(const nlohmann::json&, fp::Handle*, const fp::RefTarget&, const std::string&) override {}
    const void* findAsset(std::string_view, std::string_view, const std::string&) override { return nullptr; }
    void error(const std::string& where, const std::string& message) override { ADD_FAILURE() << where << message; }
};

TEST(PhysicsColliderFields, BadSizesAreReportedOnceAndStillWork) {
    std::vector<std::string> errors;
    fp::Runtime rt;
    rt.log().setSink([&](fp::LogLevel level, std::string_view m) {
        if (level >= fp::LogLevel::Error) errors.emplace_back(m);
    });
    fp::GameObject* o = rt.world().createConstructing("crate");
    auto* box = o->addComponent<fp::BoxCollider>();
    auto* capsule = o->addComponent<fp::CapsuleCollider>();
    PlainValues ctx;
    ASSERT_TRUE(fp::loadFields(fp::componentType<fp::BoxCollider>().fields, box,
                               nlohmann::json::parse(R"({"isTrigger": true, "size": [2, -2, 2]})"), ctx, "crate"));
    EXPECT_TRUE(box->isTrigger());
    rt.world().finishConstruction(*o);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Physics: BoxCollider on 'crate'"), std::string::npos) << errors[0];
    EXPECT_NEAR(box->bounds().extents.y, 1.0f, 1e-6f);

    capsule->setDirection(7);
    EXPECT_EQ(capsule->direction(), 1);
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace

namespace {

TEST(PhysicsRegistration, ComponentsLoadByNameWithTheirFields) {
    fp::registerPhysicsComponents();
    auto fieldNames = [](std::string_view type) {
        std::vector<std::string> out;
        const fp::ComponentType* t = fp::ComponentRegistry::global().find(type);
        if (!t) return out;
        for (const auto& f : t->fields.fields()) out.push_back(f.name);
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(fieldNames("BoxCollider"), (Names{"isTrigger", "center", "size"}));
    EXPECT_EQ(fieldNames("MeshCollider"), (Names{"isTrigger", "center", "size"}));
    EXPECT_EQ(fieldNames("SphereCollider"), (Names{"isTrigger", "center", "radius"}));
    EXPECT_EQ(fieldNames("CapsuleCollider"), (Names{"isTrigger", "center", "radius", "height", "direction"}));
    EXPECT_EQ(fieldNames("Rigidbody"), (Names{"mass", "isKinematic", "useGravity", "constraints"}));
}

}  // namespace
