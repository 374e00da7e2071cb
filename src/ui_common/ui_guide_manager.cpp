#include "ui_common/ui_guide_manager.h"

#include <cmath>

#include "platform/base/log.h"
#include "platform/core/math.h"
#include "platform/core/runtime.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "state/guide_arrow_source.h"
#include "ui_common/line_utils.h"
#include "platform/base/fmath.h"

namespace firepost {

namespace {

constexpr float kRadiansToDegrees = 57.29577951308232f;

// The first active object named `name` anywhere in the scenes, depth first.
fp::GameObject* findActiveByName(fp::GameObject& object, std::string_view name) {
    if (!object.activeInHierarchy()) return nullptr;
    if (object.name() == name) return &object;
    for (fp::Transform* child : object.transform().children())
        if (fp::GameObject* found = findActiveByName(child->gameObject(), name)) return found;
    return nullptr;
}

}  // namespace

void UIGuideManager::awake() {
    if (!arrows || arrowsReal) return;
    fp::World& world = fp::Runtime::current().world();
    fp::GameObject* player = world.findWithTag(kPlayerTag);
    GuideArrowHost* host = player ? player->getComponent<GuideArrowHost>() : nullptr;
    GuideArrowSource* display = host ? host->guideArrowDisplay() : nullptr;
    const fp::GameObject* prefab = display ? display->guideArrowPrefab() : nullptr;
    fp::GameObject* node = display ? display->guideArrowNode() : nullptr;
    if (!prefab || !node) {
        fp::logWarning("UIGuideManager: '" + gameObject().name() +
                       "' gets no guide arrow: no \"Player\" object with a battle display holding an arrow template "
                       "and its parent");
        return;
    }
    arrowsReal = world.instantiate(*prefab, &node->transform());
}

void UIGuideManager::start() {
    if (fp::GameObject* arrow = arrowsReal.get()) {
        if (fp::GameObject* placeholder = arrows.get()) placeholder->setActive(false);
        arrow->setActive(false);
        _raderIcon = arrow->getComponent<fp::RectTransform>();
        // The arrow's size on screen, so that its whole body stays inside the screen's edges.
        fp::Vec2 half(0, 0);
        if (auto frame = fp::ui_layout::frameOf(*arrow)) half = frame->screenRect().size * 0.5f;
        const fp::Screen& screen = fp::Screen::current();
        _minX = half.x;
        _maxX = static_cast<float>(screen.width()) - half.x;
        _minY = half.y;
        _maxY = static_cast<float>(screen.height()) - half.y;
        for (fp::GameObject* root : fp::Runtime::current().world().roots()) {
            if (fp::GameObject* camera = findActiveByName(*root, kUiCameraName)) {
                uiCamera = camera->getComponent<fp::Camera>();
                break;
            }
        }
    }
    target = &gameObject();
}

void UIGuideManager::onEnable() {
    stopCoroutine(refreshCtr);
    refreshCtr = startCoroutine(refreshSequence());
}

void UIGuideManager::onDisable() {
    stopCoroutine(refreshCtr);
    refreshCtr = {};
    if (arrowsReal) {
        setArrowVisible(false);
        forceRefresh_ = true;
    }
}

void UIGuideManager::onDestroy() {
    // The arrow lives under the display, not under the target: it goes with the component that made it.
    if (fp::GameObject* arrow = arrowsReal.get()) fp::Runtime::current().world().destroy(arrow);
}

void UIGuideManager::SetGuid(fp::Transform* _target) { target = _target ? &_target->gameObject() : nullptr; }

fp::Co UIGuideManager::refreshSequence() {
    for (;;) {
        co_await fp::waitSeconds(checkTime);
        SetGuid();
    }
}

void UIGuideManager::SetGuid() {
    fp::GameObject* tracked = target.get();
    fp::GameObject* arrow = arrowsReal.get();
    if (!tracked || !arrow) return;
    const fp::Camera* camera = fp::Camera::main();
    if (!camera) return;

    const fp::Vec3 p = camera->worldToScreenPoint(tracked->transform().position());
    if (!forceRefresh_ && fp::distance(p, prePos) < 1.0f) return;
    forceRefresh_ = false;
    prePos = p;

    const fp::Screen& screen = fp::Screen::current();
    const float width = static_cast<float>(screen.width());
    const float height = static_cast<float>(screen.height());
    if (p.x > 0 && p.x < width && p.y > 0 && p.y < height && p.z > 0) {
        setArrowVisible(false);
        return;
    }
    setArrowVisible(true);

    // A point behind the camera comes out of the projection mirrored; it is used as it is.
    const fp::Vec2 centre(width / 2, height / 2);
    const fp::Vec2 point(p.x, p.y);
    const float edges[4][4] = {
        {width, 0, width, height},  // right
        {0, 0, 0, height},          // left
        {0, 0, width, 0},           // bottom
        {0, height, width, height},  // top
    };
    fp::Vec2 q = point;
    for (const auto& edge : edges) {
        fp::Vec2 hit;
        if (LineUtils::FindIntersection(centre, point, edge[0], edge[1], edge[2], edge[3], true, hit,
                                        LineUtils::kTolerance)) {
            q = hit;
            break;
        }
    }
    q.x = std::fmin(std::fmax(q.x, _minX), _maxX);
    q.y = std::fmin(std::fmax(q.y, _minY), _maxY);

    // The arrow's transform places its pivot relative to its parent's pivot: that puts its centre on q
    // whatever its anchors.
    fp::Transform& arrowTransform = arrow->transform();
    if (const fp::Transform* parent = arrowTransform.parent()) {
        if (auto frame = fp::ui_layout::frameOf(parent->gameObject())) {
            if (auto local = frame->toLocal(q)) {
                const fp::Vec3 old = arrowTransform.localPosition();
                arrowTransform.setLocalPosition(fp::Vec3(local->x, local->y, old.z));
            }
        }
    }

    fp::Vec2 d = point - q;
    const float length = fp::magnitude(d);
    d = length > 0.00001f ? d / length : fp::Vec2(0, 0);
    // The arrow's art points along +x at rotation 0.
    arrowTransform.setLocalEulerAngles(fp::Vec3(0, 0, fp::math::atan2(d.y, d.x) * kRadiansToDegrees));
}

void UIGuideManager::setArrowVisible(bool visible) {
    if (fp::GameObject* arrow = arrowsReal.get(); arrow && arrow->activeSelf() != visible) arrow->setActive(visible);
}

}  // namespace firepost
