#include "platform/window/window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/base/log.h"
#include "platform/core/screen.h"

namespace fp {

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
    // Without a desktop, SDL would fall back to driving the console's screen itself: never wanted here.
    auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "Window: no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("Window: no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                  config.height, flags);
    if (!w->window_) {
        error = std::string("Window: cannot create the window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->fullscreen_ = config.fullscreen;
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("Window: cannot make an OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    SDL_SetWindowMinimumSize(w->window_, 150, 200);
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

Letterbox Window::letterbox() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    Letterbox box;
    box.canvas = Vec2(Screen::current().width(), Screen::current().height());
    box.window = Vec2(w, h);
    return box;
}

Letterbox Window::drawableLetterbox() const {
    Letterbox box = letterbox();
    box.window = Vec2(drawableWidth(), drawableHeight());
    return box;
}

void Window::present() { SDL_GL_SwapWindow(window_); }

void Window::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarning(std::string("Window: cannot switch full screen (") + SDL_GetError() + ")");
        fullscreen_ = !fullscreen_;
    }
}

WindowEvents Window::pollEvents(const PointerSink& pointer, const std::function<bool(Vec2)>& consumePress) {
    WindowEvents out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, pointer, out, consumePress);
    return out;
}

void Window::handleEvent(const SDL_Event& e, const PointerSink& pointer, WindowEvents& out,
                         const std::function<bool(Vec2)>& consumePress) {
    auto send = [&](InputEvent event) {
        if (pointer) pointer(std::move(event));
    };
    Letterbox box = letterbox();
    auto toCanvas = [&](int x, int y) { return box.windowToCanvas(Vec2(static_cast<float>(x), static_cast<float>(y))); };
    switch (e.type) {
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.changes.push_back({WindowEvents::Change::Kind::Focus, true}); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A release outside the window never comes: lift the finger with the focus.
                    if (pointerDown_ && !pressClaimed_) send(InputEvent::plain(InputEvent::Kind::Up, 0));
                    pointerDown_ = pressClaimed_ = false;
                    out.changes.push_back({WindowEvents::Change::Kind::Focus, false});
                    break;
                case SDL_WINDOWEVENT_MINIMIZED: out.changes.push_back({WindowEvents::Change::Kind::Pause, true}); break;
                case SDL_WINDOWEVENT_RESTORED: out.changes.push_back({WindowEvents::Change::Kind::Pause, false}); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
            else if (e.key.keysym.sym == SDLK_ESCAPE) send(InputEvent{InputEvent::Kind::KeyDown, 0, {}, false, {}, Key::Escape, "window"});
            break;
        // Touch fingers arrive as mouse events too (SDL's default), so one path serves both as the one pointer.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || pointerDown_) break;
            pointerDown_ = true;
            pressClaimed_ = consumePress && consumePress(toCanvas(e.button.x, e.button.y));
            if (pressClaimed_) out.clicks.push_back(toCanvas(e.button.x, e.button.y));
            else send(InputEvent::at(InputEvent::Kind::Down, 0, toCanvas(e.button.x, e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (pointerDown_ && !pressClaimed_) send(InputEvent::at(InputEvent::Kind::Move, 0, toCanvas(e.motion.x, e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !pointerDown_) break;
            pointerDown_ = false;
            if (!pressClaimed_) send(InputEvent::at(InputEvent::Kind::Up, 0, toCanvas(e.button.x, e.button.y)));
            pressClaimed_ = false;
            break;
        default:
            break;
    }
}

}  // namespace fp
