/*
 * Checks what a Runtime owns and drives: per-process objects, ordered systems, application
 * notifications and the clock. Constructing a Runtime makes it the current one and destroying it
 * brings back the previous one, so nested scopes are enough to test isolation. The other tests
 * attach systems or components that write to a local log, drive the runtime, then compare the
 * lines.
 */
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "support/recorder.h"

namespace {

struct Counter {
    int value = 0;
};

TEST(Runtime, ProcessObjectsAreFreshPerRuntimeAndCurrentIsRestored) {
    fp::Runtime outer;
    outer.process<Counter>().value = 5;
    {
        fp::Runtime inner;
        EXPECT_EQ(&fp::Runtime::current(), &inner);
        EXPECT_EQ(inner.process<Counter>().value, 0);
        auto* o = inner.world().createObject("inner");
        // The handle is resolved through the current runtime, which is inner until this block
        // ends.
        fp::Ref<fp::GameObject> ref(o);
        EXPECT_TRUE(ref);
    }
    EXPECT_EQ(&fp::Runtime::current(), &outer);
    EXPECT_EQ(outer.process<Counter>().value, 5);
    // Handles resolve against the current runtime's world again.
    auto* o = outer.world().createObject("outer");
    EXPECT_TRUE(fp::Ref<fp::GameObject>(o));
}

struct OrderedSystem : fp::RuntimeSystem {
    // Must be set before the first frame, since animate uses it without a null check.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void animate(double, double) override { log->push_back(name); }
};
struct Early : OrderedSystem {
    static constexpr int kSystemOrder = 10;
};
struct Late : OrderedSystem {
    static constexpr int kSystemOrder = 20;
};

TEST(Runtime, SystemsRunInTheirDeclaredOrderWhateverTheCreationOrder) {
    std::vector<std::string> log;
    fp::Runtime rt;
    // Late is created first on purpose, so creation order alone would give the wrong log.
    auto& late = rt.system<Late>();
    late.log = &log;
    late.name = "late";
    auto& early = rt.system<Early>();
    early.log = &log;
    early.name = "early";
    EXPECT_EQ(&rt.system<Early>(), &early);
    rt.runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late"}));
}

struct AppListener : fp::Component {
    static constexpr std::string_view kTypeName = "AppListener";
    std::vector<std::string>* log = nullptr;
    void onApplicationFocus(bool f) override { log->push_back(f ? "focus" : "blur"); }
    void onApplicationPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
    void onApplicationQuit() override { log->push_back("quit"); }
};

TEST(Runtime, ApplicationNotificationsReachLiveComponentsOnly) {
    std::vector<std::string> live, dormant;
    fp::Runtime rt;
    rt.world().createObject("a")->addComponent<AppListener>()->log = &live;
    auto* off = rt.world().createObject("b");
    off->addComponent<AppListener>()->log = &dormant;
    off->setActive(false);
    int lowMemory = 0;
    auto id = rt.subscribeLowMemory([&] { ++lowMemory; });
    rt.sendApplicationFocus(false);
    rt.sendApplicationPause(true);
    rt.sendApplicationQuit();
    rt.sendLowMemory();
    rt.unsubscribeLowMemory(id);
    // Sent after unsubscribing, so the count must stay at 1.
    rt.sendLowMemory();
    EXPECT_EQ(live, (std::vector<std::string>{"blur", "pause", "quit"}));
    EXPECT_TRUE(dormant.empty());
    EXPECT_EQ(lowMemory, 1);
}

TEST(Runtime, TimeScaleZeroStopsFixedStepsButNotUnscaledTime) {
    fptest::CallLog log;
    fp::Runtime rt;
    fptest::addRecorder(*rt.world().createObject("a"), log, "a");
    rt.runFrame();
    rt.clock().setTimeScale(0);
    log.clear();
    rt.runFrames(10);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "a.fixed"), 0);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "a.update"), 10);
    // One frame before the stop and ten during it, at 1/60 s each, make 11/60 s.
    EXPECT_NEAR(rt.clock().unscaledTime(), 11.0 / 60.0, 1e-9);
    rt.clock().setTimeScale(1);
    log.clear();
    rt.runFor(1.0);
    // Fifty steps in one second means 0.02 s per step. Had the ten stopped frames left a backlog,
    // their 1/6 s would add about eight more.
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "a.fixed"), 50);
}

}  // namespace

