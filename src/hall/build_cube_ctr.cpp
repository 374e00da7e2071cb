#include "hall/build_cube_ctr.h"

#include <algorithm>

#include "hall/building_ctr.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"

namespace firepost {

namespace {
// The flight ends this close to the target.
constexpr float kArrived = 0.01f;
}  // namespace

void BuildCubeCtr::startMove(fp::Transform* targetNode) {
    target = targetNode ? &targetNode->gameObject() : nullptr;
    if (!targetNode) return;
    duration = glm::length(targetNode->position() - transform().position()) / std::max(speed, 0.001f);
    isMove = true;
}

float BuildCubeCtr::curveAt(float t) const {
    if (_posYCurve.empty()) return std::clamp(t, 0.0f, 1.0f);
    if (t <= _posYCurve.front().x) return _posYCurve.front().y;
    for (size_t i = 1; i < _posYCurve.size(); ++i) {
        const fp::Vec2 a = _posYCurve[i - 1], b = _posYCurve[i];
        if (t <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
    }
    return _posYCurve.back().y;
}

void BuildCubeCtr::update() {
    const float dt = static_cast<float>(fp::Runtime::current().clock().deltaTime());
    timer += dt;
    if (!isMove) return;
    fp::GameObject* goalObject = target.get();
    fp::Transform* goal = goalObject ? &goalObject->transform() : nullptr;
    if (!goal) {
        // The building went away (the tab's scene closed): nothing to deliver to.
        isMove = false;
        fp::Runtime::current().world().destroy(&gameObject());
        return;
    }
    const fp::Vec3 from = transform().position(), to = goal->position();
    const fp::Vec3 offset = to - from;
    const float step = speed * dt, left = glm::length(offset);
    transform().setPosition(left <= step ? to : from + offset / left * step);
    if (fp::Transform* body = transform().getChild(0)) {
        const float h = duration / 2;
        float y = 0;
        if (h > 0) y = timer <= h ? curveAt(timer / h) * _height : _height - curveAt((timer - h) / h) * _height;
        body->setLocalPosition({0, y, 0});
    }
    des = glm::length(to - transform().position());
    if (des >= kArrived) return;
    isMove = false;
    if (fp::Transform* building = goal->parent())
        if (auto* ctr = building->gameObject().getComponent<BuildingCtr>()) ctr->updateProgressShow(oneCubeAs);
    fp::Runtime::current().world().destroy(&gameObject(), 0.1);
}

}  // namespace firepost
