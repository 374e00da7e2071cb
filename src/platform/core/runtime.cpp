#include "platform/core/runtime.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/store/prefs_memory.h"
#include "platform/sdk/sdk.h"
#include "platform/os/wall_clock.h"

namespace fp {

namespace {
Runtime* g_current = nullptr;
}  // namespace

Runtime::Runtime(RuntimeConfig config) : config_(std::move(config)), random_(config_.seed) {
    previous_ = g_current;
    g_current = this;
    previousLog_ = exchangeCurrentLog(&log_);
    world_.makeCurrent();
    ownerListener_.scheduler = &scheduler_;
    world_.setListener(&ownerListener_);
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
    exchangeCurrentLog(previousLog_);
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

void Runtime::OwnerListener::componentDeactivated(Component& c) { scheduler->stopAll(c.handle()); }

void Runtime::OwnerListener::componentDestroyed(Component& c) {
    scheduler->stopAll(c.handle());
    scheduler->cancelInvoke(c.handle());
}

const std::vector<RuntimeSystem*>& Runtime::systemsSnapshot() {
    systemScratch_.clear();
    for (auto& e : systems_) systemScratch_.push_back(e.system);
    return systemScratch_;
}

void Runtime::runFrame(double unscaledSeconds) {
    clock_.beginFrame(unscaledSeconds);
    world_.setTime(clock_.time());
    ads_->pump(clock_.unscaledTime());
    for (RuntimeSystem* s : systemsSnapshot()) s->beginFrame(unscaledSeconds);
    world_.runStarts();
    while (clock_.fixedStepDue()) {
        clock_.beginFixedStep();
        world_.runFixedUpdates();
        for (RuntimeSystem* s : systemsSnapshot()) s->fixedStep(Clock::kFixedStep);
        clock_.endFixedStep();
    }
    world_.runStarts();
    world_.runUpdates();
    scheduler_.runDelayedCalls();
    scheduler_.resumeSequences();
    for (RuntimeSystem* s : systemsSnapshot()) s->animate(clock_.deltaTime(), clock_.unscaledDeltaTime());
    world_.runLateUpdates();
    world_.flushDestroyed(clock_.time());
    for (RuntimeSystem* s : systemsSnapshot()) s->endFrame();
    // Writes the store could not make (another program holds the file) are tried again.
    prefs_->update();
}

// Losing focus, pausing or quitting may be the last the process hears: the store makes its values durable.
void Runtime::sendApplicationFocus(bool hasFocus) {
    world_.forEachLiveComponent([&](Component& c) { c.onApplicationFocus(hasFocus); });
    if (!hasFocus) prefs_->sync();
}

void Runtime::sendApplicationPause(bool paused) {
    world_.forEachLiveComponent([&](Component& c) { c.onApplicationPause(paused); });
    if (paused) prefs_->sync();
}

void Runtime::sendApplicationQuit() {
    world_.forEachLiveComponent([](Component& c) { c.onApplicationQuit(); });
    prefs_->sync();
}

void Runtime::sendLowMemory() {
    auto snapshot = lowMemory_;
    for (auto& [id, fn] : snapshot) fn();
}

Runtime::LowMemorySubscription Runtime::subscribeLowMemory(std::function<void()> fn) {
    lowMemory_.emplace_back(nextLowMemoryId_, std::move(fn));
    return nextLowMemoryId_++;
}

void Runtime::unsubscribeLowMemory(LowMemorySubscription id) {
    std::erase_if(lowMemory_, [id](auto& e) { return e.first == id; });
}

void Runtime::setNativePlugin(std::unique_ptr<NativeDebugPlugin> plugin) { nativePlugin_ = std::move(plugin); }

}  // namespace fp
