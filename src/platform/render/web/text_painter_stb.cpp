// The browser build's text painter: the desktop's layout (text_layout.h) with glyphs rasterised by stb_truetype
// from the DejaVu fonts packed beside the content (no SDL_ttf in the page).
#include "platform/render/text_painter.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/log.h"

namespace fp {

namespace {

struct Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};
// Both faces live for the process: the pages of one font are shared by every painter.
Face g_faces[2];

bool loadFace(Face& face, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    face.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !face.data.empty() && stbtt_InitFont(&face.info, face.data.data(), stbtt_GetFontOffsetForIndex(face.data.data(), 0));
}

// Decodes one UTF-8 code point at `i` (a bad byte reads as itself).
uint32_t nextCodePoint(const std::string& s, size_t& i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    uint32_t c = b(i);
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more == 0 || i + static_cast<size_t>(more) >= s.size()) {
        ++i;
        return c;
    }
    c &= 0x3Fu >> more;
    for (int k = 1; k <= more; ++k) c = (c << 6) | (b(i + static_cast<size_t>(k)) & 0x3Fu);
    i += static_cast<size_t>(more) + 1;
    return c;
}

// One face of a font file at one pixel size (stb_truetype has no styles: italic is set upright).
struct StbFace final : TextFace {
    StbFace(const stbtt_fontinfo* info, int pixelSize)
        : face(info), scale(stbtt_ScaleForPixelHeight(info, static_cast<float>(pixelSize))) {
        int a = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(info, &a, &descent, &gap);
        ascent = static_cast<int>(std::lround(static_cast<float>(a) * scale));
        lineSkip = static_cast<int>(std::lround(static_cast<float>(a - descent + gap) * scale));
    }
    const stbtt_fontinfo* face;
    float scale;
};

const StbFace& stbOf(const TextFace& face) { return static_cast<const StbFace&>(face); }

}  // namespace

std::unique_ptr<TextPainter> TextPainter::create(std::string& error) {
    std::filesystem::path dir = "/fonts";
    if (const char* env = std::getenv("FIREPOST_FONT_DIR")) dir = env;
    if (g_faces[0].data.empty() && !loadFace(g_faces[0], dir / "DejaVuSans.ttf")) {
        error = "Text: cannot read the font " + (dir / "DejaVuSans.ttf").string() + "; texts are not drawn";
        return nullptr;
    }
    if (g_faces[1].data.empty() && !loadFace(g_faces[1], dir / "DejaVuSans-Bold.ttf")) g_faces[1] = g_faces[0];
    std::unique_ptr<TextPainter> p(new TextPainter());
    p->regular_ = (dir / "DejaVuSans.ttf").string();
    p->bold_ = (dir / "DejaVuSans-Bold.ttf").string();
    return p;
}

std::unique_ptr<TextFace> TextPainter::open(int pixelSize, bool bold, bool /*italic*/) {
    return std::make_unique<StbFace>(&g_faces[bold ? 1 : 0].info, pixelSize);
}

int TextPainter::width(const TextFace& face, std::string_view text) {
    const StbFace& f = stbOf(face);
    const std::string s(text);
    float x = 0;
    int prev = 0;
    for (size_t i = 0; i < s.size();) {
        int glyph = stbtt_FindGlyphIndex(f.face, static_cast<int>(nextCodePoint(s, i)));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(f.face, glyph, &advance, &bearing);
        if (prev) x += static_cast<float>(stbtt_GetGlyphKernAdvance(f.face, prev, glyph)) * f.scale;
        x += static_cast<float>(advance) * f.scale;
        prev = glyph;
    }
    return static_cast<int>(std::ceil(x));
}

TextPicture TextPainter::paint(const std::vector<TextRun>& runs, Color color, float pixelsPerUnit, int boxWidth,
                               int boxHeight, TextAnchor alignment) {
    const TextLayout layout = layOutText(runs, color, pixelsPerUnit, boxWidth, boxHeight, alignment, *this);
    TextPicture out = blankPictureFor(layout);
    std::vector<unsigned char> coverage;
    for (const TextLayout::Piece& p : layout.pieces) {
        const StbFace& f = stbOf(*p.face);
        const std::string& shown = p.text;
        const int baseline = p.top + f.ascent;
        float pen = static_cast<float>(p.left);
        int prev = 0;
        for (size_t i = 0; i < shown.size();) {
            int glyph = stbtt_FindGlyphIndex(f.face, static_cast<int>(nextCodePoint(shown, i)));
            if (prev) pen += static_cast<float>(stbtt_GetGlyphKernAdvance(f.face, prev, glyph)) * f.scale;
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBox(f.face, glyph, f.scale, f.scale, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            if (gw > 0 && gh > 0) {
                coverage.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh), 0);
                stbtt_MakeGlyphBitmap(f.face, coverage.data(), gw, gh, gw, f.scale, f.scale, glyph);
                const int ox = static_cast<int>(std::floor(pen)) + x0, oy = baseline + y0;
                for (int gy = 0; gy < gh; ++gy) {
                    const int y = oy + gy;
                    if (y < 0 || y >= out.height) continue;
                    for (int gx = 0; gx < gw; ++gx) {
                        const int px = ox + gx;
                        if (px < 0 || px >= out.width) continue;
                        const float a = static_cast<float>(coverage[static_cast<size_t>(gy * gw + gx)]) / 255.0f * p.color.a;
                        uint8_t* d = &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(px)) * 4];
                        // Over what is already there (neighbouring glyphs may touch), colour not premultiplied.
                        const float da = static_cast<float>(d[3]) / 255.0f, oa = a + da * (1 - a);
                        if (oa <= 0) continue;
                        const float src[3] = {p.color.r, p.color.g, p.color.b};
                        for (int k = 0; k < 3; ++k) {
                            const float v = (src[k] * a + static_cast<float>(d[k]) / 255.0f * da * (1 - a)) / oa;
                            d[k] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
                        }
                        d[3] = static_cast<uint8_t>(std::lround(oa * 255));
                    }
                }
            }
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(f.face, glyph, &advance, &bearing);
            pen += static_cast<float>(advance) * f.scale;
            prev = glyph;
        }
    }
    return out;
}

}  // namespace fp
