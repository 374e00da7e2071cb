// Timed sequences as coroutines: lazy start, nesting, frame lifetime and failures.
#include "platform/core/coroutine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/runtime.h"
#include "scheduler_fixture.h"

namespace fp::testing {
namespace {

// Leaves a line when its frame is destroyed: shows which frames a stop tore down, and in what order.
struct Guard {
    Trace* trace;
    std::string name;
    ~Guard() { trace->add("~" + name); }
};

Co say(Trace& t, std::string line) {
    t.add(std::move(line));
    co_return;
}

Co waitThen(Trace& t, std::string name, double seconds) {
    t.add(name + "-begin");
    co_await waitSeconds(seconds);
    t.add(name + "-end");
}

Co parentOfWaiting(Trace& t, double childWait) {
    t.add("parent-begin");
    co_await waitThen(t, "child", childWait);
    t.add("parent-after");
    co_await nextFrame();
    t.add("parent-end");
}

Co parentOfQuick(Trace& t) {
    co_await say(t, "a");
    co_await say(t, "b");
    Co none;
    co_await std::move(none);
    t.add("parent");
}

Co guardedLeaf(Trace& t) {
    Guard g{&t, "leaf"};
    co_await nextFrame();
    t.add("leaf-resumed");
    co_await waitSeconds(100);
}
Co guardedMiddle(Trace& t) {
    Guard g{&t, "middle"};
    co_await guardedLeaf(t);
    t.add("middle-after");
}
Co guardedTop(Trace& t) {
    Guard g{&t, "top"};
    co_await guardedMiddle(t);
}

Co count(int& n) {
    ++n;
    co_return;
}
Co manyQuickChildren(int& n, int children) {
    for (int i = 0; i < children; ++i) co_await count(n);
}

Co throwsAfterAFrame(Trace& t, bool beforeFirstWait) {
    t.add("thrower");
    if (!beforeFirstWait) co_await nextFrame();
    throw std::runtime_error("boom");
}
Co parentOfThrower(Trace& t, bool beforeFirstWait) {
    Guard g{&t, "parent"};
    co_await throwsAfterAFrame(t, beforeFirstWait);
    t.add("parent-continued");
}

class CoroutineTest : public SchedulerFixture {
protected:
    std::size_t framesBefore = detail::liveFrameCount();
    Co held;
};

TEST_F(CoroutineTest, NeverStartedIsDestroyedWithoutRunning) {
    // Held in the fixture: clang puts a frame whose whole life one function sees on that function's stack, and
    // then there would be nothing to count.
    held = say(trace, "ran");
    EXPECT_EQ(detail::liveFrameCount(), framesBefore + 1);
    held = Co{};
    EXPECT_EQ(trace.take(), "");
    EXPECT_EQ(detail::liveFrameCount(), framesBefore);
}

TEST_F(CoroutineTest, MovedCoKeepsOneFrame) {
    Co first = say(trace, "ran");
    Co second = std::move(first);
    EXPECT_TRUE(first.isNull());
    first = std::move(second);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(detail::liveFrameCount(), framesBefore + 1);
    sched.start({}, std::move(first));
    EXPECT_EQ(trace.take(), "ran");
    EXPECT_EQ(detail::liveFrameCount(), framesBefore);
}

TEST_F(CoroutineTest, ChildRunsAtOnceAndParentGoesOnInTheSamePass) {
    const SequenceId id = sched.start({}, parentOfWaiting(trace, 0.1));
    EXPECT_EQ(trace.take(), "parent-begin child-begin");
    frames(5);
    EXPECT_EQ(trace.take(), "");
    frame();  // 6 frames of 1/60 s: 0.1 s
    EXPECT_EQ(trace.take(), "child-end parent-after");
    frame();
    EXPECT_EQ(trace.take(), "parent-end");
    EXPECT_FALSE(sched.isRunning(id));
    EXPECT_EQ(detail::liveFrameCount(), framesBefore);
}

TEST_F(CoroutineTest, ChildrenThatNeverWaitReturnInsideStart) {
    EXPECT_TRUE(sched.start({}, parentOfQuick(trace)).isNull());
    EXPECT_EQ(trace.take(), "a b parent");
    EXPECT_EQ(sched.liveCount(), 0u);
}

// Unoptimised builds do not turn symmetric transfer into a tail call; a child that ends at once must return.
TEST_F(CoroutineTest, LoopOfQuickChildrenUsesNoStack) {
    int n = 0;
    sched.start({}, manyQuickChildren(n, 300000));
    EXPECT_EQ(n, 300000);
    EXPECT_EQ(detail::liveFrameCount(), framesBefore);
}

TEST_F(CoroutineTest, StopDestroysNestedFramesInnermostFirst) {
    const SequenceId id = sched.start({}, guardedTop(trace));
    // Three frames, or one when the compiler placed the awaited children's frames inside their parents' (clang
    // does); either way the stop must give back every one.
    EXPECT_GE(detail::liveFrameCount(), framesBefore + 1);
    EXPECT_LE(detail::liveFrameCount(), framesBefore + 3);
    frame();
    EXPECT_EQ(trace.take(), "leaf-resumed");
    sched.stop(id);
    EXPECT_EQ(trace.take(), "~leaf ~middle ~top");
    EXPECT_EQ(detail::liveFrameCount(), framesBefore);
    frames(3);
    EXPECT_EQ(trace.take(), "");
}

TEST_F(CoroutineTest, SchedulerDestroysFramesStillAlive) {
    {
        Scheduler local(clock);
        local.start({}, guardedTop(trace));
        local.start({}, guardedLeaf(trace));
    }
    EXPECT_EQ(trace.take(), "~leaf ~middle ~top ~leaf");
    EXPECT_EQ(detail::liveFrameCount(), framesBefore);
}

// An exception in a nested frame stops the whole sequence with one logged line; the parent does not go on.
TEST_F(CoroutineTest, ExceptionIsLoggedAndStopsTheSequence) {
    for (const bool beforeFirstWait : {true, false}) {
        SCOPED_TRACE(beforeFirstWait ? "thrown inside start" : "thrown on resume");
        Runtime runtime;
        std::vector<std::string> logged;
        runtime.log().setSink([&](LogLevel, std::string_view m) { logged.emplace_back(m); });

        const SequenceId id = sched.start({}, parentOfThrower(trace, beforeFirstWait));
        if (!beforeFirstWait) {
            EXPECT_TRUE(sched.isRunning(id));
            frame();
        }
        EXPECT_EQ(trace.take(), "thrower ~parent");
        EXPECT_FALSE(sched.isRunning(id));
        EXPECT_EQ(sched.liveCount(), 0u);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("boom"), std::string::npos) << logged[0];
        EXPECT_EQ(detail::liveFrameCount(), framesBefore);
    }
}

}  // namespace
}  // namespace fp::testing
