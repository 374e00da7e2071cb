// Finding components by type across the world, as the bot and the screens do every frame.
//
// Goal: every component of one type in a world of 10 000 objects with 10 of them, in under 1 us (the lookup costs
// what it finds, not the world's size). The walk of the whole hierarchy beside it is what the lookup replaced;
// the spawning case shows that objects coming and going elsewhere do not make the lookup sort again.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/runtime.h"

namespace {

struct Scenery : fp::Component {
    static constexpr std::string_view kTypeName = "Scenery";
};

struct Post : fp::Component {
    static constexpr std::string_view kTypeName = "Post";
};

// A driver class several concrete types derive from, looked up by its base.
struct Unit : fp::Component {
    [[maybe_unused]] static constexpr std::string_view kTypeName = "Unit";
};
struct Soldier : Unit {
    static constexpr std::string_view kTypeName = "Soldier";
};

// 100 roots of 100 objects each (a root, 9 groups of 11), two components an object; 10 of the objects carry
// the type looked for, spread over the world.
template <class Found>
void buildWorld(fp::World& world) {
    for (int r = 0; r < 100; ++r) {
        fp::GameObject* root = world.createObject("root");
        root->addComponent<Scenery>();
        for (int g = 0; g < 9; ++g) {
            fp::GameObject* group = world.createObject("group", &root->transform());
            group->addComponent<Scenery>();
            for (int i = 0; i < 10; ++i) {
                fp::GameObject* o = world.createObject("leaf", &group->transform());
                o->addComponent<Scenery>();
                if (r % 10 == 0 && g == 4 && i == 5) o->addComponent<Found>();
                else o->addComponent<Scenery>();
            }
        }
    }
}

template <class Found, class Asked>
void BM_FindAllOfType(benchmark::State& state) {
    fp::Runtime rt;
    buildWorld<Found>(rt.world());
    rt.runFrame();
    size_t found = 0;
    for (auto _ : state) {
        auto all = rt.world().findComponents<Asked>();
        found = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    if (found != 10) state.SkipWithError("expected 10 matches");
    state.counters["objects"] = static_cast<double>(rt.world().liveObjectCount());
}
BENCHMARK_TEMPLATE(BM_FindAllOfType, Post, Post)->Unit(benchmark::kNanosecond);
BENCHMARK_TEMPLATE(BM_FindAllOfType, Soldier, Unit)->Unit(benchmark::kNanosecond);

// The walk of every root's tree that the index replaced, for comparison.
void BM_FindAllOfTypeByWalk(benchmark::State& state) {
    fp::Runtime rt;
    buildWorld<Post>(rt.world());
    rt.runFrame();
    for (auto _ : state) {
        std::vector<Post*> all;
        for (fp::GameObject* root : rt.world().roots())
            for (Post* p : root->getComponentsInChildren<Post>()) all.push_back(p);
        benchmark::DoNotOptimize(all.data());
    }
}
BENCHMARK(BM_FindAllOfTypeByWalk)->Unit(benchmark::kMicrosecond);

// A bullet made and destroyed elsewhere in the world around each lookup, as in a battle (their cost included).
void BM_FindAllOfTypeWhileSpawning(benchmark::State& state) {
    fp::Runtime rt;
    buildWorld<Post>(rt.world());
    rt.runFrame();
    for (auto _ : state) {
        fp::GameObject* shot = rt.world().createObject("bullet");
        shot->addComponent<Scenery>();
        auto all = rt.world().findComponents<Post>();
        benchmark::DoNotOptimize(all.data());
        rt.world().destroy(shot);
        rt.world().flushDestroyed(0);
    }
}
BENCHMARK(BM_FindAllOfTypeWhileSpawning)->Unit(benchmark::kNanosecond);

// The first active one, as a screen looks for its panel.
void BM_FindFirstOfType(benchmark::State& state) {
    fp::Runtime rt;
    buildWorld<Post>(rt.world());
    rt.runFrame();
    for (auto _ : state) benchmark::DoNotOptimize(rt.world().findComponent<Post>());
}
BENCHMARK(BM_FindFirstOfType)->Unit(benchmark::kNanosecond);

}  // namespace
