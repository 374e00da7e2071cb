#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace fp {

namespace {

// A word on its line before the lines are aligned: where it starts from the line's left edge.
struct Placed {
    std::string text;
    const TextFace* face;
    Color color;
    int x = 0;
    size_t line = 0;
};

std::string withoutTrailingSpaces(const std::string& word) {
    const size_t last = word.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : word.substr(0, last + 1);
}

}  // namespace

TextLayout layOutText(const std::vector<TextRun>& runs, Color color, float pixelsPerUnit, int boxWidth, int boxHeight,
                      TextAnchor alignment, FontMetrics& metrics) {
    boxWidth = std::max(boxWidth, 1);
    boxHeight = std::max(boxHeight, 1);
    std::vector<Placed> placed;
    // Per line: its height (the tallest face on it) and its width (trailing spaces not counted).
    std::vector<int> heights{0}, widths{0};
    int x = 0;
    auto newLine = [&](int height) {
        x = 0;
        heights.push_back(height);
        widths.push_back(0);
    };
    for (const TextRun& run : runs) {
        const TextFace* face = metrics.face(static_cast<int>(std::lround(run.size * pixelsPerUnit)), run.bold, run.italic);
        if (!face) continue;
        const int skip = face->lineSkip;
        const Color c = run.hasColor ? run.color : color;
        heights.back() = std::max(heights.back(), skip);
        size_t i = 0;
        while (i < run.text.size()) {
            if (run.text[i] == '\n') {
                newLine(skip);
                ++i;
                continue;
            }
            size_t end = run.text.find_first_of(" \n", i);
            if (end == std::string::npos) end = run.text.size();
            while (end < run.text.size() && run.text[end] == ' ') ++end;
            std::string word = run.text.substr(i, end - i);
            i = end;
            std::string shown = withoutTrailingSpaces(word);
            const int advance = metrics.width(*face, word);
            // Trailing spaces do not count against the line's width; a word wider than the box keeps a line of its own.
            const int inked = metrics.width(*face, shown);
            if (x > 0 && x + inked > boxWidth) newLine(skip);
            if (!shown.empty()) placed.push_back({std::move(shown), face, c, x, heights.size() - 1});
            x += advance;
            widths.back() = std::max(widths.back(), x - (advance - inked));
        }
    }
    TextLayout out;
    int total = 0;
    std::vector<int> tops;
    for (int h : heights) {
        tops.push_back(total);
        total += h;
    }
    const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    out.width = boxWidth;
    out.height = std::max(total, 1);
    out.offsetY = row == 0 ? 0 : row == 1 ? (boxHeight - total) / 2 : boxHeight - total;
    out.pieces.reserve(placed.size());
    for (Placed& p : placed) {
        const int lineWidth = widths[p.line];
        const int left = column == 0 ? 0 : column == 1 ? (boxWidth - lineWidth) / 2 : boxWidth - lineWidth;
        // Runs of different sizes on one line share its baseline: a smaller face's box sits at the line's bottom.
        const int top = tops[p.line] + heights[p.line] - p.face->lineSkip;
        out.pieces.push_back({std::move(p.text), p.face, p.color, left + p.x, top});
    }
    return out;
}

}  // namespace fp
