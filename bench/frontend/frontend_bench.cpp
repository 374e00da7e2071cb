// The desktop front end's cost: one rendered frame of the heaviest shipped level at 450 x 800, and a frame of
// game logic with and without drawing. Needs a display: run it under xvfb-run for Mesa's software renderer:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/firepost_frontend_bench
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>

#include "game_app.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"

namespace {

using firepost::AppOptions;
using firepost::GameApp;

// The level with the most objects; 400 frames in, the approach has ended and the whole first wave is in view.
constexpr const char* kScene = "lv1-2";
constexpr int kWarmFrames = 400;

struct Fixture {
    std::filesystem::path dir;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<fp::Window> window;
    std::unique_ptr<fp::Renderer> renderer;
    std::string error;

    explicit Fixture(bool windowed) {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        char name[] = "/tmp/firepost-bench-XXXXXX";
        dir = mkdtemp(name);
        AppOptions o;
        o.dataDir = dir;
        o.scene = kScene;
        o.now = "2026-12-23T10:00:00";
        auto created = GameApp::create(o);
        if (!created.app) {
            error = created.error;
            return;
        }
        app = std::move(created.app);
        if (windowed) {
            fp::WindowConfig config;
            config.vsync = false;
            window = fp::Window::open(config, error);
            if (window) renderer = fp::Renderer::create(error);
            if (!renderer) return;
        }
        for (int i = 0; i < kWarmFrames; ++i) app->runFrame();
    }
    ~Fixture() {
        renderer.reset();
        window.reset();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void draw() {
        renderer->draw(app->runtime(), window->drawableLetterbox(), fp::OverlayView{});
        glFinish();
    }
};

void BM_RenderLevelFrame450x800(benchmark::State& state) {
    Fixture f(true);
    if (!f.renderer) {
        state.SkipWithError(("no window: " + f.error).c_str());
        return;
    }
    for (auto _ : state) f.draw();
    state.counters["meshes"] = f.renderer->stats().meshDraws;
    state.counters["widgets"] = f.renderer->stats().widgets;
    state.counters["particles"] = f.renderer->stats().particles;
}
BENCHMARK(BM_RenderLevelFrame450x800)->Unit(benchmark::kMillisecond);

void BM_LevelFrameHeadless(benchmark::State& state) {
    Fixture f(false);
    if (!f.app) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) f.app->runFrame();
}
BENCHMARK(BM_LevelFrameHeadless)->Unit(benchmark::kMicrosecond);

// The same game frame in a window that draws it: the difference to the headless frame is the front end's.
void BM_LevelFrameWindowed(benchmark::State& state) {
    Fixture f(true);
    if (!f.renderer) {
        state.SkipWithError(("no window: " + f.error).c_str());
        return;
    }
    for (auto _ : state) {
        f.app->runFrame();
        f.draw();
    }
}
BENCHMARK(BM_LevelFrameWindowed)->Unit(benchmark::kMillisecond);

}  // namespace
