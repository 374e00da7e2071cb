#include "platform/ui/ui_event_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_rect.h"
#include "platform/core/runtime.h"

namespace fp {

namespace {

struct Hit {
    RaycastResult result;
    int canvasIndex;
};

struct RaycastWalk {
    Vec2 point;
    Canvas* canvas;
    int canvasIndex;
    int depth = 0;
    std::vector<Hit>* hits;

    void visit(GameObject& object, const ui_layout::Frame& frame, const GroupState& above) {
        GroupState groups = applyGroups(above, object);
        // Cheap tests first: most widgets are not under the point.
        bool inside = frame.screenRect().contains(point);
        for (Component* c : object.components()) {
            auto* g = dynamic_cast<Graphic*>(c);
            if (!g) continue;
            int order = depth++;
            if (!inside || !groups.blocksRaycasts || !g->raycastTarget() || !g->isActiveAndEnabled()) continue;
            if (!g->isRaycastLocationValid(point)) continue;
            hits->push_back({RaycastResult{&object, g, canvas, canvas->sortingOrder(), order}, canvasIndex});
        }
        for (Transform* child : object.transform().children()) {
            GameObject& o = child->gameObject();
            if (!o.activeInHierarchy()) continue;
            visit(o, ui_layout::childFrame(frame, o), groups);
        }
    }
};

// The nearest object, from `hit` up through its parents, with an active and enabled pointer handler.
GameObject* handlerObjectFor(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        GameObject& o = t->gameObject();
        for (Component* c : o.components())
            if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c)) return &o;
    }
    return nullptr;
}

enum class PointerCall { Down, Up, Click };

// Calls every active and enabled handler on `object`. Handles first: a handler may destroy or disable others.
void sendToHandlers(GameObject& object, PointerCall call, const PointerEventData& event) {
    std::vector<Ref<Component>> handlers;
    for (Component* c : object.components())
        if (dynamic_cast<PointerHandler*>(c)) handlers.emplace_back(c);
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        auto* h = dynamic_cast<PointerHandler*>(c);
        switch (call) {
            case PointerCall::Down: h->onPointerDown(event); break;
            case PointerCall::Up: h->onPointerUp(event); break;
            case PointerCall::Click: h->onPointerClick(event); break;
        }
    }
}

}  // namespace

EventSystem::EventSystem() {
    // Presses come from input, which must read its sources before this system routes them.
    Runtime::current().system<Input>();
}

EventSystem& EventSystem::current() { return Runtime::current().system<EventSystem>(); }

std::vector<RaycastResult> EventSystem::raycastAll(Vec2 screenPoint) const {
    std::vector<Hit> hits;
    std::vector<Canvas*> canvases = Canvas::rootCanvases();
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* canvas = canvases[i];
        RaycastWalk walk{screenPoint, canvas, static_cast<int>(i), 0, &hits};
        walk.visit(canvas->gameObject(), ui_layout::canvasFrame(*canvas), groupStateOf(canvas->gameObject()));
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
        return a.result.depth > b.result.depth;
    });
    std::vector<RaycastResult> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) out.push_back(h.result);
    return out;
}

GameObject* EventSystem::topmostAt(Vec2 screenPoint) const {
    auto hits = raycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

bool EventSystem::isPointerOverWidget() const {
    Vec3 p = Runtime::current().system<Input>().mousePosition();
    return topmostAt(Vec2(p.x, p.y)) != nullptr;
}

void EventSystem::processPress(Vec2 screenPoint) {
    GameObject* hit = topmostAt(screenPoint);
    GameObject* target = handlerObjectFor(hit);
    press_.position = press_.pressPosition = screenPoint;
    press_.rawPointerPress = Ref<GameObject>(hit);
    press_.pointerCurrentRaycast = Ref<GameObject>(hit);
    press_.pointerPress = Ref<GameObject>(target);
    // The focus follows the press: onto the field pressed, or off the one being edited.
    InputField* field = target ? target->getComponent<InputField>() : nullptr;
    if (field && !field->isInteractable()) field = nullptr;
    setFocusedInputField(field);
    if (target) sendToHandlers(*target, PointerCall::Down, press_);
}

void EventSystem::processRelease(Vec2 screenPoint) {
    GameObject* pressed = press_.pointerPress.get();
    GameObject* hit = topmostAt(screenPoint);
    press_.position = screenPoint;
    press_.pointerCurrentRaycast = Ref<GameObject>(hit);
    press_.pointerPress.reset();
    if (!pressed) return;
    PointerEventData event = press_;
    event.pointerPress = Ref<GameObject>(pressed);
    sendToHandlers(*pressed, PointerCall::Up, event);
    // The up handlers may have changed the scene: look again for what is under the pointer now.
    if (pressed->activeInHierarchy() && handlerObjectFor(topmostAt(screenPoint)) == pressed)
        sendToHandlers(*pressed, PointerCall::Click, event);
}

InputField* EventSystem::focusedInputField() const { return focused_.get(); }

void EventSystem::setFocusedInputField(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    focused_ = Ref<InputField>(field);
    if (old && old->isFocused()) old->deactivateInputField();
    if (field && !field->isFocused()) field->activateInputField();
    if (field && !field->isFocused() && focused_.get() == field) focused_.reset();
}

void EventSystem::beginFrame(double /*unscaledDt*/) {
    Input& input = Runtime::current().system<Input>();
    Vec3 p = input.mousePosition();
    Vec2 point(p.x, p.y);
    if (input.getMouseButtonDown(0)) processPress(point);
    if (input.getMouseButtonUp(0)) processRelease(point);
    InputField* field = focused_.get();
    if (!field) return;
    if (!field->isActiveAndEnabled()) {
        focused_.reset();
        return;
    }
    if (input.getKeyDown(Key::Backspace)) field->deleteLastCharacter();
    if (!input.inputString().empty()) field->appendText(input.inputString());
    if (input.getKeyDown(Key::Return)) field->deactivateInputField();
}

}  // namespace fp
