#include "platform/animation/path_cart.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/runtime.h"

namespace fp {

void PathCart::onEnable() { Runtime::current().system<PathCarts>().add(*this); }

void PathCart::onDisable() {
    if (auto* carts = Runtime::current().findSystem<PathCarts>()) carts->remove(*this);
}

void PathCart::advance(float dt) {
    if (path) position += speed * dt;
    place();
}

void PathCart::place() {
    Path* p = path.get();
    if (!p) return;
    if (p->waypoints.size() < 2 && warnedPath_ != p->handle()) {
        warnedPath_ = p->handle();
        logWarning("rails: cart on '" + gameObject().name() + "' rides path '" + p->gameObject().name() + "' with " +
                   std::to_string(p->waypoints.size()) + " waypoint(s); give the path at least two");
    }
    position = p->normalizeDistance(position);
    PathPose pose = p->evaluatePose(position);
    transform().setPositionAndRotation(pose.position, pose.rotation);
}

void PathCarts::add(PathCart& cart) {
    Ref<PathCart> ref(cart);
    if (std::find(carts_.begin(), carts_.end(), ref) == carts_.end()) carts_.push_back(ref);
}

void PathCarts::remove(PathCart& cart) {
    Ref<PathCart> ref(cart);
    carts_.erase(std::remove(carts_.begin(), carts_.end(), ref), carts_.end());
}

void PathCarts::animate(double scaledDt, double /*unscaledDt*/) {
    // Moving a cart calls no game code, so the list cannot change during the pass.
    for (const Ref<PathCart>& ref : carts_)
        if (PathCart* cart = ref.get(); cart && cart->isActiveAndEnabled()) cart->advance(static_cast<float>(scaledDt));
}

void registerCameraRailComponents() {
    registerComponent<Path>();
    registerComponent<PathCart>();
}

}  // namespace fp
