// Text in the DejaVu fonts: runs of rich text wrapped inside a box and aligned (text_layout.h), drawn into an
// RGBA picture once per change of the text (the renderer keeps the pictures). The desktop sets the glyphs with
// SDL_ttf (text_painter.cpp), the browser with stb_truetype (web/text_painter_stb.cpp).
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/render/rich_text.h"
#include "platform/render/text_layout.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace fp {

struct TextPicture {
    int width = 0, height = 0;
    /// Rows from the top, RGBA8, not premultiplied.
    std::vector<uint8_t> rgba;
    /// Where the picture's top-left corner lies relative to the box's top-left corner, pixels (y down).
    int offsetX = 0, offsetY = 0;
};

/// The picture a layout is painted into: its size and place, every pixel clear. Shared by both rasterisers.
inline TextPicture blankPictureFor(const TextLayout& layout) {
    TextPicture out;
    out.width = layout.width;
    out.height = layout.height;
    out.offsetY = layout.offsetY;
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    return out;
}

/// Where `picture`, painted for the rectangle `box` (canvas units, y up) at `pixelsPerUnit`, is drawn: one
/// texel per framebuffer pixel, its corner on a whole pixel, so strokes stay sharp wherever the box lies. Shared
/// by both rasterisers (SDL_ttf on the desktop, stb_truetype in the browser).
inline UiRect placeTextPicture(const TextPicture& picture, UiRect box, float pixelsPerUnit) {
    if (!(pixelsPerUnit > 0)) return UiRect{box.min, Vec2(0, 0)};
    float left = std::round(box.min.x * pixelsPerUnit + static_cast<float>(picture.offsetX));
    float top = std::round(box.max().y * pixelsPerUnit - static_cast<float>(picture.offsetY));
    Vec2 size(static_cast<float>(picture.width), static_cast<float>(picture.height));
    return UiRect{Vec2(left, top - size.y) / pixelsPerUnit, size / pixelsPerUnit};
}

class TextPainter final : private FontMetrics {
public:
    /// Opens the regular and bold fonts (the DejaVu fonts; FIREPOST_FONT_DIR may name their folder). Null with
    /// `error` set when a font cannot be opened.
    static std::unique_ptr<TextPainter> create(std::string& error);
    ~TextPainter() override = default;
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    /// Sets `runs` at `pixelsPerUnit` pixels per canvas unit, wrapped at the box's width and aligned in it
    /// (a text taller than its box overflows as its alignment says). `color` applies to runs without a colour.
    TextPicture paint(const std::vector<TextRun>& runs, Color color, float pixelsPerUnit, int boxWidth, int boxHeight,
                      TextAnchor alignment);

private:
    TextPainter() = default;
    // The fonts as the layout sees them: one face per pixel size (clamped to 4..400) and style, opened on first
    // use by the painter's font library (null when it cannot).
    const TextFace* face(int pixelSize, bool bold, bool italic) override {
        pixelSize = pixelSize < 4 ? 4 : pixelSize > 400 ? 400 : pixelSize;
        auto [slot, added] = faces_.try_emplace({pixelSize, bold, italic});
        if (added) slot->second = open(pixelSize, bold, italic);
        return slot->second.get();
    }
    int width(const TextFace& face, std::string_view text) override;
    std::unique_ptr<TextFace> open(int pixelSize, bool bold, bool italic);

    std::string regular_, bold_;
    std::map<std::tuple<int, bool, bool>, std::unique_ptr<TextFace>> faces_;
};

}  // namespace fp
