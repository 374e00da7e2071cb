// Cost of resuming timed sequences, of a sequence that starts and ends at once, and of a delayed call.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/scheduler.h"

namespace {

struct BenchOwner : fp::Object {
    int calls = 0;
    void hit() { ++calls; }
};

// A slot table so that owner handles resolve, as the world's would; slot 0 stays empty.
class BenchOwners {
public:
    explicit BenchOwners(int count) : slots_(static_cast<std::size_t>(count) + 1), owners_(slots_.size()) {
        for (std::size_t i = 1; i < slots_.size(); ++i) slots_[i].object = &owners_[i];
        fp::detail::g_slots = slots_.data();
        fp::detail::g_slotCount = static_cast<uint32_t>(slots_.size());
    }
    ~BenchOwners() {
        fp::detail::g_slots = nullptr;
        fp::detail::g_slotCount = 0;
    }
    fp::Handle handle(int i) const { return {static_cast<uint32_t>(i % (slots_.size() - 1)) + 1, 1}; }
    BenchOwner& owner(int i) { return owners_[handle(i).index]; }

private:
    std::vector<fp::detail::Slot> slots_;
    std::vector<BenchOwner> owners_;
};

constexpr double kFrame = 1.0 / 60.0;

fp::Co everyFrame(int& n) {
    for (;;) {
        ++n;
        co_await fp::nextFrame();
    }
}

fp::Co endsAtOnce(int& n) {
    ++n;
    co_return;
}

// range(0) live sequences, each waiting one frame; range(1) owners they are spread over.
void BM_ResumeWaitingOneFrame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    BenchOwners owners(static_cast<int>(state.range(1)));
    fp::Clock clock;
    fp::Scheduler sched(clock);
    int n = 0;
    for (int i = 0; i < count; ++i) sched.start(owners.handle(i), everyFrame(n));
    for (auto _ : state) {
        clock.beginFrame(kFrame);
        sched.resumeSequences();
    }
    benchmark::DoNotOptimize(n);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_resume"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeWaitingOneFrame)->Args({10000, 1})->Args({10000, 10000})->Args({1000, 1});

// Reference floor on this machine: the same loop body resumed straight from a vector of handles, no scheduler.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};
BareTask bareEveryFrame(int& n) {
    for (;;) {
        ++n;
        co_await std::suspend_always{};
    }
}
void BM_BareCoroutineResume(benchmark::State& state) {
    int n = 0;
    std::vector<std::coroutine_handle<>> handles;
    for (int i = 0; i < state.range(0); ++i) handles.push_back(bareEveryFrame(n).handle);
    for (auto _ : state) {
        for (std::coroutine_handle<> h : handles) h.resume();
    }
    for (std::coroutine_handle<> h : handles) h.destroy();
    benchmark::DoNotOptimize(n);
    state.counters["per_resume"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareCoroutineResume)->Arg(10000);

void BM_StartAndFinish(benchmark::State& state) {
    BenchOwners owners(1);
    fp::Clock clock;
    fp::Scheduler sched(clock);
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sched.start(owners.handle(0), endsAtOnce(n)));
    }
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_StartAndFinish);

// One call scheduled with no delay and fired by the next pass; range(0) other calls pending far ahead.
void BM_InvokeScheduleAndFire(benchmark::State& state) {
    BenchOwners owners(1);
    fp::Clock clock;
    fp::Scheduler sched(clock);
    const fp::InvokeFn hit = fp::memberCall<&BenchOwner::hit>();
    const fp::CallName name = sched.callName("hit");
    for (int i = 0; i < state.range(0); ++i) sched.invoke(owners.handle(0), "later", hit, 1e9);
    for (auto _ : state) {
        sched.invoke(owners.handle(0), name, hit, 0);
        sched.runDelayedCalls();
    }
    benchmark::DoNotOptimize(owners.owner(0).calls);
}
BENCHMARK(BM_InvokeScheduleAndFire)->Arg(0)->Arg(64);

// The same with the name given as text, looked up on every schedule.
void BM_InvokeByTextScheduleAndFire(benchmark::State& state) {
    BenchOwners owners(1);
    fp::Clock clock;
    fp::Scheduler sched(clock);
    const fp::InvokeFn hit = fp::memberCall<&BenchOwner::hit>();
    for (auto _ : state) {
        sched.invoke(owners.handle(0), "shootDelay", hit, 0);
        sched.runDelayedCalls();
    }
    benchmark::DoNotOptimize(owners.owner(0).calls);
}
BENCHMARK(BM_InvokeByTextScheduleAndFire);

// A repeating call firing once a frame, as the gatling's does.
void BM_RepeatingCallPerFrame(benchmark::State& state) {
    BenchOwners owners(1);
    fp::Clock clock;
    fp::Scheduler sched(clock);
    sched.invokeRepeating(owners.handle(0), "shootDelay", fp::memberCall<&BenchOwner::hit>(), 0, kFrame);
    for (auto _ : state) {
        clock.beginFrame(kFrame);
        sched.runDelayedCalls();
    }
    benchmark::DoNotOptimize(owners.owner(0).calls);
}
BENCHMARK(BM_RepeatingCallPerFrame);

}  // namespace
