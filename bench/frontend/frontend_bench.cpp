// The desktop front end's cost: a rendered frame at 450 x 800 of the heaviest shipped scenes (the loop levels
// with the most objects, mid-battle, and the hall), and a frame of game logic with and without drawing. Needs a
// display: run it under xvfb-run for Mesa's software renderer:
//   xvfb-run -a -s "-screen 0 1280x2000x24" build/release/bench/firepost_frontend_bench --benchmark_min_time=2
// (the screen tall enough for the 1080 x 1920 cases)
// With FIREPOST_BENCH_PICTURES=DIR each drawing case also writes the frame it timed as DIR/<scene>_<size>[_threads_N].png, to
// compare the pictures of two builds.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game_app.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/mixer/sdl_mixer.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"

namespace {

using firepost::AppOptions;
using firepost::GameApp;

// The scene of the headless and windowed game-frame cases; 400 frames in, the approach has ended and the whole
// first wave is in view.
constexpr const char* kScene = "lv1-2";
constexpr int kWarmFrames = 400;
// Levels that wait for the first touch get one this many frames in; the battle then runs the rest.
constexpr int kTapFrame = 300;

struct Fixture {
    std::filesystem::path dir;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<fp::Window> window;
    std::unique_ptr<fp::Renderer> renderer;
    std::string error;

    /// `level` is the player's level the scene is played as (loop scenes take their waves from it); 0 keeps the
    /// first.
    explicit Fixture(bool windowed, const char* scene = kScene, int warmFrames = kWarmFrames, int level = 0,
                     int width = 450, int height = 800) {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        char name[] = "/tmp/firepost-bench-XXXXXX";
        dir = mkdtemp(name);
        AppOptions o;
        o.dataDir = dir;
        o.scene = scene;
        if (level > 0) o.level = level;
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
            config.width = width;
            config.height = height;
            window = fp::Window::open(config, error);
            if (window) renderer = fp::Renderer::create(error);
            if (!renderer) return;
        }
        fp::Input& input = app->runtime().system<fp::Input>();
        for (int i = 0; i < warmFrames; ++i) {
            if (i == kTapFrame) input.queueDown(fp::Vec2(375, 700));
            if (i == kTapFrame + 2) input.queueUp();
            app->runFrame();
        }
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
    /// Writes the last drawn frame where FIREPOST_BENCH_PICTURES asks.
    void keepPicture(const std::string& name) const {
        const char* dir = std::getenv("FIREPOST_BENCH_PICTURES");
        if (!dir || !*dir) return;
        int w = window->drawableWidth(), h = window->drawableHeight();
        std::string why;
        if (!fp::writePng((std::filesystem::path(dir) / (name + ".png")).string(), w, h, renderer->readPixels(w, h), why))
            std::fprintf(stderr, "%s\n", why.c_str());
    }
};

size_t liveObjects(fp::Runtime& rt) {
    size_t n = 0;
    auto count = [&](auto& self, fp::GameObject& o) -> void {
        ++n;
        for (fp::Transform* child : o.transform().children()) self(self, child->gameObject());
    };
    for (fp::GameObject* root : rt.world().roots()) count(count, *root);
    return n;
}

// One drawn frame of a scene, held still: the same picture each time, as when nothing moves.
void BM_RenderFrame450x800(benchmark::State& state, const char* scene, int warmFrames, int level) {
    Fixture f(true, scene, warmFrames, level);
    if (!f.renderer) {
        state.SkipWithError(("no window: " + f.error).c_str());
        return;
    }
    for (auto _ : state) f.draw();
    f.keepPicture(std::string(scene) + "_450x800");
    const fp::RenderStats& s = f.renderer->stats();
    state.counters["objects"] = static_cast<double>(liveObjects(f.app->runtime()));
    state.counters["meshes"] = s.meshDraws;
    state.counters["outlines"] = s.outlineDraws;
    state.counters["widgets"] = s.widgets;
    state.counters["texts"] = s.texts;
    state.counters["particles"] = s.particles;
}
// The first level's second scene; the loop levels with the most objects and templates (lv5-4, lv7-4: the
// harbour and the last chapter); the hall with its ~460 objects, most of them widgets.
BENCHMARK_CAPTURE(BM_RenderFrame450x800, lv1_2, "lv1-2", kWarmFrames, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderFrame450x800, lv5_4, "lv5-4", 900, 17)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderFrame450x800, lv7_4, "lv7-4", 900, 27)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderFrame450x800, Hall, "Hall", 240, 2)->Unit(benchmark::kMillisecond);

