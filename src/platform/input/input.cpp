#include "platform/input/input.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/runtime.h"

namespace fp {

namespace {

Input::WidgetCentreFinder g_widgetCentre = nullptr;

std::string originOf(const InputEvent& e) { return e.origin.empty() ? std::string("queued event") : e.origin; }

}  // namespace

InputEvent InputEvent::at(Kind kind, double time, Vec2 position) {
    InputEvent e;
    e.kind = kind;
    e.time = time;
    e.position = position;
    e.hasPosition = true;
    return e;
}

InputEvent InputEvent::plain(Kind kind, double time, std::string text) {
    InputEvent e;
    e.kind = kind;
    e.time = time;
    e.text = std::move(text);
    return e;
}

Input& Input::current() { return Runtime::current().system<Input>(); }

float Input::getAxis(std::string_view name) {
    if (name == "Mouse X") return delta_.x * kAxisPerPixel;
    if (name == "Mouse Y") return delta_.y * kAxisPerPixel;
    if (std::find(unknownAxes_.begin(), unknownAxes_.end(), name) == unknownAxes_.end()) {
        unknownAxes_.emplace_back(name);
        logError("input: unknown axis \"" + std::string(name) + "\" reads 0 (known: \"Mouse X\", \"Mouse Y\")");
    }
    return 0.0f;
}

bool Input::getKeyDown(Key key) const { return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end(); }

Touch Input::getTouch(int index) const {
    Touch t;
    if (index != 0 || touchCount() == 0) return t;
    t.position = position_;
    t.deltaPosition = delta_;
    if (downThisFrame_) t.phase = Touch::Phase::Began;
    else if (upThisFrame_) t.phase = Touch::Phase::Ended;
    else if (delta_ != Vec2(0, 0)) t.phase = Touch::Phase::Moved;
    else t.phase = Touch::Phase::Stationary;
    return t;
}

void Input::setSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }

void Input::setWidgetCentreFinder(WidgetCentreFinder finder) { g_widgetCentre = finder; }

void Input::queue(InputEvent event) { direct_.push_back(std::move(event)); }

void Input::queueDown(Vec2 position) { queue(InputEvent::at(InputEvent::Kind::Down, 0, position)); }

void Input::queueMove(Vec2 position) { queue(InputEvent::at(InputEvent::Kind::Move, 0, position)); }

void Input::queueUp() { queue(InputEvent::plain(InputEvent::Kind::Up, 0)); }

void Input::queueClick(std::string objectPath) {
    queue(InputEvent::plain(InputEvent::Kind::Click, 0, std::move(objectPath)));
}

void Input::beginFrame(double /*unscaledDt*/) {
    delta_ = Vec2(0, 0);
    downThisFrame_ = upThisFrame_ = buttonChanged_ = false;
    typed_.clear();
    keysDown_.clear();
    if (source_) source_->poll(Runtime::current().clock().unscaledTime(), pending_);
    if (!direct_.empty()) {
        for (InputEvent& e : direct_) pending_.push_back(std::move(e));
        direct_.clear();
    }
    size_t i = 0;
    std::vector<InputEvent> inserted;
    while (i < pending_.size()) {
        inserted.clear();
        if (!apply(pending_[i], inserted)) break;
        if (!inserted.empty())
            pending_.insert(pending_.begin() + static_cast<std::ptrdiff_t>(i) + 1, inserted.begin(), inserted.end());
        ++i;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
}

bool Input::apply(InputEvent& e, std::vector<InputEvent>& inserted) {
    using K = InputEvent::Kind;
    bool changesButton = e.kind == K::Down || e.kind == K::Up || e.kind == K::Click;
    if (changesButton && buttonChanged_) return false;
    switch (e.kind) {
        case K::Down:
            if (held_) {
                logWarning("input: " + originOf(e) + ": press while the pointer is already down; ignored");
                return true;
            }
            held_ = downThisFrame_ = buttonChanged_ = true;
            position_ = e.position;
            tellApplied(e);
            return true;
        case K::Up:
            if (!held_) {
                logWarning("input: " + originOf(e) + ": release while the pointer is not down; ignored");
                return true;
            }
            if (e.hasPosition) {
                delta_ += e.position - position_;
                position_ = e.position;
            }
            held_ = false;
            upThisFrame_ = buttonChanged_ = true;
            tellApplied(e);
            return true;
        case K::Move:
            delta_ += e.position - position_;
            position_ = e.position;
            tellApplied(e);
            return true;
        case K::Click: {
            if (held_) {
                logWarning("input: " + originOf(e) + ": click on \"" + e.text +
                           "\" while the pointer is down; ignored");
                return true;
            }
            GameObject* target = Runtime::current().world().find(e.text);
            auto centreOf = target && g_widgetCentre ? g_widgetCentre(*target) : std::nullopt;
            if (!centreOf) {
                logError("input: " + originOf(e) + ": no active widget at \"" + e.text + "\" to click");
                return true;
            }
            Vec2 centre = *centreOf;
            held_ = downThisFrame_ = buttonChanged_ = true;
            position_ = centre;
            InputEvent up = InputEvent::at(K::Up, e.time, centre);
            up.origin = e.origin;
            inserted.push_back(std::move(up));
            if (applied_) {
                InputEvent press = InputEvent::at(K::Down, e.time, centre);
                press.origin = e.origin;
                tellApplied(press);
            }
            return true;
        }
        case K::Type:
            typed_ += e.text;
            tellApplied(e);
            return true;
        case K::KeyDown:
            keysDown_.push_back(e.key);
            tellApplied(e);
            return true;
    }
    return true;
}

}  // namespace fp
