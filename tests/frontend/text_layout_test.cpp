// The text layout both painters share, over made-up fonts whose sizes are easy to count: a character is half
// the face's pixel size wide (three fifths in bold), and a line is the pixel size plus 4 high.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/rich_text.h"
#include "platform/render/text_layout.h"

namespace {

struct FakeFace final : fp::TextFace {
    int pixelSize = 0;
    bool bold = false, italic = false;
};

class FakeMetrics final : public fp::FontMetrics {
public:
    const fp::TextFace* face(int pixelSize, bool bold, bool italic) override {
        if (pixelSize == missingSize) return nullptr;
        auto f = std::make_unique<FakeFace>();
        f->pixelSize = pixelSize;
        f->bold = bold;
        f->italic = italic;
        f->lineSkip = pixelSize + 4;
        faces_.push_back(std::move(f));
        return faces_.back().get();
    }
    int width(const fp::TextFace& face, std::string_view text) override {
        const auto& f = static_cast<const FakeFace&>(face);
        return static_cast<int>(text.size()) * f.pixelSize * (f.bold ? 6 : 5) / 10;
    }

    /// The fonts have no face at this size.
    int missingSize = -1;

private:
    std::vector<std::unique_ptr<FakeFace>> faces_;
};

struct Placed {
    std::string text;
    int left, top;
    bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << "{\"" << p.text << "\", " << p.left << ", " << p.top << "}";
}

std::vector<Placed> placed(const fp::TextLayout& layout) {
    std::vector<Placed> out;
    for (const auto& p : layout.pieces) out.push_back({p.text, p.left, p.top});
    return out;
}

TEST(TextLayout, WordsWrapAlignAndShareTheBaseline) {
    using A = fp::TextAnchor;
    struct Case {
        const char* what;
        const char* text;  // rich text at size 20 (10 px a character at one pixel per unit)
        float pixelsPerUnit;
        int boxWidth, boxHeight;
        A alignment;
        std::vector<Placed> pieces;
        int height, offsetY;
    };
    const Case cases[] = {
        {"a word that does not fit goes to the next line", "aaa bbb ccc", 1, 75, 48, A::UpperLeft,
         {{"aaa", 0, 0}, {"bbb", 40, 0}, {"ccc", 0, 24}}, 48, 0},
        {"trailing spaces do not count against the width", "aaa bbb   ", 1, 70, 24, A::UpperLeft,
         {{"aaa", 0, 0}, {"bbb", 40, 0}}, 24, 0},
        {"a word wider than the box keeps the first line", "abcdefghij klm", 1, 50, 24, A::UpperLeft,
         {{"abcdefghij", 0, 0}, {"klm", 0, 24}}, 48, 0},
        {"a line break starts a line, an empty one too", "a\n\nb", 1, 100, 24, A::UpperLeft,
         {{"a", 0, 0}, {"b", 0, 48}}, 72, 0},
        {"each line centred, the block in the middle", "aaaa bb", 1, 50, 100, A::MiddleCenter,
         {{"aaaa", 5, 0}, {"bb", 15, 24}}, 48, 26},
        {"right and bottom; a taller text rises above its box", "aa\nb", 1, 100, 30, A::LowerRight,
         {{"aa", 80, 0}, {"b", 90, 24}}, 48, -18},
        {"a smaller run sits on the line's baseline", "big <size=10>small</size>", 1, 200, 24, A::UpperLeft,
         {{"big", 0, 0}, {"small", 40, 10}}, 24, 0},
        {"sizes scale with the pixels per unit", "aaa bbb", 0.5f, 35, 24, A::UpperLeft,
         {{"aaa", 0, 0}, {"bbb", 20, 0}}, 14, 0},
        {"spaces alone draw nothing but take their line", "   ", 1, 100, 24, A::UpperLeft, {}, 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMetrics metrics;
        const fp::TextLayout layout = fp::layOutText(fp::parseRichText(c.text, 20), fp::Color{1, 1, 1, 1},
                                                     c.pixelsPerUnit, c.boxWidth, c.boxHeight, c.alignment, metrics);
        EXPECT_EQ(placed(layout), c.pieces);
        EXPECT_EQ(std::make_tuple(layout.width, layout.height, layout.offsetY),
                  std::make_tuple(c.boxWidth, c.height, c.offsetY));
    }
}

// Each run is measured and drawn in its own face (bold and italic asked of the fonts) and colour; a run the fonts
// have no face for is left out, the rest still laid out.
TEST(TextLayout, RunsKeepTheirFaceAndColourAndAFacelessRunIsLeftOut) {
    FakeMetrics metrics;
    metrics.missingSize = 13;
    const fp::Color widget{0.5f, 0.5f, 0.5f, 1};
    auto runs = fp::parseRichText("aa <b>bb</b> <i><color=#ff0000>cc</color></i> <size=13>gone</size>dd", 20);
    const fp::TextLayout layout = fp::layOutText(runs, widget, 1, 400, 24, fp::TextAnchor::UpperLeft, metrics);
    ASSERT_EQ(placed(layout), (std::vector<Placed>{{"aa", 0, 0}, {"bb", 30, 0}, {"cc", 64, 0}, {"dd", 94, 0}}));
    const auto& face = [&](size_t i) { return static_cast<const FakeFace&>(*layout.pieces[i].face); };
    EXPECT_TRUE(face(1).bold && !face(1).italic);
    EXPECT_TRUE(face(2).italic && !face(2).bold);
    EXPECT_EQ(layout.pieces[0].color.r, 0.5f);
    EXPECT_EQ(layout.pieces[2].color.r, 1.0f);
    EXPECT_EQ(layout.pieces[2].color.g, 0.0f);
}

}  // namespace
