// One frame with the engine's own systems at work: a trigger contact, a component enabled during the fixed
// steps, a delayed call, a timed sequence, an animator event, a path cart, a destruction and a scene switch, each
// seen by a probe. Moving any of them to another place in the frame changes the recorded order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation/animator.h"
#include "platform/animation/path.h"
#include "platform/animation/path_cart.h"
#include "platform/content/scene_manager.h"
#include "platform/core/coroutine.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "physics_test_support.h"
#include "support/temp_content.h"

namespace {

using Lines = std::vector<std::string>;

class FrameProbe : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "FrameProbe";
    Lines* log = nullptr;
    std::string label;
    /// Enabled from this probe's first fixed step.
    FrameProbe* wakes = nullptr;
    /// Asked for in update: the scene to switch to.
    std::string switchTo;
    fp::Ref<fp::PathCart> cart;

    static void describeInvokables(fp::InvokeTable<FrameProbe>& t) {
        t.add<&FrameProbe::ping>("ping");
        t.add<&FrameProbe::cue>("cue");
    }
    void ping() { note("delayed call"); }
    void cue() { note("animator event"); }
    fp::Co sequence() {
        co_await fp::nextFrame();
        note("sequence");
    }
    void start() override { note("start"); }
    void fixedUpdate() override {
        note("fixed update");
        if (wakes) wakes->setEnabled(true);
        wakes = nullptr;
    }
    void onTriggerEnter(fp::Collider& other) override { note("trigger enter " + other.gameObject().name()); }
    void update() override {
        note("update");
        if (const fp::PathCart* c = cart.get()) cartAtUpdate_ = c->position;
        if (!switchTo.empty()) fp::Runtime::current().system<fp::SceneManager>().loadScene(switchTo);
        switchTo.clear();
    }
    void lateUpdate() override {
        // The carts move after update and before late update.
        if (const fp::PathCart* c = cart.get(); c && c->position != cartAtUpdate_) note("cart moved");
        note("late update");
    }
    void onDestroy() override { note("destroy"); }

private:
    void note(const std::string& what) {
        if (log) log->push_back(label + " " + what);
    }
    float cartAtUpdate_ = 0;
};

TEST(FrameOrder, EachSystemActsAtItsPlaceInTheFrame) {
    fptest::TempContent files;
    files.write("scenes/First.json", R"({"objects": []})");
    files.write("scenes/Next.json", R"({"objects": []})");
    Lines log;  // outlives the runtime, whose teardown still records
    fp::RuntimeConfig config;
    config.contentDir = files.dir();
    fp::Runtime rt(config);
    auto& scenes = rt.system<fp::SceneManager>();
    ASSERT_TRUE(scenes.loadScene("First"));
    rt.runFrame();  // the first frame: no fixed step is due yet (1/60 s < 0.02 s)
    scenes.addSceneLoadedListener([&](const std::string& name) { log.push_back("scene " + name); });

    fp::World& world = rt.world();
    auto probe = [&](const std::string& name, fp::Vec3 at = {100, 0, 0}) {
        fp::GameObject* o = physicstest::makeObject(rt, name, at);
        auto* p = o->addComponent<FrameProbe>();
        p->log = &log;
        p->label = name;
        return p;
    };
    FrameProbe* a = probe("a", {0, 0, 0});
    physicstest::addBox(a->gameObject(), {2, 2, 2}, true);
    physicstest::addSphere(*physicstest::makeObject(rt, "zone", {0.5f, 0, 0}), 0.5f);
    FrameProbe* late = probe("b");
    late->setEnabled(false);
    a->wakes = late;
    FrameProbe* doomed = probe("c");

    // An animator with an event shortly after its start, and a cart riding a path.
    std::string error;
    const auto controller = fp::parseAnimatorController(
        nlohmann::json::parse(R"({"states": [{"name": "s", "length": 1, "events": [{"time": 0.01, "call": "cue"}]}]})"),
        error);
    ASSERT_TRUE(controller) << error;
    auto* animator = a->gameObject().addComponent<fp::Animator>();
    animator->controller = controller.get();
    auto* path = world.createObject("path")->addComponent<fp::Path>();
    path->waypoints = {{fp::Vec3(0, 0, 0), 0}, {fp::Vec3(0, 0, 10), 0}};
    auto* cart = world.createObject("cart")->addComponent<fp::PathCart>();
    cart->path = path;
    cart->speed = 1;
    a->cart = cart;

    a->invoke("ping", 0);
    a->startCoroutine(a->sequence());
    a->switchTo = "Next";
    world.destroy(&doomed->gameObject());
    // The second frame: the first fixed step is due (at 0.02 s) and the animator passes its event (at 0.01 s).
    rt.runFrame();
    EXPECT_EQ(log, (Lines{"a start", "c start", "a fixed update", "c fixed update", "a trigger enter zone", "b start", "a update",
                          "c update", "b update", "a delayed call", "a sequence", "a animator event", "a cart moved",
                          "a late update", "c late update", "b late update", "c destroy", "a destroy", "b destroy",
                          "scene Next"}));
}

}  // namespace
