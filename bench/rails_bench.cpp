// Cost of camera rails and tweens per frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/animation/path_cart.h"
#include "platform/core/runtime.h"
#include "platform/animation/tween.h"

namespace {

fp::Path& makeLoop(fp::Runtime& rt, int waypoints) {
    auto* path = rt.world().createObject("path")->addComponent<fp::Path>();
    path->looped = true;
    for (int i = 0; i < waypoints; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(waypoints);
        path->waypoints.push_back({fp::Vec3(40 * std::cos(a), 3 * std::sin(3 * a), 40 * std::sin(a)), 0.0f});
    }
    return *path;
}

// One pose query on a still path: cache check plus table look-up and curve evaluation.
void BM_PathEvaluatePose(benchmark::State& state) {
    fp::Runtime rt;
    fp::Path& path = makeLoop(rt, static_cast<int>(state.range(0)));
    float length = path.pathLength();
    float d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.evaluatePose(d));
        d += length * 0.01f;
    }
}
BENCHMARK(BM_PathEvaluatePose)->Arg(8)->Arg(32);

// A path whose object moves every frame rebuilds its table on the next query.
void BM_PathRebuildAfterMove(benchmark::State& state) {
    fp::Runtime rt;
    fp::Path& path = makeLoop(rt, static_cast<int>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        path.transform().setPosition({x += 0.01f, 0, 0});
        benchmark::DoNotOptimize(path.pathLength());
    }
}
BENCHMARK(BM_PathRebuildAfterMove)->Arg(8)->Arg(32);

// Frames with N carts riding one path and N tweens running (N from the argument), no other work.
void BM_FrameWithCartsAndTweens(benchmark::State& state) {
    fp::Runtime rt;
    fp::Path& path = makeLoop(rt, 16);
    auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* cart = rt.world().createObject("cart")->addComponent<fp::PathCart>();
        cart->path = &path;
        cart->speed = 5;
        cart->position = static_cast<float>(i);
        fp::tweenLocalMove(rt.world().createObject("t")->transform(), {1e6f, 0, 0}, 1e6f);
    }
    for (auto _ : state) rt.runFrame();
}
BENCHMARK(BM_FrameWithCartsAndTweens)->Arg(10)->Arg(200);

}  // namespace
