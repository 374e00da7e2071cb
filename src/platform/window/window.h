// The desktop window: an SDL window with an OpenGL 3.3 core context, its events turned into the one pointer
// of the game's input and into the application's notifications.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/window/letterbox.h"

struct SDL_Window;
union SDL_Event;

namespace fp {

struct WindowConfig {
    std::string title = "firepost";
    /// Window size in screen pixels; portrait by default.
    int width = 450, height = 800;
    bool vsync = true;
    /// Open full screen (F11 switches at any time).
    bool fullscreen = false;
};

/// Where the window's pointer events go (the input system's queue, read at the next frame's start).
using PointerSink = std::function<void(InputEvent)>;

/// What one pass over the window's events found, beyond pointer input.
struct WindowEvents {
    bool quit = false;
    /// Focus or minimise changes in the order they happened: (focus?, value) pairs.
    struct Change {
        enum class Kind { Focus, Pause } kind;
        bool value;
    };
    std::vector<Change> changes;
    /// Clicks (press and release) on the canvas, canvas pixels, for overlays drawn over the game.
    std::vector<Vec2> clicks;
};

class Window {
public:
    /// Opens the window and its GL context (current on this thread). Null with `error` set when there is no
    /// display or no OpenGL 3.3 context can be made.
    static std::unique_ptr<Window> open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Reads every pending event: pointer events (canvas pixels) go to `pointer`, the rest into the result.
    /// `consumePress` may claim a press at a canvas point (an overlay over the game): that press, its moves
    /// and its release never reach the game.
    WindowEvents pollEvents(const PointerSink& pointer, const std::function<bool(Vec2)>& consumePress = {});
    /// Handles one event (pollEvents' body).
    void handleEvent(const SDL_Event& event, const PointerSink& pointer, WindowEvents& out,
                     const std::function<bool(Vec2)>& consumePress);

    /// Shows the frame drawn since the last call.
    void present();
    void toggleFullscreen();
    bool isFullscreen() const { return fullscreen_; }
    /// Drawable size in pixels (the GL framebuffer).
    int drawableWidth() const;
    int drawableHeight() const;
    /// The canvas fitted into the window (in window coordinates, as the pointer reads).
    Letterbox letterbox() const;
    /// The canvas fitted into the drawable (GL pixels).
    Letterbox drawableLetterbox() const;
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool pointerDown_ = false;
    bool pressClaimed_ = false;
};

}  // namespace fp
