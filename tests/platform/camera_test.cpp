/*
 * Checks how a camera maps points between the world, the screen and the viewport, how the main
 * camera is chosen, and which values its setters accept. Each test builds its own runtime and
 * places cameras with makeCamera(). The expected pixels belong to a screen 750 wide and 1334 high
 * with y pointing up, so its centre is (375, 667). The z of a screen or viewport point carries the
 * depth in world units, which is what makes the way back to the world possible.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/camera.h"
#include "platform/core/runtime.h"
#include "platform/core/screen.h"

using fp::Vec3;

namespace {

// The tolerance applies to each axis by itself, not to the distance between the points.
void expectNear(Vec3 a, Vec3 b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The angles are in degrees, with x as pitch and y as yaw. The default tag makes the camera a
// candidate for Camera::main(), so a test that wants another kind must pass its own.
fp::Camera* makeCamera(fp::Runtime& rt, Vec3 position, Vec3 euler, const char* tag = "MainCamera") {
    auto* o = rt.world().createObject("Camera");
    o->setTag(tag);
    o->transform().setPosition(position);
    o->transform().setEulerAngles(euler);
    return o->addComponent<fp::Camera>();
}

struct Pose {
    Vec3 position, euler;
    bool orthographic;
};

TEST(CameraProjection, WorldToScreenAndBackRoundTrips) {
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, false},
        {{10, 5, -20}, {15, 40, 0}, false},
        {{-3, 12, 7}, {-30, 200, 10}, false},
        {{0, 30, 0}, {89, 0, 0}, false},
        {{1, 2, 3}, {20, -60, 0}, true},
    };
    const Vec3 points[] = {{0, 0, 10}, {3, -2, 25}, {-40, 10, 100}, {0.5f, 0.5f, 1}};
    for (const Pose& pose : poses) {
        fp::Runtime rt;
        fp::Camera* cam = makeCamera(rt, pose.position, pose.euler);
        cam->setOrthographic(pose.orthographic);
        for (Vec3 local : points) {
            // Points given in front of the camera, in its own frame.
            Vec3 world = cam->transform().transformPoint(local);
            Vec3 screen = cam->worldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3) << "depth is the distance along the view";
            expectNear(cam->screenToWorldPoint(screen), world, 2e-3f, "screen round trip");
            expectNear(cam->viewportToWorldPoint(cam->worldToViewportPoint(world)), world, 2e-3f, "viewport");
        }
    }
}

TEST(CameraProjection, FieldOfViewMapsToTheScreenEdges) {
    fp::Runtime rt;
    fp::Camera* cam = makeCamera(rt, {0, 0, 0}, {0, 0, 0});
    // Half of a vertical field of view of 60 degrees. At depth 10 the view reaches 10 * tan(30°) =
    // 5.77 up and, by the aspect of 750 / 1334, about 3.25 sideways.
    float halfH = 10 * std::tan(glm::radians(30.0f));
    float halfW = halfH * 750.0f / 1334.0f;
    expectNear(cam->worldToScreenPoint({0, 0, 10}), {375, 667, 10}, 1e-3f, "centre");
    expectNear(cam->worldToScreenPoint({0, halfH, 10}), {375, 1334, 10}, 1e-2f, "top edge");
    expectNear(cam->worldToScreenPoint({halfW, -halfH, 10}), {750, 0, 10}, 1e-2f, "bottom-right corner");
    expectNear(cam->viewportToWorldPoint({0, 0.5f, 10}), {-halfW, 0, 10}, 1e-3f, "left edge");
    // A wider screen widens the view sideways only.
    fp::Screen::current().setSize(1334, 1334);
    // With an aspect of 1 the half width equals the half height, so the same halfH now reaches the
    // right edge as well as the top.
    expectNear(cam->worldToScreenPoint({halfH, halfH, 10}), {1334, 1334, 10}, 1e-2f, "square screen");
}

TEST(CameraProjection, ConventionsLeftHandedPitchDownYawRight) {
    fp::Runtime rt;
    // Positive pitch tilts the view down: a point straight ahead at eye height shows above the centre.
    fp::Camera* pitched = makeCamera(rt, {0, 0, 0}, {10, 0, 0});
    EXPECT_GT(pitched->worldToScreenPoint({0, 0, 10}).y, 667);
    // Positive yaw turns to the right: +Z forward becomes +X, and -Z is then on the right of the screen.
    fp::Camera* turned = makeCamera(rt, {0, 0, 0}, {0, 90, 0});
    expectNear(turned->worldToScreenPoint({10, 0, 0}), {375, 667, 10}, 1e-3f, "ahead after the turn");
    EXPECT_GT(turned->worldToScreenPoint({10, 0, -2}).x, 375);
}

TEST(CameraProjection, PointsBehindAreMirroredWithNegativeDepthAndNothingIsInfinite) {
    fp::Runtime rt;
    fp::Camera* cam = makeCamera(rt, {0, 0, 0}, {0, 0, 0});
    // The point lies to the right and above, but dividing by its negative depth flips both signs,
    // so it lands left of and below the centre.
    Vec3 behind = cam->worldToScreenPoint({1, 1, -10});
    EXPECT_LT(behind.z, 0);
    EXPECT_LT(behind.x, 375);
    EXPECT_LT(behind.y, 667);
    // At depth 0 a plain perspective division would divide by zero; x and y must stay finite while
    // z still reports exactly 0.
    Vec3 inPlane = cam->worldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
    EXPECT_EQ(inPlane.z, 0);
}

TEST(CameraProjection, RaysStartOnTheNearPlaneAndPassThroughTheScreenPoint) {
    fp::Runtime rt;
    fp::Camera* cam = makeCamera(rt, {2, 3, 4}, {20, 30, 0});
    fp::Ray centre = cam->screenPointToRay({375, 667, 0});
    expectNear(centre.direction, cam->transform().forward(), 1e-5f, "centre ray looks forward");
    expectNear(centre.origin, cam->transform().position() + cam->transform().forward() * cam->nearClipPlane(), 1e-4f,
               "near plane");
    fp::Ray corner = cam->screenPointToRay({700, 100, 0});
    EXPECT_NEAR(glm::length(corner.direction), 1, 1e-5);
    // A second point on the same pixel, at depth 50. Both it and the ray's origin lie on one line
    // through the eye, so the direction between them must match the ray.
    Vec3 far = cam->screenToWorldPoint({700, 100, 50});
    Vec3 toFar = glm::normalize(far - corner.origin);
    expectNear(toFar, corner.direction, 1e-4f, "through the screen point");
}

TEST(CameraMain, FindsTheActiveCameraTaggedMainCamera) {
    fp::Runtime rt;
    EXPECT_EQ(fp::Camera::main(), nullptr);
    fp::Camera* ui = makeCamera(rt, {0, 0, 0}, {0, 0, 0}, "Untagged");
    fp::Camera* first = makeCamera(rt, {0, 0, 0}, {0, 0, 0});
    fp::Camera* second = makeCamera(rt, {0, 0, 0}, {0, 0, 0});
    // The untagged camera was made first and is passed over; of the two tagged ones the earlier
    // wins. Deactivating its object or disabling the component takes a camera out of the choice.
    EXPECT_EQ(fp::Camera::main(), first);
    first->gameObject().setActive(false);
    EXPECT_EQ(fp::Camera::main(), second);
    second->setEnabled(false);
    EXPECT_EQ(fp::Camera::main(), nullptr);
    rt.world().destroy(&first->gameObject());
    rt.runFrame();
    // One tagged camera is destroyed and the other is disabled, so only the untagged one is still
    // listed.
    EXPECT_EQ(fp::Camera::allCameras(), (std::vector<fp::Camera*>{ui}));
}

TEST(CameraSettings, SettersKeepValuesUsable) {
    fp::Runtime rt;
    fp::Camera* cam = makeCamera(rt, {0, 0, 0}, {0, 0, 0});
    // The angle is held between 1 and 179 degrees: at 0 the view has no height, and at 180 the
    // tangent of the half angle has no bound.
    cam->setFieldOfView(0);
    EXPECT_EQ(cam->fieldOfView(), 1);
    cam->setFieldOfView(500);
    EXPECT_EQ(cam->fieldOfView(), 179);
    // Both values are negative and in the wrong order, yet the planes must end up positive with
    // far beyond near.
    cam->setClipPlanes(-1, -5);
    EXPECT_GT(cam->nearClipPlane(), 0);
    EXPECT_GT(cam->farClipPlane(), cam->nearClipPlane());
}

}  // namespace
