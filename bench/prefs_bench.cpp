// One preference write on a store in a temporary folder: the main-thread cost the game pays each time a stored
// value changes (the commit handed to the store's own thread, which writes the log and syncs it).
// Goals: at most 50 us of wall time per set on average, also while the background sync runs, and 100 us per
// transaction of one player action. The main thread never waits for the file nor for the store's thread, so the
// worst single set, the worst level-end burst and the worst result and purchase commits (max_us) stay under
// 200 us even while another program loads the disk: bench/prefs_under_load.sh runs these cases under a
// `dd conv=fsync` loop.
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/store/prefs_sqlite.h"

namespace {

// A store in a fresh temporary folder, removed afterwards.
class ScratchStore {
public:
    ScratchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "firepost-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        store_ = fp::SqlitePrefStore::open(dir_ / "prefs.sqlite3", fp::SqlitePrefStore::OpenMode::ReadWrite).store;
    }
    ~ScratchStore() {
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    fp::SqlitePrefStore* get() { return store_.get(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<fp::SqlitePrefStore> store_;
};

// The slowest single set and how many took longer than the goal (50 us): a frame feels the worst write, not
// the mean. Each set is timed by itself (manual time, so the bookkeeping around it stays out of the figures),
// with the thread's context switches meanwhile: `waits` counts sets during which the thread blocked (0: the main
// thread never waits for the store), `preempted` those during which another thread had its processor for a
// while, and `max_us_kept` is the slowest set that kept its processor throughout. On a shared machine the
// difference between max_us and max_us_kept is other programs' doing (and a set slower than max_us_kept without
// a switch, the machine's host taking the processor away).
struct SetTimes {
    double slowest = 0;
    double slowestKept = 0;
    int64_t overGoal = 0;
    int64_t waits = 0;
    int64_t preempted = 0;

    // Returns the set's wall time in seconds.
    template <class Set>
    double time(Set set) {
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        const auto begin = std::chrono::steady_clock::now();
        set();
        const auto end = std::chrono::steady_clock::now();
        getrusage(RUSAGE_THREAD, &after);
        const double us = std::chrono::duration<double, std::micro>(end - begin).count();
        const bool waited = after.ru_nvcsw > before.ru_nvcsw;
        const bool lost = after.ru_nivcsw > before.ru_nivcsw;
        slowest = std::max(slowest, us);
        if (!waited && !lost) slowestKept = std::max(slowestKept, us);
        overGoal += us > 50 ? 1 : 0;
        waits += waited ? 1 : 0;
        preempted += lost ? 1 : 0;
        return us / 1e6;
    }
    void report(benchmark::State& state, const fp::SqlitePrefStore& store) const {
        state.counters["max_us"] = slowest;
        state.counters["max_us_kept"] = slowestKept;
        state.counters["over_50us"] = static_cast<double>(overGoal);
        state.counters["waits"] = static_cast<double>(waits);
        state.counters["preempted"] = static_cast<double>(preempted);
        if (!store.lastError().empty()) state.SkipWithError(store.lastError().c_str());
    }
};

// Runs `write` on a fresh store once per iteration.
template <class Write>
void benchWrites(benchmark::State& state, Write write) {
    ScratchStore scratch;
    fp::SqlitePrefStore* store = scratch.get();
    if (!store) return state.SkipWithError("cannot open a store");
    SetTimes times;
    for (auto _ : state) state.SetIterationTime(times.time([&] { write(*store); }));
    times.report(state, *store);
}

void BM_PrefsSetInt(benchmark::State& state) {
    int32_t money = 2000;
    benchWrites(state, [&money](fp::SqlitePrefStore& store) { store.setInt("MoneyNumTotal", ++money); });
}
BENCHMARK(BM_PrefsSetInt)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PrefsSetString(benchmark::State& state) {
    std::string list = "3,11,0,7,5";
    benchWrites(state, [&list](fp::SqlitePrefStore& store) {
        list.back() = static_cast<char>('0' + (list.back() - '0' + 1) % 10);
        store.setString("NpcList", list);
    });
}
BENCHMARK(BM_PrefsSetString)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What a level's end does: a handful of keys at once, then play goes on for a while. Between bursts the store's
// thread syncs and folds the log in, so a burst meets that work as the game's writes do.
void BM_PrefsLevelEndBurst(benchmark::State& state) {
    ScratchStore scratch;
    fp::SqlitePrefStore* store = scratch.get();
    if (!store) return state.SkipWithError("cannot open a store");
    static constexpr const char* kKeys[] = {"CurLevel", "MoneyNumTotal", "Lv_ArmsAndPlane1", "CurLockArms",
                                            "TodayTimes", "RaceStartLv", "MissilePopUpTimes", "mDayIndex"};
    int32_t value = 0;
    SetTimes times;
    for (auto _ : state) {
        double seconds = 0;
        for (const char* key : kKeys) seconds += times.time([&] { store->setInt(key, ++value); });
        state.SetIterationTime(seconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    }
    state.counters["sets"] = static_cast<double>(state.iterations() * std::size(kKeys));
    times.report(state, *store);
}
// Bursts 0.1 s apart (the sync meets some of them), and 1.1 s apart (it runs between every two).
BENCHMARK(BM_PrefsLevelEndBurst)->Arg(100)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsLevelEndBurst)->Arg(1100)->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One player action as one transaction, as the game stores it: a level's result (level, group points, weapon
// progress, the weapon being earned, the daily marker, money) and an upgrade bought (its price and level). The
// goal is under 100 us of wall time per transaction on the main thread.
void BM_PrefsLevelResultCommit(benchmark::State& state) {
    int32_t value = 0;
    benchWrites(state, [&value](fp::SqlitePrefStore& store) {
        fp::PrefTransaction result(store);
        ++value;
        store.setInt("CurLevel", value);
        store.setInt("CurGroupNum", value * 5);
        store.setInt("LastArmsProgress", value % 100);
        store.setInt("CurLockArms", value % 7);
        store.setInt("DroneDAILY MISSION #1", 2);
        store.setInt("MoneyNumTotal", 2000 + value * 450);
    });
}
BENCHMARK(BM_PrefsLevelResultCommit)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PrefsPurchaseCommit(benchmark::State& state) {
    int32_t value = 0;
    benchWrites(state, [&value](fp::SqlitePrefStore& store) {
        fp::PrefTransaction purchase(store);
        ++value;
        store.setInt("MoneyNumTotal", 100000 - value);
        store.setInt("Lv_ArmsAndPlane2", value % 10 + 1);
    });
}
BENCHMARK(BM_PrefsPurchaseCommit)->UseManualTime()->Unit(benchmark::kMicrosecond);

// For scale: a read, which needs no sync.
void BM_PrefsGetInt(benchmark::State& state) {
    ScratchStore scratch;
    fp::SqlitePrefStore* store = scratch.get();
    if (!store) return state.SkipWithError("cannot open a store");
    store->setInt("CurLevel", 14);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("CurLevel"));
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
