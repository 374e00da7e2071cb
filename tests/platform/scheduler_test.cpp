// The scheduler: when sequences resume, how they stop, and delayed calls by name.
#include "platform/core/scheduler.h"

#include <gtest/gtest.h>

#include <functional>

#include "scheduler_fixture.h"

namespace fp::testing {
namespace {

// ---- Sequences used by the tests ----

// Leaves `name` each frame, forever.
Co everyFrame(Trace& t, std::string name) {
    // The loop has no exit, so a test ends the sequence through stop, stopAll or the death of its
    // owner. The first name is left before the first wait, so already inside start; many tests
    // call trace.take() right after starting to clear it away.
    for (;;) {
        t.add(name);
        co_await nextFrame();
    }
}

// Does its work on both sides of one wait, so the trace tells how far it got: "before" appears
// inside start, "after" only in a pass that finds the wait over.
Co beforeAndAfterWait(Trace& t, double seconds) {
    t.add("before");
    co_await waitSeconds(seconds);
    t.add("after");
}

// Starts a second sequence in the middle of a pass. The lines around s.start show that the new
// sequence runs up to its own wait before start returns to the starter.
Co startsAnother(Scheduler& s, Trace& t, Handle owner) {
    co_await nextFrame();
    t.add("A");
    s.start(owner, beforeAndAfterWait(t, 0));
    t.add("A-after-start");
}

// The id comes by pointer because start returns it only after this coroutine has been made and has
// run to its first wait. That wait gives the caller time to store the id; read any earlier, *self
// would still be null.
Co stopsItself(Scheduler& s, Trace& t, const SequenceId* self) {
    co_await nextFrame();
    t.add("a");
    s.stop(*self);
    t.add("b");  // a stop from inside takes effect at the next wait
    co_await nextFrame();
    t.add("never");
}

// The name is taken by value so that the coroutine keeps its own copy. A reference would point to
// the temporary string of the call, which is gone when the sequence resumes.
Co stopsOwner(Scheduler& s, Trace& t, Handle owner, std::string name) {
    co_await nextFrame();
    t.add(name);
    s.stopAll(owner);
    co_await nextFrame();
    t.add(name + "-never");
}

// Started from inside `startsStopper`: stops its starter while the starter is still executing.
Co stopsStarter(Scheduler& s, Trace& t, const SequenceId* starter) {
    t.add("child-stops-starter");
    // The starter is still on the call stack here, inside its s.start call, so its coroutine must
    // stay alive until control has gone back to it and it reaches its next wait.
    s.stop(*starter);
    co_await nextFrame();
    t.add("child-next");
}
Co startsStopper(Scheduler& s, Trace& t, const SequenceId* self) {
    co_await nextFrame();
    // The child gets no owner, and the stop it makes names only the starter's id, so the child
    // itself lives on to leave its second line one frame later.
    s.start({}, stopsStarter(s, t, self));
    t.add("starter-goes-on");
    co_await nextFrame();
    t.add("starter-never");
}

// Makes its stop before the first wait, while start is still running and no id has been handed
// out. The owner is therefore the only way to reach it.
Co stopsOwnerBeforeWaiting(Scheduler& s, Trace& t, Handle owner) {
    t.add("start-code");
    s.stopAll(owner);
    co_await nextFrame();
    t.add("never");
}

enum class Wait { Scaled, Unscaled, Frame };

// Waits once in the chosen way and then leaves "done". The seconds count only for the two timed
// waits; Wait::Frame ignores them.
Co waitOnce(Trace& t, Wait kind, double seconds) {
    switch (kind) {
        case Wait::Scaled: co_await waitSeconds(seconds); break;
        case Wait::Unscaled: co_await waitSecondsUnscaled(seconds); break;
        case Wait::Frame: co_await nextFrame(); break;
    }
    t.add("done");
}

class SequenceTest : public SchedulerFixture {
protected:
    // Frames run until the trace shows "done" (at most `limit`); 0 when it never did.
    int framesUntilDone(int limit = 1000) {
        // Counting starts at 1, so 1 means the first frame after the start. take() empties the
        // trace every frame, so "done" has to be the only line of its frame to be recognised.
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (trace.take() == "done") return i;
        }
        return 0;
    }
};

// ---- Starting and order ----

TEST_F(SequenceTest, StartRunsUpToTheFirstWaitInsideTheCall) {
    const SequenceId id = sched.start({}, beforeAndAfterWait(trace, 1));
    EXPECT_EQ(trace.take(), "before");
    EXPECT_FALSE(id.isNull());
    EXPECT_TRUE(sched.isRunning(id));
    EXPECT_EQ(sched.liveCount(), 1u);
}

TEST_F(SequenceTest, SequenceEndingWithoutWaitGivesNullId) {
    const SequenceId id = sched.start({}, waitOnce(trace, Wait::Frame, 0));
    ASSERT_FALSE(id.isNull());
    // This frame ends the only wait and the body runs out, so the id goes stale without any stop.
    frame();
    EXPECT_FALSE(sched.isRunning(id));
    // A default-made Co gives a null id and adds nothing to the live count.
    EXPECT_TRUE(sched.start({}, Co{}).isNull());
    EXPECT_EQ(sched.liveCount(), 0u);
}

TEST_F(SequenceTest, ResumesInStartOrderAcrossStopsAndStarts) {
    sched.start({}, everyFrame(trace, "A"));
    const SequenceId b = sched.start({}, everyFrame(trace, "B"));
    sched.start({}, everyFrame(trace, "C"));
    EXPECT_EQ(trace.take(), "A B C");
    frame();
    EXPECT_EQ(trace.take(), "A B C");
    sched.stop(b);
    // B's slot is free at this point and freed slots are reused, so a pass that went by slot would
    // run D between A and C. Start order has to be kept apart from the slots.
    sched.start({}, everyFrame(trace, "D"));
    frame();
    EXPECT_EQ(trace.take(), "D A C D");  // D ran inside start; the pass keeps start order
    frame();
    EXPECT_EQ(trace.take(), "A C D");
}

TEST_F(SequenceTest, StartedDuringPassRunsAtStartAndWaitsForTheNextPass) {
    const FakeOwner& owner = owners.create();
    sched.start(owner.id, startsAnother(sched, trace, owner.id));
    frame();
    // The new sequence waits 0 seconds, so it is due at once, yet not resumed again in this pass.
    EXPECT_EQ(trace.take(), "A before A-after-start");
    frame();
    EXPECT_EQ(trace.take(), "after");
}

TEST_F(SequenceTest, NextFrameNeverResumesInTheSamePass) {
    // The steps of frame() are taken one by one here, so that the start falls between the clock's
    // move and the pass.
    clock.beginFrame(kFrame);
    sched.start({}, waitOnce(trace, Wait::Frame, 0));  // started during the frame, before its pass
    // Two passes on the same clock frame: the wait is over only when the clock has moved on, not
    // when another pass comes round.
    sched.resumeSequences();
    sched.resumeSequences();
    EXPECT_EQ(trace.take(), "");
    frame();
    EXPECT_EQ(trace.take(), "done");
}

// ---- Waits ----

TEST_F(SequenceTest, WaitsResumeAtTheFirstPassThatReachedThem) {
    struct Case {
        const char* name;
        Wait kind;
        double seconds;
        double timeScale;
        int expectedFrames;  // at 60 frames a second; 0: never within 1000 frames
    };
    // The counts follow from 60 frames a second: 0.5 s is 30 frames at scale 1, and 60 at scale
    // 0.5, where each frame adds only 1/120 s. They are exact, so rounding in the summed frame
    // times must not push a wait into the next frame. The 0 for scale 0 is what framesUntilDone
    // returns after 1000 frames without "done".
    const std::vector<Case> cases = {
        {"half a second", Wait::Scaled, 0.5, 1, 30},
        {"half a second at half speed", Wait::Scaled, 0.5, 0.5, 60},
        {"a frame's worth is due on the next frame", Wait::Scaled, kFrame, 1, 1},
        {"zero is due at the first pass", Wait::Scaled, 0, 1, 1},
        {"negative counts as zero", Wait::Scaled, -3, 1, 1},
        {"scale 0 holds scaled waits", Wait::Scaled, 0.5, 0, 0},
        {"unscaled ignores the scale", Wait::Unscaled, 0.5, 0.5, 30},
        {"unscaled runs at scale 0", Wait::Unscaled, 0.5, 0, 30},
        {"next frame at scale 0", Wait::Frame, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.setTimeScale(c.timeScale);
        sched.start({}, waitOnce(trace, c.kind, c.seconds));
        EXPECT_EQ(framesUntilDone(), c.expectedFrames);
        // The scale 0 case leaves its sequence waiting, and this call with the null owner is aimed
        // at it. Left alive, it could say "done" during a later case.
        sched.stopAll({});
        trace.take();
    }
}

TEST_F(SequenceTest, ScaledWaitFollowsTimeScaleChanges) {
    sched.start({}, waitOnce(trace, Wait::Scaled, 1.0));
    frames(30);  // 0.5 s at scale 1
    clock.setTimeScale(0);
    // Scaled time stands still here, so the wait must still have 0.5 s to go after these 100
    // frames. A wait that counted frames or unscaled time would be over.
    frames(100);
    EXPECT_EQ(trace.take(), "");
    clock.setTimeScale(0.5);
    frames(59);  // the remaining 0.5 s take 60 frames at half speed
    EXPECT_EQ(trace.take(), "");
    frame();
    EXPECT_EQ(trace.take(), "done");
}

// ---- Stopping ----

TEST_F(SequenceTest, StopEndsOneSequenceAndStaleIdsStopNothing) {
    const SequenceId a = sched.start({}, everyFrame(trace, "A"));
    sched.start({}, everyFrame(trace, "B"));
    trace.take();
    sched.stop(a);
    // Stopping twice and stopping the null id must both do nothing. The live count of 1 below
    // shows that B was not hit by mistake.
    sched.stop(a);
    sched.stop(SequenceId{});
    EXPECT_FALSE(sched.isRunning(a));
    EXPECT_EQ(sched.liveCount(), 1u);
    frame();
    EXPECT_EQ(trace.take(), "B");

    // The freed slot is reused: the old id must not reach the new sequence.
    const SequenceId c = sched.start({}, everyFrame(trace, "C"));
    trace.take();
    // Both ids name the same slot, so the index alone cannot tell them apart. Some other part of
    // the id must differ, or the stop below would end C.
    EXPECT_EQ(c.index, a.index);
    sched.stop(a);
    EXPECT_TRUE(sched.isRunning(c));
    frame();
    EXPECT_EQ(trace.take(), "B C");
}

TEST_F(SequenceTest, StopAllEndsOnlyThatOwnersSequences) {
    const FakeOwner& first = owners.create();
    const FakeOwner& second = owners.create();
    sched.start(first.id, everyFrame(trace, "1a"));
    sched.start(second.id, everyFrame(trace, "2"));
    // The first owner's sequences lie on both sides of the second owner's, so stopAll has to look
    // past its first match and past a sequence that it must leave alone.
    sched.start(first.id, everyFrame(trace, "1b"));
    trace.take();
    sched.stopAll(first.id);
    EXPECT_EQ(sched.liveCount(), 1u);
    frame();
    EXPECT_EQ(trace.take(), "2");
}

TEST_F(SequenceTest, StopFromInsideTakesEffectAtTheNextWait) {
    SequenceId self;
    self = sched.start({}, stopsItself(sched, trace, &self));
    frame();
    EXPECT_EQ(trace.take(), "a b");
    // The sequence is gone within the same frame: reaching the wait after "b" removes it, with no
    // further pass needed.
    EXPECT_FALSE(sched.isRunning(self));
    EXPECT_EQ(sched.liveCount(), 0u);
    frames(2);
    EXPECT_EQ(trace.take(), "");
}

// The middle sequence stops its owner's three sequences: one already resumed in this pass, itself, and one
// still to come. None runs again.
TEST_F(SequenceTest, StopAllOfOwnFromInsideThePass) {
    const FakeOwner& owner = owners.create();
    const FakeOwner& other = owners.create();
    sched.start(owner.id, everyFrame(trace, "early"));
    sched.start(owner.id, stopsOwner(sched, trace, owner.id, "stopper"));
    sched.start(owner.id, everyFrame(trace, "late"));
    // This one comes last in the pass, so its line shows that the pass goes on correctly after
    // three sequences before it were stopped in mid-pass.
    sched.start(other.id, everyFrame(trace, "other"));
    trace.take();
    frame();
    EXPECT_EQ(trace.take(), "early stopper other");
    EXPECT_EQ(sched.liveCount(), 1u);
    frames(2);
    EXPECT_EQ(trace.take(), "other other");
}

TEST_F(SequenceTest, SequenceStartedFromInsideMayStopItsStarter) {
    SequenceId starter;
    starter = sched.start({}, startsStopper(sched, trace, &starter));
    frame();
    // The child's line comes first because start runs it to its wait before returning. The starter
    // then goes on to its own next wait although it has been stopped, and ends there.
    EXPECT_EQ(trace.take(), "child-stops-starter starter-goes-on");
    EXPECT_FALSE(sched.isRunning(starter));
    frame();
    EXPECT_EQ(trace.take(), "child-next");
    EXPECT_EQ(sched.liveCount(), 0u);
}

TEST_F(SequenceTest, StopDuringStartGivesNullId) {
    const FakeOwner& owner = owners.create();
    // Counted before the coroutine is made. Equal counts at the end mean that the coroutine was
    // destroyed, and not merely left out of the live count.
    const std::size_t framesBefore = detail::liveFrameCount();
    EXPECT_TRUE(sched.start(owner.id, stopsOwnerBeforeWaiting(sched, trace, owner.id)).isNull());
    EXPECT_EQ(trace.take(), "start-code");
    EXPECT_EQ(sched.liveCount(), 0u);
    EXPECT_EQ(detail::liveFrameCount(), framesBefore);
}

// ---- Owners ----

TEST_F(SequenceTest, DeadOwnersSequencesAreDroppedUnresumed) {
    FakeOwner& doomed = owners.create();
    const FakeOwner& survivor = owners.create();
    const SequenceId id = sched.start(doomed.id, everyFrame(trace, "doomed"));
    sched.start(survivor.id, everyFrame(trace, "survivor"));
    sched.start({}, everyFrame(trace, "unowned"));
    trace.take();
    // Counted while all three sequences are alive. The pass after the owner's death must destroy
    // exactly one coroutine, the one that would otherwise loop forever.
    const std::size_t framesBefore = detail::liveFrameCount();
    owners.destroy(doomed);
    frame();
    EXPECT_EQ(trace.take(), "survivor unowned");
    EXPECT_FALSE(sched.isRunning(id));
    EXPECT_EQ(sched.liveCount(), 2u);
    EXPECT_EQ(detail::liveFrameCount(), framesBefore - 1);
}

TEST_F(SequenceTest, StartOnDeadOwnerRunsNothing) {
    FakeOwner& doomed = owners.create();
    owners.destroy(doomed);
    // The Co is made before start is entered, yet the trace stays empty: a coroutine's body does
    // not begin until start runs it, so refusing a dead owner leaves no side effects. The test
    // reads doomed.id after destroy and so relies on the object still being readable.
    EXPECT_TRUE(sched.start(doomed.id, everyFrame(trace, "x")).isNull());
    EXPECT_EQ(trace.take(), "");
    EXPECT_EQ(sched.liveCount(), 0u);
}

// ---- Delayed calls ----

// An owner with operations that leave lines and may run a test's action.
struct Caller : FakeOwner {
    // Set by caller() after creation. Both operations use it unchecked, so a Caller made in
    // another way needs it set before any call fires.
    Trace* trace = nullptr;
    std::string name;
    std::function<void()> onFirst, onSecond;

    void first() {
        trace->add(name + ".first");
        // The line is left before the action runs, so it comes ahead of anything the action
        // causes. The check is needed because calling an empty std::function throws.
        if (onFirst) onFirst();
    }
    void second() {
        trace->add(name + ".second");
        if (onSecond) onSecond();
    }
};

// The member is a template argument and no object is bound, so one function serves all callers;
// the id passed to invoke says whose member runs. The name given beside it is a separate argument,
// and it is what cancelInvoke and isInvoking look for.
const InvokeFn kFirst = memberCall<&Caller::first>();
const InvokeFn kSecond = memberCall<&Caller::second>();

class DelayedCallTest : public SchedulerFixture {
protected:
    // Tests hold this reference while they create more callers, so the table must not move its
    // owners as it grows.
    Caller& caller(std::string name) {
        Caller& c = owners.create<Caller>();
        c.trace = &trace;
        c.name = std::move(name);
        return c;
    }
};

TEST_F(DelayedCallTest, FiresOnceInDueOrderWithTiesInSchedulingOrder) {
    Caller& a = caller("a");
    Caller& b = caller("b");
    sched.invoke(a.id, "first", kFirst, 0.3);
    sched.invoke(b.id, "first", kFirst, 0.1);
    sched.invoke(a.id, "second", kSecond, 0.1);
    sched.invoke(b.id, "second", kSecond, 0.2);
    // One frame passes all four due times, so the firing order must come from the times 0.1, 0.1,
    // 0.2 and 0.3. At the tie b.first goes first because it was scheduled before a.second.
    frame(0.5);
    EXPECT_EQ(trace.take(), "b.first a.second b.second a.first");
    frame(0.5);
    EXPECT_EQ(trace.take(), "");
    EXPECT_EQ(sched.pendingCallCount(), 0u);
}

TEST_F(DelayedCallTest, FiresAtTheFirstFrameThatReachesTheDelay) {
    Caller& a = caller("a");
    sched.invoke(a.id, "first", kFirst, 0.5);
    // 29 frames make about 0.483 s, just short of the delay; the 30th reaches 0.5.
    frames(29);
    EXPECT_EQ(trace.take(), "");
    frame();
    EXPECT_EQ(trace.take(), "a.first");
}

TEST_F(DelayedCallTest, ZeroDelayFiresThisPassUnlessScheduledDuringIt) {
    Caller& a = caller("a");
    // The new call is due at once but is held for the next pass. Otherwise a call that kept
    // scheduling itself with delay 0 would keep one pass going forever.
    a.onFirst = [&] { sched.invoke(a.id, "second", kSecond, 0); };
    clock.beginFrame(kFrame);
    sched.invoke(a.id, "first", kFirst, 0);  // during update, before the pass
    sched.runDelayedCalls();
    EXPECT_EQ(trace.take(), "a.first");
    EXPECT_TRUE(sched.isInvoking(a.id, "second"));
    frame();
    EXPECT_EQ(trace.take(), "a.second");
}

TEST_F(DelayedCallTest, CancelByNameTouchesOnlyThatOwnerAndName) {
    Caller& a = caller("a");
    Caller& b = caller("b");
    sched.invoke(a.id, "first", kFirst, 0.1);
    sched.invoke(a.id, "first", kFirst, 0.2);  // a second pending call of the same name
    sched.invoke(a.id, "second", kSecond, 0.1);
    sched.invoke(b.id, "first", kFirst, 0.1);
    // One cancel takes out both pending calls of the name, the one due at 0.1 and the one due at
    // 0.2.
    sched.cancelInvoke(a.id, "first");
    sched.cancelInvoke(a.id, "never-scheduled");
    EXPECT_FALSE(sched.isInvoking(a.id, "first"));
    EXPECT_TRUE(sched.isInvoking(a.id, "second"));
    EXPECT_TRUE(sched.isInvoking(b.id, "first"));
    frame(0.5);
    EXPECT_EQ(trace.take(), "a.second b.first");
}

TEST_F(DelayedCallTest, CancelAllOfAnOwner) {
    Caller& a = caller("a");
    Caller& b = caller("b");
    sched.invoke(a.id, "first", kFirst, 0.1);
    sched.invokeRepeating(a.id, "second", kSecond, 0, 0.1);
    sched.invoke(b.id, "first", kFirst, 0.1);
    EXPECT_TRUE(sched.isInvoking(a.id));
    // Without a name the cancel covers all names of the owner, one-shot and repeating calls alike.
    sched.cancelInvoke(a.id);
    EXPECT_FALSE(sched.isInvoking(a.id));
    EXPECT_TRUE(sched.isInvoking(b.id));
    frame(0.5);
    EXPECT_EQ(trace.take(), "b.first");
}

TEST_F(DelayedCallTest, CallCancelledByAnEarlierCallInTheSamePassDoesNotFire) {
    Caller& a = caller("a");
    Caller& b = caller("b");
    a.onFirst = [&] { sched.cancelInvoke(b.id, "first"); };
    sched.invoke(a.id, "first", kFirst, 0.1);
    sched.invoke(b.id, "first", kFirst, 0.2);
    sched.invoke(b.id, "second", kSecond, 0.3);
    // All three calls are due in this frame, so b.first is cancelled when it is already due. The
    // pass cannot simply fire a list gathered at its start; b.second shows that the owner's other
    // call still fires.
    frame(0.5);
    EXPECT_EQ(trace.take(), "a.first b.second");
}

// A frame that spans several periods fires once per period, interleaved in due order with other calls.
TEST_F(DelayedCallTest, RepeatingCatchesUpInDueOrder) {
    Caller& a = caller("a");
    Caller& b = caller("b");
    sched.invokeRepeating(a.id, "first", kFirst, 0, 0.1);
    sched.invoke(b.id, "first", kFirst, 0.15);
    frame(0.35);  // due at 0, 0.1, 0.15 (b), 0.2, 0.3
    EXPECT_EQ(trace.take(), "a.first a.first b.first a.first a.first");
    // The clock stands at 0.45 now, which passes only the firing due at 0.4. The one due at 0.5
    // stays pending.
    frame(0.1);
    EXPECT_EQ(trace.take(), "a.first");
    EXPECT_TRUE(sched.isInvoking(a.id, "first"));
}

TEST_F(DelayedCallTest, RepeatingFiringsPerPassAreBounded) {
    struct Case {
        const char* name;
        double period;
        double firstFrame;
        int firstPass;
        double secondFrame;
        int secondPass;
    };
    // A period of 0 or less would never carry the due time past the clock, hence one firing per
    // pass. The tiny period owes about 10000 firings after 10 s, far beyond the bound. Its second
    // frame owes 0.0105 / 0.001 = 10.5, so 10, and the half period to spare keeps rounding from
    // changing the count.
    const std::vector<Case> cases = {
        {"zero period fires once per pass", 0, 1, 1, kFrame, 1},
        {"negative period fires once per pass", -1, 1, 1, kFrame, 1},
        // The backlog beyond the bound is dropped: the next pass fires for its own time only.
        {"tiny period is capped", 0.001, 10, Scheduler::kMaxCatchUp, 0.0105, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caller& a = caller("a");
        sched.invokeRepeating(a.id, "first", kFirst, 0, c.period);
        frame(c.firstFrame);
        EXPECT_EQ(trace.lines.size(), static_cast<std::size_t>(c.firstPass));
        trace.take();
        frame(c.secondFrame);
        EXPECT_EQ(trace.lines.size(), static_cast<std::size_t>(c.secondPass));
        trace.take();
        // The scheduler is shared by the cases, so a repeating call left over would add its lines
        // to the next count.
        sched.cancelInvoke(a.id);
    }
}

TEST_F(DelayedCallTest, TimeScaleZeroHoldsCalls) {
    Caller& a = caller("a");
    Caller& b = caller("b");
    sched.invoke(a.id, "first", kFirst, 0.1);
    sched.invokeRepeating(b.id, "first", kFirst, 0, 0);
    frame();
    EXPECT_EQ(trace.take(), "b.first");
    clock.setTimeScale(0);
    // Even the call with period 0, which otherwise fires in each pass, must stay silent while
    // scaled time stands still.
    frames(100);
    EXPECT_EQ(trace.take(), "");
    clock.setTimeScale(1);
    // a.first needs 0.1 s, which is 6 frames. One came before the hold and the 100 held frames add
    // nothing, so it falls within these six.
    frames(6);
    EXPECT_EQ(trace.take(), "b.first b.first b.first b.first b.first a.first b.first");
}

TEST_F(DelayedCallTest, RepeatingCallCancelsItselfFromInside) {
    Caller& a = caller("a");
    int fired = 0;
    bool invokingInside = false;
    a.onFirst = [&] {
        invokingInside = sched.isInvoking(a.id, "first");
        // The cancel has to remove the firing already filed for the next period. If the call were
        // filed again only after it had run, this would find nothing and the firings would go on.
        if (++fired == 3) sched.cancelInvoke(a.id, "first");
    };
    sched.invokeRepeating(a.id, "first", kFirst, 0.1, 0.1);
    // One second has room for about ten firings, so stopping at 3 is the work of the cancel.
    frames(60);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(invokingInside);  // the next firing is already filed while one runs
    EXPECT_FALSE(sched.isInvoking(a.id));
}

TEST_F(DelayedCallTest, OneShotIsNoLongerPendingWhileItRuns) {
    Caller& a = caller("a");
    // Starts as the opposite of the expected value, so the test fails if the action does not run
    // at all.
    bool invokingInside = true;
    a.onFirst = [&] { invokingInside = sched.isInvoking(a.id, "first"); };
    sched.invoke(a.id, "first", kFirst, 0);
    frame();
    EXPECT_FALSE(invokingInside);
}

TEST_F(DelayedCallTest, DeadOwnersCallsAreDropped) {
    Caller& a = caller("a");
    Caller& b = caller("b");
    sched.invokeRepeating(a.id, "first", kFirst, 0, 0.1);
    sched.invoke(b.id, "first", kFirst, 0.1);
    owners.destroy(a);
    // The answer is already false before any pass has run, so a dead owner's calls do not count as
    // pending even if they are still stored.
    EXPECT_FALSE(sched.isInvoking(a.id));
    frame(0.5);
    EXPECT_EQ(trace.take(), "b.first");
    EXPECT_EQ(sched.pendingCallCount(), 0u);

    sched.invoke(a.id, "first", kFirst, 0);  // scheduling on a dead owner does nothing
    EXPECT_EQ(sched.pendingCallCount(), 0u);
}

TEST_F(DelayedCallTest, InternedNamesAndTextsAreTheSameName) {
    Caller& a = caller("a");
    const CallName first = sched.callName("first");
    EXPECT_EQ(sched.callName("first"), first);
    EXPECT_NE(sched.callName("second"), first);
    // Schedules by CallName and asks by text, then cancels by text and asks by CallName, so both
    // forms have to lead to the same pending call.
    sched.invoke(a.id, first, kFirst, 0.1);
    EXPECT_TRUE(sched.isInvoking(a.id, "first"));
    sched.cancelInvoke(a.id, "first");
    EXPECT_FALSE(sched.isInvoking(a.id, first));
}

}  // namespace
}  // namespace fp::testing
