#include "platform/animation/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/core/runtime.h"
#include "platform/base/fmath.h"

namespace fp {

namespace {

// Accumulated frame times are sums of doubles; 1 microsecond of slack makes 6 frames of 1/60 s end a 0.1 s tween.
constexpr double kTimeSlack = 1e-6;

float sanitizeSeconds(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f; }

bool drivesRotation(TweenProperty p) { return p == TweenProperty::Rotation || p == TweenProperty::LocalRotation; }

Vec3 readVector(const Transform& t, TweenProperty p) {
    switch (p) {
    case TweenProperty::Position: return t.position();
    case TweenProperty::LocalScale: return t.localScale();
    default: return t.localPosition();
    }
}

void writeVector(Transform& t, TweenProperty p, Vec3 v) {
    switch (p) {
    case TweenProperty::Position: t.setPosition(v); break;
    case TweenProperty::LocalScale: t.setLocalScale(v); break;
    default: t.setLocalPosition(v); break;
    }
}

}  // namespace

float evaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::InOutExpo:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        return t < 0.5f ? fp::math::exp2(20 * t - 10) / 2 : (2 - fp::math::exp2(10 - 20 * t)) / 2;
    case Ease::OutBack: {
        constexpr float c1 = 1.70158f, c3 = c1 + 1;
        float s = t - 1;
        return 1 + c3 * s * s * s + c1 * s * s;
    }
    }
    return t;
}

// --- handle -----------------------------------------------------------------------------------------------

Tweens::Tween* TweenHandle::tween() const { return owner_ ? owner_->find(id_) : nullptr; }

bool TweenHandle::isActive() const {
    const Tweens::Tween* t = tween();
    return t && Tweens::isRunning(*t);
}

void TweenHandle::kill() {
    if (Tweens::Tween* t = tween()) t->ended = true;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    if (Tweens::Tween* t = tween(); t && !t->started) t->def.delay = sanitizeSeconds(seconds);
    return *this;
}

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (Tweens::Tween* t = tween()) t->def.ease = ease;
    return *this;
}

TweenHandle& TweenHandle::setUnscaledTime(bool unscaled) {
    if (Tweens::Tween* t = tween()) t->def.unscaledTime = unscaled;
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
    if (Tweens::Tween* t = tween(); t && !t->ended) t->onComplete = std::move(callback);
    return *this;
}

// --- system -----------------------------------------------------------------------------------------------

TweenHandle Tweens::start(Transform& target, const TweenDef& def) {
    Tween t;
    t.id = nextId_++;
    t.target = Ref<GameObject>(target.gameObject());
    t.def = def;
    t.def.duration = sanitizeSeconds(def.duration);
    t.def.delay = sanitizeSeconds(def.delay);
    if (drivesRotation(def.property)) t.toRotation = eulerToQuat(def.to);
    (stepping_ ? pending_ : tweens_).push_back(std::move(t));
    return TweenHandle(this, nextId_ - 1);
}

Tweens::Tween* Tweens::find(uint64_t id) {
    for (std::vector<Tween>* list : {&tweens_, &pending_}) {
        auto it = std::lower_bound(list->begin(), list->end(), id, [](const Tween& t, uint64_t v) { return t.id < v; });
        if (it != list->end() && it->id == id) return &*it;
    }
    return nullptr;
}

bool Tweens::isRunning(const Tween& t) {
    const GameObject* target = t.target.get();
    return !t.ended && target && !target->isDestroyed();
}

void Tweens::kill(const GameObject& target) {
    auto ref = Ref<GameObject>::fromHandle(target.handle());
    for (std::vector<Tween>* list : {&tweens_, &pending_})
        for (Tween& t : *list)
            if (t.target == ref) t.ended = true;
}

size_t Tweens::activeCount() const {
    size_t n = 0;
    for (const std::vector<Tween>* list : {&tweens_, &pending_})
        n += static_cast<size_t>(std::count_if(list->begin(), list->end(), isRunning));
    return n;
}

