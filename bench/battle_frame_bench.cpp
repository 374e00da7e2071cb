// The game logic of a battle frame (battle_frame/battle_frame.h), here in the desktop build; its twin program
// runs the same function in node for the browser build's figure (node web/bench.mjs prints them side by side).
// Goal: the browser build's frame within 2x of this one.
#include <benchmark/benchmark.h>

#include "battle_frame.h"

namespace {

void BM_BattleFrameLogic(benchmark::State& state) {
    const auto level = static_cast<int32_t>(state.range(0));
    fpbench::BattleFrames run;
    for (auto _ : state) {
        run = fpbench::timeBattleFrames(FIREPOST_CONTENT_DIR, level, 600);
        state.SetIterationTime(run.mean() * 600 / 1e6);
    }
    state.SetLabel(run.scene);
    state.counters["median_us"] = run.quantile(0.5);
    state.counters["p95_us"] = run.quantile(0.95);
    state.counters["shots"] = run.shots;
}
BENCHMARK(BM_BattleFrameLogic)->Arg(1)->Arg(5)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
