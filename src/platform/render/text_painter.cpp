#include "platform/render/text_painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/base/log.h"

namespace fp {

namespace {

std::string findFont(const char* file) {
    std::vector<std::filesystem::path> dirs;
    if (const char* env = std::getenv("FIREPOST_FONT_DIR")) dirs.emplace_back(env);
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    dirs.emplace_back("/usr/share/fonts/dejavu");
    dirs.emplace_back("/usr/share/fonts/TTF");
    std::error_code ec;
    for (auto& d : dirs)
        if (std::filesystem::is_regular_file(d / file, ec)) return (d / file).string();
    return {};
}

// One SDL_ttf font: a file at one pixel size, its style set once.
struct SdlFace final : TextFace {
    explicit SdlFace(TTF_Font* f) : font(f) {
        lineSkip = TTF_FontLineSkip(f);
        ascent = TTF_FontAscent(f);
    }
    ~SdlFace() override { TTF_CloseFont(font); }
    SdlFace(const SdlFace&) = delete;
    SdlFace& operator=(const SdlFace&) = delete;
    TTF_Font* font;
};

TTF_Font* fontOf(const TextFace& face) { return static_cast<const SdlFace&>(face).font; }

}  // namespace

std::unique_ptr<TextPainter> TextPainter::create(std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("Text: cannot start the font library (") + TTF_GetError() + ")";
        return nullptr;
    }
    std::unique_ptr<TextPainter> p(new TextPainter());
    p->regular_ = findFont("DejaVuSans.ttf");
    p->bold_ = findFont("DejaVuSans-Bold.ttf");
    if (p->regular_.empty()) {
        error = "Text: the font DejaVuSans.ttf is missing (install fonts-dejavu-core, or set FIREPOST_FONT_DIR); texts are not drawn";
        return nullptr;
    }
    if (p->bold_.empty()) p->bold_ = p->regular_;
    if (!p->face(14, false, false)) {
        error = "Text: cannot read the font " + p->regular_ + " (" + TTF_GetError() + "); texts are not drawn";
        return nullptr;
    }
    return p;
}

std::unique_ptr<TextFace> TextPainter::open(int pixelSize, bool bold, bool italic) {
    TTF_Font* f = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixelSize);
    if (!f && bold) f = TTF_OpenFont(regular_.c_str(), pixelSize);
    if (!f) return nullptr;
    TTF_SetFontStyle(f, italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL);
    return std::make_unique<SdlFace>(f);
}

int TextPainter::width(const TextFace& face, std::string_view text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(fontOf(face), std::string(text).c_str(), &w, &h);
    return w;
}

TextPicture TextPainter::paint(const std::vector<TextRun>& runs, Color color, float pixelsPerUnit, int boxWidth,
                               int boxHeight, TextAnchor alignment) {
    const TextLayout layout = layOutText(runs, color, pixelsPerUnit, boxWidth, boxHeight, alignment, *this);
    TextPicture out = blankPictureFor(layout);
    auto toSdl = [](Color c) {
        auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
    };
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, out.width, out.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!target) return out;
    SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 0, 0, 0, 0));
    for (const TextLayout::Piece& p : layout.pieces) {
        // SDL_ttf's picture of a text starts at the top of the face's line box.
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(fontOf(*p.face), p.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) continue;
        const SDL_Color c = toSdl(p.color);
        SDL_SetSurfaceColorMod(glyphs, c.r, c.g, c.b);
        SDL_SetSurfaceAlphaMod(glyphs, c.a);
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
        SDL_Rect dst{p.left, p.top, glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, target, &dst);
        SDL_FreeSurface(glyphs);
    }
    SDL_LockSurface(target);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * static_cast<size_t>(out.width) * 4],
                    static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(y) * target->pitch,
                    static_cast<size_t>(out.width) * 4);
    SDL_UnlockSurface(target);
    SDL_FreeSurface(target);
    // Blending onto the cleared (transparent black) picture multiplied every pixel's colour by its coverage;
    // the renderer blends by alpha itself, so the colour is divided back out or edges would darken twice.
    for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        unsigned a = out.rgba[i + 3];
        if (a == 0 || a == 255) continue;
        for (size_t k = 0; k < 3; ++k) out.rgba[i + k] = static_cast<uint8_t>(std::min(255u, (out.rgba[i + k] * 255u + a / 2) / a));
    }
    return out;
}

}  // namespace fp
