// Small helpers shared by the physics tests: objects with colliders, and a component that records trigger calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/runtime.h"

namespace physicstest {

/// Lines of "<label>.<enter|stay|exit>:<other object's name>".
struct TriggerLog {
    std::vector<std::string> lines;
    // Swapping with an empty vector hands over the lines and clears the log in one go, so each
    // call returns only what was recorded since the previous one.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

class TriggerRecorder : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "TriggerRecorder";
    // Not owned. With null nothing is recorded, but `then` still runs.
    TriggerLog* log = nullptr;
    std::string label;
    /// Runs after each recorded call, for handlers that act (disable, destroy...).
    std::function<void(const std::string& call, fp::Collider& other)> then;

    void onTriggerEnter(fp::Collider& other) override { note("enter", other); }
    void onTriggerStay(fp::Collider& other) override { note("stay", other); }
    void onTriggerExit(fp::Collider& other) override { note("exit", other); }

private:
    // The line is stored before `then` runs, so a call whose handler disables or destroys
    // something still shows in the log, ahead of whatever that handler causes.
    void note(const std::string& call, fp::Collider& other) {
        if (log) log->lines.push_back(label + "." + call + ":" + other.gameObject().name());
        if (then) then(call, other);
    }
};

// Keeps the address of `log`, so the log must outlive the last call recorded into it. The returned
// component lets a test set `then` or switch the recorder off.
inline TriggerRecorder* addTriggerRecorder(fp::GameObject& object, TriggerLog& log, std::string label) {
    auto* r = object.addComponent<TriggerRecorder>();
    r->log = &log;
    r->label = std::move(label);
    return r;
}

inline fp::GameObject* makeObject(fp::Runtime& rt, const std::string& name, fp::Vec3 position,
                                  fp::Transform* parent = nullptr) {
    fp::GameObject* o = rt.world().createObject(name, parent);
    o->transform().setPosition(position);
    return o;
}

// Without further arguments this is a solid unit box; pass `trigger` as true for one that reports
// overlaps.
inline fp::BoxCollider* addBox(fp::GameObject& o, fp::Vec3 size = {1, 1, 1}, bool trigger = false) {
    auto* c = o.addComponent<fp::BoxCollider>();
    c->setSize(size);
    c->setIsTrigger(trigger);
    return c;
}

inline fp::SphereCollider* addSphere(fp::GameObject& o, float radius = 0.5f, bool trigger = false) {
    auto* c = o.addComponent<fp::SphereCollider>();
    c->setRadius(radius);
    c->setIsTrigger(trigger);
    return c;
}

inline fp::CapsuleCollider* addCapsule(fp::GameObject& o, float radius, float height, int direction,
                                       bool trigger = false) {
    auto* c = o.addComponent<fp::CapsuleCollider>();
    c->setRadius(radius);
    c->setHeight(height);
    c->setDirection(direction);
    c->setIsTrigger(trigger);
    return c;
}

/// One frame holding exactly one fixed step.
inline void step(fp::Runtime& rt, int steps = 1) {
    // Each step is a frame of its own, so step(rt, 3) runs three frames rather than one long one,
    // and a count of zero runs nothing.
    for (int i = 0; i < steps; ++i) rt.runFrame(fp::Clock::kFixedStep);
}

/// Test names from the `name` of a table row.
template <class Row>
std::string rowName(const testing::TestParamInfo<Row>& row) {
    return row.param.name;
}

inline fp::PhysicsWorld& physics() { return fp::PhysicsWorld::current(); }

}  // namespace physicstest
