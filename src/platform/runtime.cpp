#include "platform/runtime.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/prefs_memory.h"
#include "platform/sdk.h"
#include "platform/wall_clock.h"

namespace fp {

namespace {
Runtime* g_current = nullptr;

// Calls `fn` on each system in order. A system created during a call may sort before the caller and push it
// one place on: continue after wherever the caller went, so that no system runs twice in one phase.
template <class Entries, class Fn>
void forEachSystem(Entries& entries, Fn&& fn) {
    for (size_t i = 0; i < entries.size(); ++i) {
        RuntimeSystem* system = entries[i].system;
        fn(*system);
        while (entries[i].system != system) ++i;
    }
}
}

Runtime::Runtime(RuntimeConfig config) : config_(std::move(config)), random_(config_.seed) {
    previous_ = g_current;
    g_current = this;
    world_.makeCurrent();
    prefs_ = std::make_unique<MemoryPrefStore>();
    ads_ = std::make_unique<NullAdsSdk>();
    analytics_ = std::make_unique<NullAnalyticsSdk>();
}

Runtime::~Runtime() {
    // Scene objects first (their onDestroy may still use process objects), then process objects, newest first.
    world_.destroyAll();
    systems_.clear();
    for (auto it = processObjects_.rbegin(); it != processObjects_.rend(); ++it) it->destroy(it->ptr);
    processObjects_.clear();
    g_current = previous_;
    if (previous_) previous_->world_.makeCurrent();
}

Runtime& Runtime::current() {
    if (!g_current) {
        std::fputs("fatal: no runtime is current\n", stderr);
        std::abort();
    }
    return *g_current;
}

Runtime* Runtime::currentOrNull() { return g_current; }

PrefStore& Runtime::prefs() { return *prefs_; }
void Runtime::setPrefs(std::unique_ptr<PrefStore> prefs) { prefs_ = std::move(prefs); }

WallClock& Runtime::wallClock() {
    if (!wallClock_) wallClock_ = makeSystemWallClock();
    return *wallClock_;
}
void Runtime::setWallClock(std::unique_ptr<WallClock> clock) { wallClock_ = std::move(clock); }

AdsSdk& Runtime::ads() { return *ads_; }
void Runtime::setAds(std::unique_ptr<AdsSdk> ads) { ads_ = std::move(ads); }
AnalyticsSdk& Runtime::analytics() { return *analytics_; }
void Runtime::setAnalytics(std::unique_ptr<AnalyticsSdk> analytics) { analytics_ = std::move(analytics); }
void Runtime::runFrame() { runFrame(config_.fixedFrameTime); }

void Runtime::runFrames(int count) {
    for (int i = 0; i < count; ++i) runFrame();
}

void Runtime::runFor(double seconds) {
    double end = clock_.unscaledTime() + seconds - 1e-9;
    while (clock_.unscaledTime() < end) runFrame();
}

void Runtime::insertSystem(RuntimeSystem* system, int order) {
    auto at = std::upper_bound(systems_.begin(), systems_.end(), order,
                               [](int o, const SystemEntry& e) { return o < e.order; });
    systems_.insert(at, {system, order});
}

void Runtime::runFrame(double unscaledSeconds) {
    clock_.beginFrame(unscaledSeconds);
    world_.setTime(clock_.time());
    // Index loops: a system may create another system while it runs.
    forEachSystem(systems_, [&](RuntimeSystem& s) { s.beginFrame(unscaledSeconds); });
    world_.runStarts();
    while (clock_.fixedStepDue()) {
        clock_.beginFixedStep();
        world_.runFixedUpdates();
        forEachSystem(systems_, [](RuntimeSystem& s) { s.fixedStep(Clock::kFixedStep); });
        clock_.endFixedStep();
    }
    world_.runStarts();
    world_.runUpdates();
    forEachSystem(systems_, [&](RuntimeSystem& s) { s.animate(clock_.deltaTime(), clock_.unscaledDeltaTime()); });
    world_.runLateUpdates();
    world_.flushDestroyed(clock_.time());
    forEachSystem(systems_, [](RuntimeSystem& s) { s.endFrame(); });
}

void Runtime::setNativePlugin(std::unique_ptr<NativeDebugPlugin> plugin) { nativePlugin_ = std::move(plugin); }

}  // namespace fp
