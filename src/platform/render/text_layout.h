// Where the words of a rich text go in its box, the same for both text painters (SDL_ttf on the desktop,
// stb_truetype in the browser): words, each with its trailing spaces, placed greedily on lines no wider than the
// box; a line break in the text starts a line; runs of different sizes on one line share its baseline; each line
// is aligned in the box, and the block of lines too. The fonts are asked through FontMetrics only, so a test can
// lay out with made-up ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/rich_text.h"
#include "platform/ui/ui_text.h"

namespace fp {

/// A font at one pixel size and style, as a painter opened it (each painter derives its own).
struct TextFace {
    virtual ~TextFace() = default;
    /// From one line's top to the next's, and from a line's top to its baseline, pixels.
    int lineSkip = 0, ascent = 0;
};

/// What the layout needs to know of the fonts.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    /// The face a run is set in, `pixelSize` pixels high; null when there is none (the run is left out).
    virtual const TextFace* face(int pixelSize, bool bold, bool italic) = 0;
    /// How far `text` (UTF-8) set in `face` advances the pen, pixels.
    virtual int width(const TextFace& face, std::string_view text) = 0;
};

struct TextLayout {
    struct Piece {
        /// The word as it is drawn: its trailing spaces dropped (never empty).
        std::string text;
        const TextFace* face;
        Color color;
        /// The top-left corner of the word's line box in its own face, pixels from the picture's top-left (y down):
        /// the word's baseline lies the face's ascent below `top`.
        int left = 0, top = 0;
    };
    /// The picture: the box's width, and the lines' height (at least 1).
    int width = 1, height = 1;
    /// The picture's top below the box's top, pixels (negative: a text taller than its box rises above it).
    int offsetY = 0;
    std::vector<Piece> pieces;
};

/// Lays `runs` out at `pixelsPerUnit` pixels per canvas unit in a box of `boxWidth` x `boxHeight` pixels (each at
/// least 1), aligned as `alignment` says. `color` is the colour of runs that have none of their own.
TextLayout layOutText(const std::vector<TextRun>& runs, Color color, float pixelsPerUnit, int boxWidth, int boxHeight,
                      TextAnchor alignment, FontMetrics& metrics);

}  // namespace fp
