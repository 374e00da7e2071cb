#include "platform/runtime.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/prefs_memory.h"
#include "platform/sdk.h"
#include "platform/wall_clock.h"

namespace fp {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(RuntimeConfig config) : config_(std::move(config)), random_(config_.seed) {
    previous_ = g_current;
    g_current = this;
    prefs_ = std::make_unique<MemoryPrefStore>();
    ads_ = std::make_unique<NullAdsSdk>();
    analytics_ = std::make_unique<NullAnalyticsSdk>();
}

Runtime::~Runtime() {
    // Newest process objects first: later ones may refer to earlier ones.
    for (auto it = processObjects_.rbegin(); it != processObjects_.rend(); ++it) it->destroy(it->ptr);
    processObjects_.clear();
    g_current = previous_;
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
void Runtime::setNativePlugin(std::unique_ptr<NativeDebugPlugin> plugin) { nativePlugin_ = std::move(plugin); }

}  // namespace fp