// The heaviest scene on as many of the software renderer's threads as a phone's browser gives (LP_NUM_THREADS
// is read when the window's context is made). Goals: at 450 x 800 under 8 ms on one thread; at 1080 x 1920
// under 16 ms on two.
void BM_RenderFrameOnThreads(benchmark::State& state, const char* scene, int warmFrames, int level, int width,
                             int height, int threads) {
    const char* before = std::getenv("LP_NUM_THREADS");
    const std::string kept = before ? before : "";
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    {
        Fixture f(true, scene, warmFrames, level, width, height);
        if (!f.renderer) {
            state.SkipWithError(("no window: " + f.error).c_str());
        } else {
            if (f.window->drawableWidth() != width || f.window->drawableHeight() != height)
                state.SkipWithError("the window did not get the asked size (is the X screen large enough?)");
            for (auto _ : state) f.draw();
            f.keepPicture(std::string(scene) + "_" + std::to_string(width) + "x" + std::to_string(height) + "_threads_" +
                          std::to_string(threads));
            state.counters["meshes"] = f.renderer->stats().meshDraws;
        }
    }
    if (before) setenv("LP_NUM_THREADS", kept.c_str(), 1);
    else unsetenv("LP_NUM_THREADS");
}
// The CPU column counts every thread of the process: the software renderer's too.
BENCHMARK_CAPTURE(BM_RenderFrameOnThreads, lv5_4_450x800_threads_1, "lv5-4", 900, 17, 450, 800, 1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderFrameOnThreads, lv5_4_1080x1920_threads_2, "lv5-4", 900, 17, 1080, 1920, 2)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// A scene as it plays: game frames and drawing, so changing texts and moving units and effects count too.
void BM_PlayedFrame450x800(benchmark::State& state, const char* scene, int warmFrames, int level) {
    Fixture f(true, scene, warmFrames, level);
    if (!f.renderer) {
        state.SkipWithError(("no window: " + f.error).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.app->runFrame();
        state.ResumeTiming();
        f.draw();
    }
}
BENCHMARK_CAPTURE(BM_PlayedFrame450x800, lv5_4, "lv5-4", 900, 17)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayedFrame450x800, lv7_4, "lv7-4", 900, 27)->Unit(benchmark::kMillisecond);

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

// Start-up as a launch does it: the game made (content, store, start-up scene), the window, the renderer and
// the sound device opened, then the first frame run and drawn. Goal: under 100 ms. Where no sound card exists
// the SDL dummy device stands in, so the sounds are still made ready as with one. The counters give each
// stage's milliseconds (of the last launch), to tell ours from the window system's.
void BM_LaunchToFirstFrame(benchmark::State& state) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        char name[] = "/tmp/firepost-bench-XXXXXX";
        std::filesystem::path dir = mkdtemp(name);
        AppOptions o;
        o.dataDir = dir;
        o.now = "2026-12-23T10:00:00";
        Clock::time_point at[7];
        at[0] = Clock::now();
        auto created = GameApp::create(o);
        at[1] = Clock::now();
        std::string error = created.error;
        std::unique_ptr<fp::Window> window;
        std::unique_ptr<fp::Renderer> renderer;
        if (created.app) {
            fp::WindowConfig config;
            config.vsync = false;
            window = fp::Window::open(config, error);
        }
        at[2] = Clock::now();
        if (window) renderer = fp::Renderer::create(error);
        at[3] = Clock::now();
        if (!renderer) {
            state.SkipWithError(("no window: " + error).c_str());
            return;
        }
        std::string soundError;
        auto mixer = fp::SdlMixer::open(soundError);
        state.counters["sound"] = mixer ? 1 : 0;
        if (mixer) created.app->runtime().system<fp::AudioSystem>().setBackend(std::move(mixer));
        at[4] = Clock::now();
        created.app->runFrame();
        at[5] = Clock::now();
        renderer->draw(created.app->runtime(), window->drawableLetterbox(), fp::OverlayView{});
        glFinish();
        at[6] = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(at[6] - at[0]).count());
        const char* stages[] = {"game_ms", "window_ms", "renderer_ms", "sound_ms", "frame_ms", "draw_ms"};
        for (int i = 0; i < 6; ++i) state.counters[stages[i]] = ms(at[i], at[i + 1]);
        renderer.reset();
        window.reset();
        created.app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
