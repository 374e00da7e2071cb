/*
 * Rides carts along paths in a running world and checks where the position along the path and the
 * cart's object end up. The fixture supplies an open line, a square loop, one cart on the line and
 * a list of logged warnings. A test sets the cart's path, speed or position, lets the runtime
 * advance, then reads the results back. The last two tests leave the shared cart aside and cover
 * cloning and loading fields from content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation/path_cart.h"
#include "platform/core/runtime.h"

namespace {

using fp::Path;
using fp::PathCart;
using fp::Vec3;

// Compares per axis, so a failure names the axis that is off. A tolerance of 0 demands equal
// values.
void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A straight open path 10 long along +Z, a square loop 40 long, and a cart riding the first.
class PathCartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps warnings and anything more severe, so a test can count them; lower levels are
        // dropped.
        rt.log().setSink([this](fp::LogLevel level, std::string_view m) {
            if (level >= fp::LogLevel::Warning) warnings.emplace_back(m);
        });
        line = makePath("line", {{0, 0, 0}, {0, 0, 10}}, false);
        square = makePath("square", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
        cartObject = rt.world().createObject("cart");
        cart = cartObject->addComponent<PathCart>();
        cart->path = line;
    }
    // Smoothing is off, so lengths are plain sums of straight edges: 10 for the line, and 4 x 10 =
    // 40 for the square, whose loop adds the edge back to the first point.
    Path* makePath(const char* name, std::vector<Vec3> points, bool looped) {
        auto* path = rt.world().createObject(name)->addComponent<Path>();
        for (Vec3 p : points) path->waypoints.push_back({p, 0.0f});
        path->looped = looped;
        path->smooth = false;
        return path;
    }

    std::vector<std::string> warnings;  // declared before the runtime, whose teardown may still log
    fp::Runtime rt;
    Path* line = nullptr;
    Path* square = nullptr;
    fp::GameObject* cartObject = nullptr;
    PathCart* cart = nullptr;
};

TEST_F(PathCartTest, RidesAtItsSpeedOnScaledTimeAndPlacesItsObject) {
    struct Case {
        const char* name;
        float speed, start;
        double timeScale, seconds;
        float expected;
    };
    std::vector<Case> cases = {
        {"forward", 2, 0, 1, 1, 2},
        {"half time scale", 2, 0, 0.5, 1, 1},
        {"time scale 0 holds", 2, 3, 0, 1, 3},
        {"speed 0 holds", 0, 4, 1, 1, 4},
        {"backwards", -3, 5, 1, 1, 2},
    };
    // Each row sets the time scale, speed and position anew, so rows do not depend on their order.
    // The distance is speed x scale x seconds: the backwards row goes from 5 to 5 - 3 x 1 x 1 = 2.
    for (const Case& c : cases) {
        rt.clock().setTimeScale(c.timeScale);
        cart->speed = c.speed;
        cart->position = c.start;
        rt.runFor(c.seconds);
        EXPECT_NEAR(cart->position, c.expected, 1e-3f) << c.name;
        expectNear(cartObject->transform().position(), {0, 0, c.expected}, 1e-3f);
    }
}

TEST_F(PathCartTest, StopsExactlyAtEitherEndOfAnOpenPath) {
    cart->speed = 7;
    // 7 x 3 = 21 is well past the end at 10, so the cart has to be clamped; the way back
    // overshoots 0 just as far.
    rt.runFor(3);
    EXPECT_EQ(cart->position, line->pathLength());  // exact: the game tests arrival with equality
    EXPECT_EQ(cart->speed, 7);                      // stopping does not touch the speed
    expectNear(cartObject->transform().position(), {0, 0, 10}, 1e-5f);
    cart->speed = -7;
    rt.runFor(3);
    EXPECT_EQ(cart->position, 0);
}

TEST_F(PathCartTest, WrapsOnALoopedPath) {
    cart->path = square;
    cart->position = 35;
    cart->speed = 10;
    // 35 + 10 = 45 wraps to 5, which lies on the first edge. The ride back gives 5 - 10 = -5,
    // which wraps to 35, so both directions cross the seam.
    rt.runFor(1);
    EXPECT_NEAR(cart->position, 5, 1e-3f);
    expectNear(cartObject->transform().position(), {5, 0, 0}, 1e-3f);
    cart->speed = -10;
    rt.runFor(1);
    EXPECT_NEAR(cart->position, 35, 1e-3f);
}

TEST_F(PathCartTest, FacesAlongThePath) {
    cart->path = square;
    cart->position = 15;  // on the edge that runs +Z
    rt.runFrame();
    expectNear(cartObject->transform().forward(), {0, 0, 1}, 1e-5f);
    cart->position = 5;  // on the edge that runs +X
    rt.runFrame();
    expectNear(cartObject->transform().forward(), {1, 0, 0}, 1e-5f);
}

TEST_F(PathCartTest, DisabledOrInactiveCartsStayWhereTheyAre) {
    cart->speed = 2;
    cart->setEnabled(false);
    rt.runFor(1);
    EXPECT_EQ(cart->position, 0);
    cart->setEnabled(true);
    cartObject->setActive(false);
    rt.runFor(1);
    EXPECT_EQ(cart->position, 0);
    cartObject->setActive(true);
    rt.runFor(1);
    EXPECT_NEAR(cart->position, 2, 1e-3f);
    // The disable / reset / enable restart that the game uses at a path's end.
    cart->setEnabled(false);
    cart->position = 0;
    cart->setEnabled(true);
    rt.runFrame();
    EXPECT_NEAR(cart->position, 2.0f / 60, 1e-4f);
    // Turning the cart off and on several times must leave a single entry for it; a second one
    // would show up in this count.
    EXPECT_EQ(rt.system<fp::PathCarts>().cartCount(), 1u);
}

TEST_F(PathCartTest, ANewPathKeepsThePositionClampedIntoItsRange) {
    cart->path = square;
    cart->position = 25;
    rt.runFrame();
    cart->path = line;
    rt.runFrame();
    // 25 lies beyond the line's end, so it is cut to 10. That cut is lasting: back on the square
    // the cart goes on from 10 and reaches 11 after a second, not 26.
    EXPECT_EQ(cart->position, line->pathLength());
    cart->path = square;
    cart->speed = 1;
    rt.runFor(1);
    EXPECT_NEAR(cart->position, 11, 1e-3f);
}

TEST_F(PathCartTest, AMissingOrDegeneratePathIsHarmless) {
    cart->path = nullptr;
    cart->speed = 1;
    // With no path the cart must leave its object alone, so a position set by hand has to survive
    // the frame unchanged.
    cartObject->transform().setPosition({1, 2, 3});
    rt.runFrame();
    expectNear(cartObject->transform().position(), {1, 2, 3}, 0);

    auto* single = rt.world().createObject("stub")->addComponent<Path>();
    single->waypoints.push_back({Vec3(4, 0, 0), 0.0f});
    cart->path = single;
    // A single waypoint gives no length to travel, so the position stays 0 despite a speed of 1,
    // while the object is still placed on that point.
    rt.runFrames(3);
    EXPECT_EQ(cart->position, 0);
    expectNear(cartObject->transform().position(), {4, 0, 0}, 1e-6f);
    ASSERT_EQ(warnings.size(), 1u);  // once, not every frame
    EXPECT_NE(warnings[0].find("rails: cart on 'cart' rides path 'stub'"), std::string::npos) << warnings[0];

    cart->path = line;
    rt.world().destroy(&line->gameObject());
    // The path reference clears itself once the object is destroyed, and the cart must get through
    // these frames without it.
    rt.runFrames(2);
    EXPECT_FALSE(cart->path);
}

TEST_F(PathCartTest, ClonesRideTheirOwnCopiedPath) {
    // A template holding a path and a cart on it: the copy's cart refers to the copy's path.
    auto* root = rt.world().createObject("unit");
    auto* path = root->addComponent<Path>();
    path->waypoints = {{Vec3(0, 0, 0), 0.0f}, {Vec3(0, 0, 10), 0.0f}};
    path->smooth = false;
    auto* rider = rt.world().createObject("rider", &root->transform())->addComponent<PathCart>();
    rider->path = path;
    rider->speed = 3;
    rider->position = 1;

    fp::GameObject* copy = rt.world().instantiate(*root, nullptr, Vec3(100, 0, 0));
    auto* copiedPath = copy->getComponent<Path>();
    // The rider is the template's first child, so its copy is the first child of the new root.
    auto* copiedCart = copy->transform().getChild(0)->gameObject().getComponent<PathCart>();
    ASSERT_NE(copiedCart, nullptr);
    EXPECT_EQ(copiedCart->path.get(), copiedPath);
    EXPECT_EQ(copiedCart->speed, 3);
    EXPECT_EQ(copiedCart->position, 1);
    EXPECT_EQ(copiedPath->waypoints.size(), 2u);
    rt.runFor(1);
    // The copy starts at position 1 and rides 3 in a second, which gives z = 4. The x of 100 shows
    // that it follows the copied path and not the template's.
    expectNear(copiedCart->transform().position(), {100, 0, 4}, 1e-3f);
}

TEST_F(PathCartTest, ComponentsAreRegisteredForContent) {
    fp::registerCameraRailComponents();
    const fp::ComponentType* pathType = fp::ComponentRegistry::global().find("Path");
    const fp::ComponentType* cartType = fp::ComponentRegistry::global().find("PathCart");
    ASSERT_NE(pathType, nullptr);
    ASSERT_NE(cartType, nullptr);
    for (const char* field : {"waypoints", "looped", "smooth"}) EXPECT_NE(pathType->fields.find(field), nullptr);
    for (const char* field : {"path", "speed", "position"}) EXPECT_NE(cartType->fields.find(field), nullptr);

    // Waypoint rows load from content text.
    struct Context : fp::FieldLoadContext {
        // The text below holds no references or assets, so these two overrides can stay empty.
        // Errors are collected because the test needs to see that there were none.
        void deferReference(const nlohmann::json&, fp::Handle*, const fp::RefTarget&, const std::string&) override {}
        const void* findAsset(std::string_view, std::string_view, const std::string&) override { return nullptr; }
        void error(const std::string& where, const std::string& message) override { errors.push_back(where + message); }
        std::vector<std::string> errors;
    } context;
    auto* loaded = rt.world().createObject("loaded")->addComponent<Path>();
    auto text = nlohmann::json::parse(R"({"waypoints": [{"position": [0, 0, 0]}, {"position": [0, 3, 4], "roll": 15}],
                                          "looped": false, "smooth": false})");
    EXPECT_TRUE(fp::loadFields(pathType->fields, pathType->fieldBase(loaded), text, context, "Path"));
    EXPECT_TRUE(context.errors.empty());
    ASSERT_EQ(loaded->waypoints.size(), 2u);
    EXPECT_EQ(loaded->waypoints[1].roll, 15);
    // The points are (0, 0, 0) and (0, 3, 4), so the length is the root of 9 + 16, which is 5. The
    // first row gives no roll, which must not count as an error.
    EXPECT_NEAR(loaded->pathLength(), 5, 1e-5f);
}

}  // namespace
