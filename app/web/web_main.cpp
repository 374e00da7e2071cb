// The browser page's entry. A page cannot block, so the page's animation frames drive the game one frame at a
// time (GameApp::step) instead of GameApp::run's loop; everything else is the same process as on the desktop:
// the same options (the page turns its address's parameters into them), content, store and frame.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game_app.h"
#include "options.h"
#include "page_probe.h"
#include "platform/audio/audio.h"
#include "platform/core/screen.h"
#include "platform/mixer/sdl_mixer.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/sdk/sdk_simulated.h"
#include "platform/store/prefs.h"
#include "platform/window/letterbox.h"

namespace {

// As on the desktop: a stall (a hidden tab) never throws the aim.
constexpr double kLongestFrame = 1.0 / 15.0;

// High-density screens draw at their pixel ratio, up to this, so a frame holds its time on a phone.
constexpr double kMaxPixelRatio = 2.0;

// The canvas: its WebGL 2 context, its size at the device's pixel ratio, and one finger (or the mouse's left
// button) as the game's pointer, in canvas pixels through the same letterbox as the desktop window.
class PageLoop final : public firepost::FrameLoop {
public:
    PageLoop(firepost::GameApp& app, bool fixedStep) : app_(app), fixedStep_(fixedStep), last_(now()) {
        EmscriptenWebGLContextAttributes attrs;
        emscripten_webgl_init_context_attributes(&attrs);
        attrs.majorVersion = 2;
        attrs.minorVersion = 0;
        attrs.depth = true;
        attrs.antialias = false;
        attrs.alpha = false;
        // The picture stays readable after the frame (screenshots, tests).
        attrs.preserveDrawingBuffer = true;
        context_ = emscripten_webgl_create_context("#canvas", &attrs);
        std::string why;
        if (context_ > 0 && emscripten_webgl_make_context_current(context_) == EMSCRIPTEN_RESULT_SUCCESS) {
            renderer_ = fp::Renderer::create(why);
        } else {
            why = "this browser gives the page no WebGL 2";
        }
        if (!renderer_) std::fprintf(stderr, "firepost: %s; the game runs without its picture\n", why.c_str());
        const char* canvas = "#canvas";
        emscripten_set_touchstart_callback(canvas, this, true, &PageLoop::onTouch);
        emscripten_set_touchmove_callback(canvas, this, true, &PageLoop::onTouch);
        emscripten_set_touchend_callback(canvas, this, true, &PageLoop::onTouch);
        emscripten_set_touchcancel_callback(canvas, this, true, &PageLoop::onTouch);
        emscripten_set_mousedown_callback(canvas, this, true, &PageLoop::onMouse);
        emscripten_set_mousemove_callback(canvas, this, true, &PageLoop::onMouse);
        emscripten_set_mouseup_callback(canvas, this, true, &PageLoop::onMouse);
    }

    bool beginFrame(double& seconds) override {
        resize();
        double t = now();
        if (!fixedStep_) seconds = std::clamp(t - last_, 0.0, kLongestFrame);
        last_ = t;
        return true;
    }
    void endFrame(bool) override {
        if (!renderer_) return;
        fp::OverlayView overlay;
        if (fp::SimulatedAdsSdk* ads = app_.simulatedAds()) {
            overlay.advert = ads->isShowing();
            overlay.rewarded = ads->isShowingRewarded();
            overlay.placement = ads->showingPlacement();
            overlay.secondsLeft = ads->secondsLeft(app_.runtime().clock().unscaledTime());
            overlay.banner = ads->isBannerShown();
        }
        fp::Letterbox box = letterbox();
        box.window = fp::Vec2(static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_));
        const double start = emscripten_get_now();
        renderer_->draw(app_.runtime(), box, overlay);
        // Measuring: wait for the picture itself, not only for its commands to be handed over (reading a pixel
        // back waits for the drawing to finish).
        if (measuring_) {
            unsigned char pixel[4];
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        }
        drawMs_ = emscripten_get_now() - start;
    }
    double takeDrawMs() { return std::exchange(drawMs_, 0.0); }
    /// The canvas fitted into the page's box, in CSS pixels (as touches and the mouse report).
    fp::Letterbox letterbox() const {
        fp::Letterbox box;
        box.canvas = fp::Vec2(fp::Screen::current().width(), fp::Screen::current().height());
        box.window = fp::Vec2(static_cast<float>(cssWidth_), static_cast<float>(cssHeight_));
        return box;
    }
    void setMeasuring(bool on) { measuring_ = on; }

private:
    static double now() { return emscripten_get_now() / 1000.0; }

    void resize() {
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
        cssWidth_ = std::max(cssWidth, 1.0);
        cssHeight_ = std::max(cssHeight, 1.0);
        const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
        const int w = static_cast<int>(cssWidth_ * ratio + 0.5), h = static_cast<int>(cssHeight_ * ratio + 0.5);
        if (w != pixelWidth_ || h != pixelHeight_) {
            pixelWidth_ = w;
            pixelHeight_ = h;
            emscripten_set_canvas_element_size("#canvas", w, h);
        }
    }

    // The advert over the game takes every press: its close button is the only thing to press.
    bool claimedByOverlay(fp::Vec2 canvasPoint) {
        fp::SimulatedAdsSdk* ads = app_.simulatedAds();
        if (!ads || !ads->isShowing()) return false;
        if (fp::OverlayLayout::closeButton().contains(canvasPoint)) ads->closeShowing();
        return true;
    }

