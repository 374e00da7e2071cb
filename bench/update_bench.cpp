// Cost of the per-frame update dispatch over many live components.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

#include "platform/core/runtime.h"

namespace {

struct EmptyUpdate : fp::Component {
    static constexpr std::string_view kTypeName = "EmptyUpdate";
    void update() override {}
};

struct Counting : fp::Component {
    static constexpr std::string_view kTypeName = "Counting";
    int n = 0;
    void update() override { ++n; }
};

// 10 000 components on objects created in shuffled order with interleaved garbage, so they are scattered.
template <class C>
void BM_UpdateDispatch(benchmark::State& state) {
    fp::Runtime rt;
    auto& world = rt.world();
    std::vector<std::unique_ptr<char[]>> garbage;
    std::mt19937 rng(7);
    for (int i = 0; i < 10000; ++i) {
        auto* o = world.createObject("o");
        o->addComponent<C>();
        garbage.emplace_back(new char[16 + rng() % 512]);
    }
    rt.runFrame();  // starts
    for (auto _ : state) world.runUpdates();
    state.SetItemsProcessed(state.iterations() * 10000);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE(BM_UpdateDispatch, EmptyUpdate);
BENCHMARK_TEMPLATE(BM_UpdateDispatch, Counting);

// A whole empty frame with 10 000 live components (starts, fixed step bookkeeping, lists, flush).
void BM_FrameWith10kComponents(benchmark::State& state) {
    fp::Runtime rt;
    for (int i = 0; i < 10000; ++i) rt.world().createObject("o")->addComponent<Counting>();
    rt.runFrame();
    for (auto _ : state) rt.runFrame();
}
BENCHMARK(BM_FrameWith10kComponents);

}  // namespace