void Tweens::animate(double scaledDt, double unscaledDt) {
    stepping_ = true;
    // Callbacks may kill tweens (a flag) or start new ones (into pending_), never resize tweens_.
    for (Tween& t : tweens_)
        if (!t.ended) step(t, t.def.unscaledTime ? unscaledDt : scaledDt);
    stepping_ = false;
    std::erase_if(tweens_, [](const Tween& t) { return t.ended; });
    for (Tween& t : pending_) tweens_.push_back(std::move(t));
    pending_.clear();
}

void Tweens::step(Tween& t, double dt) {
    GameObject* object = t.target.get();
    if (!object || object->isDestroyed()) {
        t.ended = true;
        return;
    }
    Transform& target = object->transform();
    t.elapsed += dt;
    if (t.elapsed + kTimeSlack < t.def.delay) return;
    if (!t.started) begin(t, target);
    double run = t.elapsed - t.def.delay;
    bool last = run + kTimeSlack >= t.def.duration;
    float fraction = last ? 1.0f : static_cast<float>(run / t.def.duration);
    apply(t, target, evaluateEase(t.def.ease, fraction), last);
    if (!last) return;
    t.ended = true;
    // Moved out first: the callback may start tweens or kill this one.
    std::function<void()> done = std::move(t.onComplete);
    if (done) done();
}

void Tweens::begin(Tween& t, Transform& target) {
    t.started = true;
    if (t.def.property == TweenProperty::Rotation) t.fromRotation = target.rotation();
    else if (t.def.property == TweenProperty::LocalRotation) t.fromRotation = target.localRotation();
    else t.fromValue = readVector(target, t.def.property);
}

void Tweens::apply(const Tween& t, Transform& target, float eased, bool last) {
    if (drivesRotation(t.def.property)) {
        Quat q = last ? t.toRotation : slerpShortest(t.fromRotation, t.toRotation, eased);
        if (t.def.property == TweenProperty::Rotation) target.setRotation(q);
        else target.setLocalRotation(q);
        return;
    }
    Vec3 value = readVector(target, t.def.property);
    for (int axis = 0; axis < 3; ++axis) {
        if (!(t.def.axes & (1u << axis))) continue;
        float from = t.fromValue[axis], to = t.def.to[axis];
        value[axis] = last ? to : from + (to - from) * eased;
    }
    writeVector(target, t.def.property, value);
}

// --- shortcuts ----------------------------------------------------------------------------------------------

namespace {
TweenHandle startOn(Transform& target, TweenProperty property, Vec3 to, float duration, uint8_t axes = kTweenXYZ) {
    TweenDef def;
    def.property = property;
    def.to = to;
    def.duration = duration;
    def.axes = axes;
    return Runtime::current().system<Tweens>().start(target, def);
}
}  // namespace

TweenHandle tweenMove(Transform& target, Vec3 to, float duration) {
    return startOn(target, TweenProperty::Position, to, duration);
}
TweenHandle tweenLocalMove(Transform& target, Vec3 to, float duration) {
    return startOn(target, TweenProperty::LocalPosition, to, duration);
}
TweenHandle tweenLocalMoveX(Transform& target, float x, float duration) {
    return startOn(target, TweenProperty::LocalPosition, Vec3(x, 0, 0), duration, kTweenX);
}
TweenHandle tweenRotate(Transform& target, Vec3 eulerDegrees, float duration) {
    return startOn(target, TweenProperty::Rotation, eulerDegrees, duration);
}
TweenHandle tweenLocalRotate(Transform& target, Vec3 eulerDegrees, float duration) {
    return startOn(target, TweenProperty::LocalRotation, eulerDegrees, duration);
}
TweenHandle tweenScale(Transform& target, Vec3 to, float duration) {
    return startOn(target, TweenProperty::LocalScale, to, duration);
}

void killTweens(Transform& target) {
    if (auto* tweens = Runtime::current().findSystem<Tweens>()) tweens->kill(target.gameObject());
}

}  // namespace fp