    void pointer(fp::InputEvent::Kind kind, double x, double y) {
        const fp::Vec2 p = letterbox().windowToCanvas(fp::Vec2(static_cast<float>(x), static_cast<float>(y)));
        fp::Input& input = app_.runtime().system<fp::Input>();
        switch (kind) {
            case fp::InputEvent::Kind::Down:
                if (down_) return;
                down_ = true;
                claimed_ = claimedByOverlay(p);
                if (!claimed_) input.queue(fp::InputEvent::at(kind, 0, p));
                return;
            case fp::InputEvent::Kind::Move:
                if (down_ && !claimed_) input.queue(fp::InputEvent::at(kind, 0, p));
                return;
            default:
                if (!down_) return;
                down_ = false;
                if (!claimed_) input.queue(fp::InputEvent::at(fp::InputEvent::Kind::Up, 0, p));
                claimed_ = false;
                return;
        }
    }

    // One finger is the pointer: the first that touches, until it lifts; others are ignored.
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto* loop = static_cast<PageLoop*>(self);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART && !loop->down_) {
                loop->finger_ = t.identifier;
                loop->pointer(fp::InputEvent::Kind::Down, t.targetX, t.targetY);
            } else if (t.identifier == loop->finger_ && loop->down_) {
                loop->pointer(type == EMSCRIPTEN_EVENT_TOUCHMOVE ? fp::InputEvent::Kind::Move : fp::InputEvent::Kind::Up,
                              t.targetX, t.targetY);
            }
        }
        return true;  // no scrolling, zooming or emulated mouse events
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto* loop = static_cast<PageLoop*>(self);
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
        const auto kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? fp::InputEvent::Kind::Down
                          : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? fp::InputEvent::Kind::Move
                                                               : fp::InputEvent::Kind::Up;
        loop->pointer(kind, e->targetX, e->targetY);
        return true;
    }

    firepost::GameApp& app_;
    bool fixedStep_;
    double last_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<fp::Renderer> renderer_;
    double cssWidth_ = 1, cssHeight_ = 1;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    bool down_ = false, claimed_ = false;
    int finger_ = -1;
    bool measuring_ = false;
    double drawMs_ = 0;
};

struct PageRun {
    std::unique_ptr<firepost::GameApp> app;
    std::unique_ptr<PageLoop> loop;
};
PageRun* g_run = nullptr;

// Tells the page that the game has ended (it saves the store's files and shows the code).
EM_JS(void, fp_page_game_ended, (int code), {
    if (Module.onGameEnded) Module.onGameEnded(code);
});

// Each frame's game logic and drawing, milliseconds, for the page's benchmark.
EM_JS(void, fp_page_frame_time, (double logicMs, double drawMs), {
    if (Module.onFrameTime) Module.onFrameTime(logicMs, drawMs);
});
// True when the page measures (?bench): the drawing then waits for its picture.
EM_JS(int, fp_page_measuring, (), { return Module.measuring ? 1 : 0; });

void tick() {
    const double start = emscripten_get_now();
    const bool going = g_run->app->step(g_run->loop.get());
    const double drawMs = g_run->loop->takeDrawMs();
    fp_page_frame_time(emscripten_get_now() - start - drawMs, drawMs);
    if (going) return;
    emscripten_cancel_main_loop();
    int code = g_run->app->end();
    std::fflush(stdout);
    fp_page_game_ended(code);
}

}  // namespace

// The page went to the background (hidden tab, switched app) or came back: the application's pause, as a
// phone sends it. The store makes everything durable on a pause; the page then saves its files.
extern "C" EMSCRIPTEN_KEEPALIVE void fp_page_paused(int paused) {
    if (g_run && g_run->app) g_run->app->runtime().sendApplicationPause(paused != 0);
}

// Before the page saves the store's folder: what is set is committed and the log folded into the file.
extern "C" EMSCRIPTEN_KEEPALIVE void fp_page_store_sync() {
    if (g_run && g_run->app) g_run->app->runtime().prefs().sync();
}

// What the page's tests read of the game (page_probe.h): a JSON text, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fp_page_probe() {
    static std::string text;
    text = g_run && g_run->app && g_run->loop ? firepost::probePage(*g_run->app, g_run->loop->letterbox()) : "null";
    return text.c_str();
}

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    auto parsed = firepost::parseOptions(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "firepost: %s\n", parsed.error.c_str());
        fp_page_game_ended(2);
        return 2;
    }
    if (parsed.options.validateContent) return firepost::runMain(parsed.options);
    auto created = firepost::GameApp::create(parsed.options);
    if (!created.app) {
        std::fprintf(stderr, "firepost: %s\n", created.error.c_str());
        fp_page_game_ended(created.exitCode);
        return created.exitCode;
    }
    g_run = new PageRun{std::move(created.app), nullptr};
    g_run->loop = std::make_unique<PageLoop>(*g_run->app, parsed.options.fixedStep);
    g_run->loop->setMeasuring(fp_page_measuring() != 0);
    std::string soundError;
    if (auto mixer = fp::SdlMixer::open(soundError)) g_run->app->runtime().system<fp::AudioSystem>().setBackend(std::move(mixer));
    else std::fprintf(stderr, "firepost: %s\n", soundError.c_str());
    // 0: at the page's animation frames; true: main returns to the page here, and the game lives on.
    emscripten_set_main_loop(tick, 0, true);
    return 0;
}
