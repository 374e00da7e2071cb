// One preference write on a store in a temporary folder: the main-thread cost the game pays each time a stored
// value changes (a commit appended to the write-ahead log; the sync to disk happens on the store's own thread).
// The goal is at most 50 us of wall time per set, also while the background sync runs.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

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

// Runs `write` on a fresh store once per iteration.
template <class Write>
void benchWrites(benchmark::State& state, Write write) {
    ScratchStore scratch;
    fp::SqlitePrefStore* store = scratch.get();
    if (!store) return state.SkipWithError("cannot open a store");
    // The slowest single set too: a frame feels the worst write, not the mean.
    double slowest = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        write(*store);
        slowest = std::max(slowest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    state.counters["max_us"] = slowest;
    if (!store->lastError().empty()) state.SkipWithError(store->lastError().c_str());
}

void BM_PrefsSetInt(benchmark::State& state) {
    int32_t money = 2000;
    benchWrites(state, [&money](fp::SqlitePrefStore& store) { store.setInt("MoneyNumTotal", ++money); });
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetString(benchmark::State& state) {
    std::string list = "3,11,0,7,5";
    benchWrites(state, [&list](fp::SqlitePrefStore& store) {
        list.back() = static_cast<char>('0' + (list.back() - '0' + 1) % 10);
        store.setString("NpcList", list);
    });
}
BENCHMARK(BM_PrefsSetString)->Unit(benchmark::kMicrosecond);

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
