/*
 * Finds widgets by child position and changes them, and reports where a layout lacks what it
 * should have. One walk serves both the lookups and the layout check, so they agree on what a path
 * means. The setters look up the component on each call and leave the object alone when it has
 * none, which is why missingElements is needed to make such gaps visible.
 */
#include "battle_ui/hud_layout.h"

#include <set>

#include "platform/animation/animator.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "ui_common/click_listern.h"

namespace firepost::hud {

namespace {

// A template so that const and mutable objects, and both forms of path, share one walk. An empty
// path gives the root itself.
template <class Object, class Path>
Object* walk(Object* root, const Path& path) {
    Object* o = root;
    for (int i : path) {
        // Tested before each step, so a null root, a negative index or one past the last child
        // ends the walk with null. For {7, 1, 0} child 7 must exist before its child 1 is asked
        // for.
        if (!o || i < 0 || i >= o->transform().childCount()) return nullptr;
        o = &o->transform().getChild(i)->gameObject();
    }
    return o;
}

}  // namespace

fp::GameObject* childAt(fp::GameObject* root, std::initializer_list<int> path) { return walk(root, path); }
fp::GameObject* childAt(fp::GameObject* root, const ChildPath& path) { return walk(root, path); }

void show(fp::GameObject* object, bool visible) {
    if (object) object->setActive(visible);
}

// Reads the object's own flag, so it can be true while an inactive parent keeps the object off the
// screen.
bool isShown(const fp::Ref<fp::GameObject>& object) {
    const fp::GameObject* o = object.get();
    return o && o->activeSelf();
}

fp::Text* textOf(fp::GameObject* object) { return object ? object->getComponent<fp::Text>() : nullptr; }
fp::Image* imageOf(fp::GameObject* object) { return object ? object->getComponent<fp::Image>() : nullptr; }
fp::Animator* animatorOf(fp::GameObject* object) { return object ? object->getComponent<fp::Animator>() : nullptr; }

void setText(fp::GameObject* object, std::string text) {
    if (fp::Text* t = textOf(object)) t->setText(std::move(text));
}

void setFill(fp::GameObject* object, float amount) {
    if (fp::Image* image = imageOf(object)) image->setFillAmount(amount);
}

void setSprite(fp::GameObject* object, const fp::Sprite* sprite) {
    if (fp::Image* image = imageOf(object)) image->setSprite(sprite);
}

void play(fp::GameObject* object, std::string_view state) {
    if (fp::Animator* a = animatorOf(object)) a->play(state, 0);
}

void placeAt(fp::GameObject* object, float x, float y) {
    if (!object) return;
    const fp::Vec3 p = object->transform().localPosition();
    object->transform().setLocalPosition(fp::Vec3(x, y, p.z));
}

namespace {

// These names appear in the layout report. Need::Object leaves the switch and shares the final
// return with any value outside the enum.
std::string_view needName(Need need) {
    switch (need) {
    case Need::Text: return "Text";
    case Need::Image: return "Image";
    case Need::Animator: return "Animator";
    case Need::Relay: return "ClickListern";
    case Need::Object: break;
    }
    return "object";
}

// The caller has already found the object, so Need::Object has nothing left to check.
bool carries(const fp::GameObject& o, Need need) {
    switch (need) {
    case Need::Text: return o.getComponent<fp::Text>() != nullptr;
    case Need::Image: return o.getComponent<fp::Image>() != nullptr;
    case Need::Animator: return o.getComponent<fp::Animator>() != nullptr;
    case Need::Relay: return o.getComponent<ClickListern>() != nullptr;
    case Need::Object: break;
    }
    return true;
}

}  // namespace

std::vector<std::string> missingElements(const std::vector<LayoutElement>& layout) {
    std::vector<std::string> out;
    std::set<std::string_view> missingRoots;
    for (const LayoutElement& e : layout) {
        if (!e.root) {
            // insert reports true only for a name not seen before, so ten elements under one unset
            // root give a single line.
            if (missingRoots.insert(e.rootName).second) out.push_back(std::string(e.rootName) + " (not set)");
            continue;
        }
        const fp::GameObject* o = walk(e.root, e.path);
        // A missing object and one without the needed component are reported alike, in the same
        // form.
        if (o && carries(*o, e.need)) continue;
        // Root "hud", path {4, 1}, what "progress text" and Need::Text give "progress text
        // (hud/4/1, Text)".
        std::string where(e.rootName);
        for (int i : e.path) where += "/" + std::to_string(i);
        out.push_back(std::string(e.what) + " (" + where + ", " + std::string(needName(e.need)) + ")");
    }
    return out;
}

}  // namespace firepost::hud
