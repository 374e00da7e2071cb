// Per-frame cost of the animation systems: live animators sampling transform keys, and voices being timed.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"

namespace {

// A looping state with keys on all three tracks and one event that calls nothing (warned once).
constexpr const char* kController = R"({"name": "Walk", "states": [{"name": "walk", "length": 0.8, "loop": true,
    "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0.2, 0]}, {"time": 1, "value": [0, 0, 0]}],
    "rotation": [{"time": 0, "value": [0, -10, 0]}, {"time": 1, "value": [0, 10, 0]}],
    "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [1, 1.1, 1]}],
    "events": [{"time": 0.5, "call": "step"}]}]})";

// Times only the animator system; parsing and object creation stay outside the loop. The
// controller is declared before the runtime and so outlives the animators that hold a raw pointer
// to it.
void BM_AnimatorFrame(benchmark::State& state) {
    std::string error;
    auto ctrl = fp::parseAnimatorController(nlohmann::json::parse(kController), error);
    fp::Runtime rt;
    // Keeps the warning about the event that calls nothing out of the output.
    rt.log().setThreshold(fp::LogLevel::Error);
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* a = rt.world().createObject("unit")->addComponent<fp::Animator>();
        a->controller = ctrl.get();
        // Start offsets run from 0 to 0.99, so the units do not all sample the same point.
        a->play("walk", static_cast<float>(i % 100) / 100.0f);
    }
    rt.runFrame();
    for (auto _ : state) rt.system<fp::AnimatorSystem>().animate(1.0 / 60.0, 1.0 / 60.0);
    // Counts one item per animator and iteration, so runs with 100 and 1000 units can be compared.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(100)->Arg(1000);

void BM_AudioFrame(benchmark::State& state) {
    fp::AudioClip clip;
    clip.name = "loop";
    clip.length = 2;
    fp::Runtime rt;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* s = rt.world().createObject("unit")->addComponent<fp::AudioSource>();
        s->clip = &clip;
        // At 1/60 s a step, the 2 s clip would run out after about 120 iterations without looping.
        s->loop = true;
        s->play();
    }
    for (auto _ : state) rt.system<fp::AudioSystem>().animate(1.0 / 60.0, 1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioFrame)->Arg(100);

}  // namespace
