#include "platform/ui/ui_rect.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/ui_canvas.h"

namespace fp {

namespace ui_layout {

namespace {

struct Layout {
    Vec2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, sizeDelta{0, 0};
};

Layout layoutOf(const GameObject& object) {
    Layout l;
    if (const auto* rt = object.getComponent<RectTransform>()) {
        l.anchorMin = rt->anchorMin();
        l.anchorMax = rt->anchorMax();
        l.pivot = rt->pivot();
        l.sizeDelta = rt->sizeDelta();
    }
    return l;
}

// The frame of `object` by folding the chain from its root canvas (or, outside any canvas, from an empty
// rectangle at the origin standing in for the parent of its topmost ancestor).
Frame chainFrame(const GameObject& object, bool& inCanvas) {
    Canvas* canvas = rootCanvasOf(object);
    inCanvas = canvas != nullptr;
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (canvas && &t->gameObject() == &canvas->gameObject()) break;
        chain.push_back(&t->gameObject());
    }
    Frame f;
    if (canvas) f = canvasFrame(*canvas);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = childFrame(f, **it);
    return f;
}

// The parent's own rectangle, or an empty one at the origin for a root object.
UiRect parentRectOf(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    if (!parent) return UiRect{};
    bool inCanvas = false;
    return chainFrame(parent->gameObject(), inCanvas).rect;
}

}  // namespace

UiRect Frame::screenRect() const {
    Vec2 a = origin + scale * rect.min;
    Vec2 b = origin + scale * rect.max();
    Vec2 lo = glm::min(a, b);
    return UiRect{lo, glm::max(a, b) - lo};
}

std::optional<Vec2> Frame::toLocal(Vec2 screenPoint) const {
    if (scale.x == 0.0f || scale.y == 0.0f) return std::nullopt;
    return (screenPoint - origin) / scale;
}

Frame canvasFrame(Canvas& canvas) {
    Vec2 size = canvas.size();
    float s = canvas.scaleFactor();
    Frame f;
    f.origin = size * s * 0.5f;
    f.scale = Vec2(s, s);
    f.rect = UiRect{-size * 0.5f, size};
    return f;
}

Frame childFrame(const Frame& parent, const GameObject& child) {
    Layout l = layoutOf(child);
    Vec2 size = glm::max(parent.rect.size * (l.anchorMax - l.anchorMin) + l.sizeDelta, Vec2(0, 0));
    const Transform& t = child.transform();
    Vec3 p = t.localPosition();
    Vec3 s = t.localScale();
    Frame f;
    f.origin = parent.origin + parent.scale * Vec2(p.x, p.y);
    f.scale = parent.scale * Vec2(s.x, s.y);
    f.rect = UiRect{-l.pivot * size, size};
    return f;
}

std::optional<Frame> frameOf(const GameObject& object) {
    bool inCanvas = false;
    Frame f = chainFrame(object, inCanvas);
    if (!inCanvas) return std::nullopt;
    return f;
}

namespace {
// Scripted clicks on a widget path ask the layout for the widget's centre through this.
const bool kClickFinderInstalled = [] {
    Input::setWidgetCentreFinder([](const GameObject& object) -> std::optional<Vec2> {
        auto frame = frameOf(object);
        if (!frame) return std::nullopt;
        return frame->screenRect().center();
    });
    return true;
}();
}  // namespace

Vec2 anchorPoint(const UiRect& parentRect, const GameObject& child) {
    Layout l = layoutOf(child);
    return parentRect.min + parentRect.size * (l.anchorMin + (l.anchorMax - l.anchorMin) * l.pivot);
}

Canvas* rootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) found = c;
    return found;
}

}  // namespace ui_layout

Vec2 RectTransform::anchoredPosition() const {
    Vec3 p = transform().localPosition();
    return Vec2(p.x, p.y) - ui_layout::anchorPoint(ui_layout::parentRectOf(gameObject()), gameObject());
}

void RectTransform::setAnchoredPosition(Vec2 a) {
    Vec2 xy = ui_layout::anchorPoint(ui_layout::parentRectOf(gameObject()), gameObject()) + a;
    Vec3 p = transform().localPosition();
    transform().setLocalPosition(Vec3(xy.x, xy.y, p.z));
}

UiRect RectTransform::rect() const {
    bool inCanvas = false;
    return ui_layout::chainFrame(gameObject(), inCanvas).rect;
}

UiRect RectTransform::screenRect() const {
    auto f = ui_layout::frameOf(gameObject());
    return f ? f->screenRect() : UiRect{};
}

std::optional<Vec2> RectTransform::screenPointToLocalPoint(Vec2 screenPoint) const {
    auto f = ui_layout::frameOf(gameObject());
    if (!f) return std::nullopt;
    return f->toLocal(screenPoint);
}

Canvas* RectTransform::canvas() const { return ui_layout::rootCanvasOf(gameObject()); }

void RectTransform::applyPendingPosition() {
    if (std::isnan(pendingAnchoredPosition_.x) || std::isnan(pendingAnchoredPosition_.y)) return;
    Vec2 a = pendingAnchoredPosition_;
    pendingAnchoredPosition_ = Vec2(std::numeric_limits<float>::quiet_NaN());
    setAnchoredPosition(a);
}

namespace {
// A widget that will not wake with its parent (hidden under an inactive object) is placed by the nearest widget
// above it that does wake: so it has its rectangle while hidden, and a place code gives it meanwhile is not
// undone when it is shown. Awake widgets place themselves and what hangs below them.
void placeHiddenBelow(const Transform& t, bool hidden) {
    for (Transform* child : t.children()) {
        bool childHidden = hidden || !child->gameObject().activeSelf();
        auto* rt = child->gameObject().getComponent<RectTransform>();
        if (rt && !childHidden) continue;
        if (rt) rt->applyPendingPosition();
        placeHiddenBelow(*child, childHidden);
    }
}
}  // namespace

void RectTransform::awake() {
    applyPendingPosition();
    placeHiddenBelow(transform(), false);
}

}  // namespace fp
