/*
 * Steps a runtime frame by frame and checks when components get their lifecycle calls, when
 * destroyed objects vanish, and how objects are found and rearranged. Recorder components append
 * lines such as "a.start" to a CallLog, and comparing the whole list checks order and absence
 * together. Logs are cleared between steps so that each comparison covers only what came since.
 * Frames last 1/60 s against fixed steps of 0.02 s, which decides where a fixed call appears in
 * the expected lists.
 */
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "support/recorder.h"

using fptest::CallLog;
using fptest::addRecorder;

namespace {

using Lines = std::vector<std::string>;

TEST(WorldLifecycle, FrameOrderOfOneComponent) {
    CallLog log;  // outlives the runtime, whose teardown still records
    fp::Runtime rt;
    auto* o = rt.world().createObject("a");
    addRecorder(*o, log, "a");
    // Awake and enable come while the component is being added; start waits for the first frame.
    EXPECT_EQ(log.lines, (Lines{"a.awake", "a.enable"}));
    log.clear();
    // 1/60 s frames: the first fixed step (0.02 s) is due in the second frame.
    rt.runFrame();
    EXPECT_EQ(log.lines, (Lines{"a.start", "a.update", "a.late"}));
    log.clear();
    rt.runFrame();
    EXPECT_EQ(log.lines, (Lines{"a.fixed", "a.update", "a.late"}));
    log.clear();
    rt.world().destroy(o);
    rt.runFrame();
    // The doomed object still gets its full last frame, and only then disable and destroy.
    EXPECT_EQ(log.lines, (Lines{"a.fixed", "a.update", "a.late", "a.disable", "a.destroy"}));
}

TEST(WorldLifecycle, InactiveObjectsGetNoCallsAndAwakeOnce) {
    CallLog log;  // outlives the runtime, whose teardown still records
    fp::Runtime rt;
    auto* parent = rt.world().createObject("p");
    auto* child = rt.world().createObject("c", &parent->transform());
    // Switched off before the recorder is added, so even awake has to wait for the first
    // activation.
    parent->setActive(false);
    addRecorder(*child, log, "c");
    rt.runFrames(3);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->setActive(true);
    parent->setActive(false);
    parent->setActive(true);
    // The calls come inside setActive, with no frame run. The second activation repeats enable but
    // not awake.
    EXPECT_EQ(log.lines, (Lines{"c.awake", "c.enable", "c.disable", "c.enable"}));
    log.clear();
    rt.runFrame();
    EXPECT_EQ(log.lines.front(), "c.start");
}

TEST(WorldLifecycle, DisabledComponentSkipsUpdatesButStartsOnceEnabled) {
    CallLog log;  // outlives the runtime, whose teardown still records
    fp::Runtime rt;
    auto* o = rt.world().createObject("a");
    auto* r = addRecorder(*o, log, "a");
    // The component was enabled when added, so awake and enable are already logged and this adds
    // disable.
    r->setEnabled(false);
    rt.runFrames(2);
    EXPECT_EQ(log.lines, (Lines{"a.awake", "a.enable", "a.disable"}));
    log.clear();
    r->setEnabled(true);
    rt.runFrame();
    // Start had not been used up by the two skipped frames. This is the third frame: 0.05 s have
    // passed, the step at 0.04 s is due, and start comes before it.
    EXPECT_EQ(log.lines, (Lines{"a.enable", "a.start", "a.fixed", "a.update", "a.late"}));
}

TEST(WorldLifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRefsReadNull) {
    fp::Runtime rt;
    auto* parent = rt.world().createObject("p");
    auto* child = rt.world().createObject("c", &parent->transform());
    fp::Ref<fp::GameObject> pref(parent), cref(child);
    rt.world().destroy(parent);
    rt.world().destroy(parent);  // twice is harmless
    // Until the frame ends a Ref still reaches the object, so code holding one has to ask
    // isDestroyed() to learn that it is on its way out.
    EXPECT_TRUE(pref);
    EXPECT_TRUE(parent->isDestroyed());
    rt.runFrame();
    EXPECT_FALSE(pref);
    EXPECT_FALSE(cref);  // children go with their parent
    EXPECT_EQ(rt.world().liveObjectCount(), 0u);
}

TEST(WorldLifecycle, DelayedDestroyWaitsScaledTime) {
    fp::Runtime rt;
    auto* o = rt.world().createObject("a");
    fp::Ref<fp::GameObject> ref(o);
    rt.world().destroy(o, 0.5);
    // At scale zero the full second of running counts nothing towards the 0.5 s delay.
    rt.clock().setTimeScale(0);
    rt.runFor(1.0);
    EXPECT_TRUE(ref);
    rt.clock().setTimeScale(1);
    // 0.45 s of scaled time falls short of the delay; the next 0.1 s brings it to 0.55 s and past
    // it.
    rt.runFor(0.45);
    EXPECT_TRUE(ref);
    rt.runFor(0.1);
    EXPECT_FALSE(ref);
}

TEST(WorldLifecycle, HandlesAreNotReusedAfterFree) {
    fp::Runtime rt;
    auto* a = rt.world().createObject("a");
    fp::Ref<fp::GameObject> old(a);
    rt.world().destroy(a);
    // The slot is freed at the end of this frame; without it the new object could not take the
    // same index.
    rt.runFrame();
    auto* b = rt.world().createObject("b");
    EXPECT_EQ(b->handle().index, old.handle().index);  // slot reused...
    EXPECT_FALSE(old);                                 // ...but the old handle stays dead
}

// Adds one recorder to its own object from inside update. The log is not owned and has to be set
// before the first frame, because update dereferences it.
struct Spawner : fp::Component {
    static constexpr std::string_view kTypeName = "Spawner";
    CallLog* log = nullptr;
    bool done = false;
    void update() override {
        if (done) return;
        // Set before the recorder is added, so later updates add no second one.
        done = true;
        fptest::addRecorder(gameObject(), *log, "late-comer");
    }
};

TEST(WorldLifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    CallLog log;  // outlives the runtime, whose teardown still records
    fp::Runtime rt;
    auto* o = rt.world().createObject("a");
    o->addComponent<Spawner>()->log = &log;
    rt.runFrame();
    rt.runFrame();
    // The position of "fixed" gives the frame away: the first frame has no fixed step, so start
    // directly followed by fixed belongs to the second.
    EXPECT_EQ(log.lines, (Lines{"late-comer.awake", "late-comer.enable", "late-comer.start", "late-comer.fixed",
                                "late-comer.update", "late-comer.late"}));
}

TEST(WorldQueries, TagAndPathFindActiveObjectsOnly) {
    fp::Runtime rt;
    auto& w = rt.world();
    auto* root = w.createObject("Canvas");
    auto* panel = w.createObject("Panel", &root->transform());
    auto* button = w.createObject("Button", &panel->transform());
    button->setTag("UI");
    auto* other = w.createObject("Other");
    other->setTag("UI");
    // Both objects carry the tag; the single lookup gives the button, which was created before the
    // other.
    EXPECT_EQ(w.findWithTag("UI"), button);
    EXPECT_EQ(w.findGameObjectsWithTag("UI").size(), 2u);
    EXPECT_EQ(w.find("Canvas/Panel/Button"), button);
    EXPECT_EQ(w.find("/Canvas/Panel"), panel);
    // The button's own flag is untouched; it drops out of the searches because its parent is
    // inactive.
    panel->setActive(false);
    EXPECT_EQ(w.findWithTag("UI"), other);
    EXPECT_EQ(w.find("Canvas/Panel/Button"), nullptr);
    // Child lookup by path and by index works on inactive objects.
    EXPECT_EQ(root->transform().find("Panel/Button"), &button->transform());
    EXPECT_EQ(panel->transform().getChild(0), &button->transform());
    // An index past the last child gives null.
    EXPECT_EQ(panel->transform().getChild(1), nullptr);
}

TEST(WorldQueries, ComponentLookupInChildrenAndParents) {
    CallLog log;
    fp::Runtime rt;
    auto& w = rt.world();
    auto* root = w.createObject("root");
    auto* mid = w.createObject("mid", &root->transform());
    auto* leaf = w.createObject("leaf", &mid->transform());
    auto* r = addRecorder(*leaf, log, "leaf");
    EXPECT_EQ(root->getComponentInChildren<fptest::Recorder>(), r);
    EXPECT_EQ(leaf->getComponentInParent<fptest::Recorder>(), r);
    // This makes the leaf inactive as well, so the search from the root skips its recorder unless
    // inactive objects are asked for.
    mid->setActive(false);
    EXPECT_EQ(root->getComponentInChildren<fptest::Recorder>(), nullptr);
    EXPECT_EQ(root->getComponentInChildren<fptest::Recorder>(true), r);
    EXPECT_EQ(leaf->getComponent<fptest::Recorder>(), r);  // works on inactive objects
}

TEST(WorldHierarchy, SiblingOrderAndReparenting) {
    fp::Runtime rt;
    auto& w = rt.world();
    auto* p = w.createObject("p");
    auto* a = w.createObject("a", &p->transform());
    auto* b = w.createObject("b", &p->transform());
    auto* c = w.createObject("c", &p->transform());
    // The order goes from a, b, c to c, a, b, which puts a at index 1; moving b to 0 then gives b,
    // c, a.
    c->transform().setAsFirstSibling();
    EXPECT_EQ(p->transform().getChild(0), &c->transform());
    EXPECT_EQ(a->transform().getSiblingIndex(), 1);
    b->transform().setSiblingIndex(0);
    EXPECT_EQ(p->transform().getChild(0), &b->transform());
    // Reparenting keeps the world position by default.
    p->transform().setPosition({10, 0, 0});
    auto* q = w.createObject("q");
    q->transform().setPosition({0, 5, 0});
    // Under p at x = 10 this puts a at world (11, 0, 0). Moved under q at (0, 5, 0), its local
    // position has to become (11, -5, 0) to stay there.
    a->transform().setLocalPosition({1, 0, 0});
    a->transform().setParent(&q->transform());
    EXPECT_FLOAT_EQ(a->transform().position().x, 11.0f);
    EXPECT_FLOAT_EQ(a->transform().localPosition().y, -5.0f);
    // By now a is a child of q, so q under a would close a loop; setParent reports the refusal by
    // returning false.
    EXPECT_FALSE(q->transform().setParent(&a->transform()));  // a cycle is refused
}

}  // namespace
