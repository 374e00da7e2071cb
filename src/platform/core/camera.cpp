#include "platform/core/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/screen.h"
#include "platform/base/fmath.h"

namespace fp {

namespace {

// Cameras in the order they woke; destroyed ones read null and are dropped on the next query.
struct CameraList {
    std::vector<Ref<Camera>> cameras;
};

// A depth of exactly 0 has no projection; keep the sign and a tiny magnitude instead of dividing by zero.
constexpr float kMinDepth = 1e-6f;

float safeDepth(float z) { return std::fabs(z) < kMinDepth ? std::copysign(kMinDepth, z) : z; }

float clampedFov(float degrees) { return std::isfinite(degrees) ? std::clamp(degrees, 1.0f, 179.0f) : 60.0f; }

}  // namespace

void Camera::awake() { Runtime::current().process<CameraList>().cameras.push_back(Ref<Camera>(this)); }

std::vector<Camera*> Camera::allCameras() {
    auto& list = Runtime::current().process<CameraList>().cameras;
    std::erase_if(list, [](const Ref<Camera>& r) { return !r; });
    std::vector<Camera*> out;
    for (auto& r : list)
        if (r->isActiveAndEnabled()) out.push_back(r.get());
    return out;
}

Camera* Camera::main() {
    auto& list = Runtime::current().process<CameraList>().cameras;
    for (auto& r : list) {
        Camera* c = r.get();
        if (c && c->isActiveAndEnabled() && c->gameObject().compareTag(kMainCameraTag)) return c;
    }
    return nullptr;
}

void Camera::setFieldOfView(float degrees) { fieldOfView_ = clampedFov(degrees); }

void Camera::setClipPlanes(float nearDistance, float farDistance) {
    nearClipPlane_ = std::max(nearDistance, 1e-4f);
    farClipPlane_ = std::max(farDistance, nearClipPlane_ + 1e-4f);
}

int Camera::pixelWidth() const { return Screen::current().width(); }
int Camera::pixelHeight() const { return Screen::current().height(); }
float Camera::aspect() const {
    const Screen& s = Screen::current();
    return static_cast<float>(s.width()) / static_cast<float>(s.height());
}

Vec3 Camera::viewToViewport(Vec3 view) const {
    float halfH = orthographic_ ? orthographicSize_ : fp::math::tan(glm::radians(clampedFov(fieldOfView_)) * 0.5f);
    float halfW = halfH * aspect();
    float divisor = orthographic_ ? 1.0f : safeDepth(view.z);
    Vec2 ndc(view.x / (divisor * halfW), view.y / (divisor * halfH));
    return Vec3((ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, view.z);
}

Vec3 Camera::viewportToView(Vec3 viewport) const {
    float halfH = orthographic_ ? orthographicSize_ : fp::math::tan(glm::radians(clampedFov(fieldOfView_)) * 0.5f);
    float halfW = halfH * aspect();
    float scale = orthographic_ ? 1.0f : viewport.z;
    Vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    return Vec3(ndc.x * halfW * scale, ndc.y * halfH * scale, viewport.z);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Transform& t = transform();
    Vec3 view = glm::inverse(t.rotation()) * (world - t.position());
    return viewToViewport(view);
}

Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * viewportToView(viewport);
}

Vec3 Camera::screenToViewportPoint(Vec3 screen) const {
    return Vec3(screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z);
}

Vec3 Camera::viewportToScreenPoint(Vec3 viewport) const {
    return Vec3(viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
                viewport.z);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::screenToWorldPoint(Vec3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

Ray Camera::viewportPointToRay(Vec3 viewport) const {
    float nearDistance = std::max(nearClipPlane_, 1e-4f);
    Vec3 origin = viewportToWorldPoint(Vec3(viewport.x, viewport.y, nearDistance));
    Vec3 direction = orthographic_ ? transform().forward() : glm::normalize(origin - transform().position());
    return Ray{origin, direction};
}

Ray Camera::screenPointToRay(Vec3 screen) const { return viewportPointToRay(screenToViewportPoint(screen)); }

}  // namespace fp
