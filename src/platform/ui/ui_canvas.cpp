#include "platform/ui/ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/screen.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_rect.h"
#include "platform/core/world.h"
#include "platform/base/fmath.h"

namespace fp {

namespace {

// Canvases in the order they woke; destroyed ones read null and are dropped when listed.
struct CanvasList {
    std::vector<Ref<Canvas>> canvases;
};

// Position of an object in the whole hierarchy (roots of every scene in order, then sibling indexes), for
// ordering canvases whose sorting orders tie.
std::vector<int> hierarchyKey(const GameObject& object) {
    std::vector<int> key;
    const Transform* t = &object.transform();
    for (; t->parent(); t = t->parent()) key.push_back(t->getSiblingIndex());
    const auto& roots = object.world().roots();
    key.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), &t->gameObject()) - roots.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

void collectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    for (Transform* child : object.transform().children()) {
        out.push_back(&child->gameObject());
        collectSubtree(child->gameObject(), out);
    }
}

}  // namespace

void Canvas::awake() {
    Runtime& rt = Runtime::current();
    rt.process<CanvasList>().canvases.push_back(Ref<Canvas>(this));
    // A canvas is what makes pointer presses reach widgets: make sure the event system runs.
    rt.system<EventSystem>();
    refresh();
}

void Canvas::setReferenceResolution(Vec2 r) { referenceResolution_ = r; }

void Canvas::setMatchWidthOrHeight(float match) { matchWidthOrHeight_ = match; }

float Canvas::scaleFactor() {
    refresh();
    return scaleFactor_;
}

Vec2 Canvas::size() {
    refresh();
    return size_;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

void Canvas::refresh() {
    if (refreshing_) return;
    const Screen& screen = Screen::current();
    Vec2 pixels(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    // A reference side that is not a positive number would divide by zero: fall back to the phone layout.
    Vec2 reference = referenceResolution_;
    if (!(reference.x > 0.0f) || !(reference.y > 0.0f)) reference = Vec2(kReferenceWidth, kReferenceHeight);
    float match = std::isfinite(matchWidthOrHeight_) ? std::clamp(matchWidthOrHeight_, 0.0f, 1.0f) : 0.0f;
    // Blend in log space, so that halfway between width and height scales by the geometric mean.
    float logScale = fp::math::log2(pixels.x / reference.x) * (1.0f - match) + fp::math::log2(pixels.y / reference.y) * match;
    float scale = fp::math::exp2(logScale);
    Vec2 size = pixels / scale;
    if (sized_ && size == size_ && scale == scaleFactor_) return;
    refreshing_ = true;
    // A nested canvas is laid out by its root canvas; only a root canvas moves widgets when it resizes.
    bool isRoot = isRootCanvas();
    if (sized_ && isRoot) {
        relayout(size, scale);
    } else {
        size_ = size;
        scaleFactor_ = scale;
    }
    sized_ = true;
    if (isRoot)
        if (auto* rt = gameObject().getComponent<RectTransform>()) rt->setSizeDelta(size_);
    refreshing_ = false;
}

void Canvas::relayout(Vec2 newSize, float newScale) {
    std::vector<GameObject*> objects;
    collectSubtree(gameObject(), objects);
    // Measured with the old size (still cached), applied with the new one.
    std::vector<Vec2> anchored;
    anchored.reserve(objects.size());
    for (GameObject* o : objects) {
        Vec3 p = o->transform().localPosition();
        auto parentFrame = ui_layout::frameOf(o->transform().parent()->gameObject());
        anchored.push_back(Vec2(p.x, p.y) - ui_layout::anchorPoint(parentFrame->rect, *o));
    }
    size_ = newSize;
    scaleFactor_ = newScale;
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i];
        auto parentFrame = ui_layout::frameOf(o->transform().parent()->gameObject());
        Vec2 xy = ui_layout::anchorPoint(parentFrame->rect, *o) + anchored[i];
        Vec3 p = o->transform().localPosition();
        o->transform().setLocalPosition(Vec3(xy.x, xy.y, p.z));
    }
}

std::vector<Canvas*> Canvas::rootCanvases() {
    auto& list = Runtime::current().process<CanvasList>().canvases;
    std::erase_if(list, [](const Ref<Canvas>& r) { return !r; });
    std::vector<Canvas*> out;
    for (auto& r : list)
        if (r->isActiveAndEnabled() && r->isRootCanvas()) out.push_back(r.get());
    if (out.size() > 1) {
        std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
        for (Canvas* c : out) keyed.emplace_back(hierarchyKey(c->gameObject()), c);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            if (a.second->sortingOrder() != b.second->sortingOrder())
                return a.second->sortingOrder() < b.second->sortingOrder();
            return a.first < b.first;
        });
        for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
    }
    return out;
}

float CanvasGroup::alpha() const { return std::isfinite(alpha_) ? std::clamp(alpha_, 0.0f, 1.0f) : 1.0f; }

GroupState applyGroups(const GroupState& parent, const GameObject& object) {
    GroupState s = parent;
    for (const Component* c : object.components()) {
        auto* g = dynamic_cast<const CanvasGroup*>(c);
        if (!g || !g->isActiveAndEnabled()) continue;
        if (g->ignoreParentGroups()) s = GroupState{};
        s.alpha *= g->alpha();
        s.interactable = s.interactable && g->interactable();
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
    }
    return s;
}

GroupState groupStateOf(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    GroupState s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = applyGroups(s, **it);
    return s;
}

}  // namespace fp
