/*
 * Checks how long a component's coroutines and named delayed calls live when it is disabled or its
 * object is deactivated or destroyed. The tests build a fresh Fixture, advance its runtime by hand
 * and compare the two counters of Ticker: ticks for coroutine steps, pings for calls by name.
 */
#include <gtest/gtest.h>

#include "platform/core/runtime.h"

namespace {

struct Ticker : fp::Component {
    static constexpr std::string_view kTypeName = "Ticker";
    int ticks = 0, pings = 0;
    static void describeInvokables(fp::InvokeTable<Ticker>& t) { t.add<&Ticker::ping>("ping"); }
    void ping() { ++pings; }
    fp::Co tick() {
        for (;;) {
            ++ticks;
            co_await fp::waitSeconds(0.1);
        }
    }
};

// Members are initialised in declaration order, so the runtime must stay before the object, and
// the object before the component.
struct Fixture {
    fp::Runtime rt;
    fp::GameObject* object = rt.world().createObject("ticker");
    Ticker* ticker = object->addComponent<Ticker>();
};

TEST(ComponentSequences, RunUntilTheObjectIsDeactivatedButNotWhenOnlyDisabled) {
    Fixture f;
    f.ticker->startCoroutine(f.ticker->tick());
    EXPECT_EQ(f.ticker->ticks, 1);  // the code before the first wait runs inside the start
    f.rt.runFor(0.25);
    // The waits end near 0.1 and 0.2 seconds, adding two to the first tick.
    EXPECT_EQ(f.ticker->ticks, 3);
    f.ticker->setEnabled(false);
    f.rt.runFor(0.1);
    EXPECT_EQ(f.ticker->ticks, 4);
    f.object->setActive(false);
    f.object->setActive(true);
    f.rt.runFor(0.5);
    EXPECT_EQ(f.ticker->ticks, 4);  // ended for good, not resumed on reactivation
}

TEST(ComponentSequences, StartingOnAnInactiveObjectIsRefused) {
    Fixture f;
    f.object->setActive(false);
    EXPECT_TRUE(f.ticker->startCoroutine(f.ticker->tick()).isNull());
    EXPECT_EQ(f.ticker->ticks, 0);
}

TEST(ComponentDelayedCalls, SurviveDeactivationAndEndWithDestruction) {
    Fixture f;
    f.ticker->invokeRepeating("ping", 0.1, 0.1);
    EXPECT_TRUE(f.ticker->isInvoking("ping"));
    f.object->setActive(false);
    f.rt.runFor(0.35);
    // Deactivation does not stop these calls: they fall due at 0.1, 0.2 and 0.3 seconds.
    EXPECT_EQ(f.ticker->pings, 3);
    f.ticker->cancelInvoke("ping");
    EXPECT_FALSE(f.ticker->isInvoking());
    f.ticker->invoke("ping", 0.1);
    f.rt.world().destroy(f.object);
    f.rt.runFrame();
    f.rt.runFor(0.2);
    // The call was still pending when its object was destroyed, so destruction must have removed
    // it from the scheduler.
    EXPECT_EQ(f.rt.scheduler().pendingCallCount(), 0u);
}

TEST(ComponentDelayedCalls, UnknownOperationIsALoggedError) {
    Fixture f;
    std::string logged;
    f.rt.log().setSink([&](fp::LogLevel, std::string_view m) { logged = m; });
    f.ticker->invoke("pong", 0.1);
    EXPECT_NE(logged.find("Ticker has no invokable operation 'pong'"), std::string::npos);
    EXPECT_FALSE(f.ticker->isInvoking());
}

}  // namespace
