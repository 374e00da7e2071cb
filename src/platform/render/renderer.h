// Draws a read-only view of the runtime's world with OpenGL 3.3: the main camera's view of every active mesh
// renderer (one directional light, ambient, distance fog, outlines as back-face hulls), particle effects as
// camera-facing quads, then every canvas's widgets, then the front end's own overlays. Drawing never changes
// the game's state. A GL context must be current while a renderer exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math_types.h"
#include "platform/ui/ui_rect.h"
#include "platform/window/letterbox.h"

namespace fp {

class Runtime;

/// What the front end shows over the game: the simulated SDK's adverts, notices and the banner's area.
struct OverlayView {
    bool advert = false;
    bool rewarded = false;
    std::string placement;
    /// Seconds until the advert ends by itself.
    double secondsLeft = 0;
    /// A notice that fades (the toast); alpha 0 hides it.
    std::string notice;
    float noticeAlpha = 0;
    bool banner = false;
};

/// Where the overlays' parts sit, canvas pixels (y up): shared by the drawing and the pointer.
struct OverlayLayout {
    static UiRect closeButton();
    static UiRect bannerArea();
};

struct RenderStats {
    int meshDraws = 0, outlineDraws = 0, particles = 0, widgets = 0, texts = 0;
    /// Plain rectangles over the whole canvas, folded into the colours of what lies under them.
    int flashes = 0;
};

class Renderer {
public:
    /// Null with `error` set when the context lacks what the renderer needs (shaders that do not compile).
    static std::unique_ptr<Renderer> create(std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws one frame into the current framebuffer, the canvas fitted by `box` (drawable pixels).
    void draw(Runtime& runtime, const Letterbox& box, const OverlayView& overlay);
    /// The framebuffer's pixels, RGBA8, rows from the top.
    std::vector<uint8_t> readPixels(int width, int height) const;
    const RenderStats& stats() const { return stats_; }

private:
    Renderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

/// Writes RGBA8 pixels (rows from the top) as a PNG; false with `error` set when the file cannot be written.
bool writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace fp
