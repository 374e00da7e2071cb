// Text widgets. The text is kept exactly as written, rich-text tags included
// ("<size=40>3</size>/<color=#ff0000ff>5</color>"): the tags are read only when the text is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/ui_graphic.h"

namespace fp {

/// Where text sits in its rectangle.
enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class Text : public Graphic {
public:
    static constexpr std::string_view kTypeName = "Text";

    template <class V>
    void visitFields(V& v) {
        visitGraphicFields(v);
        v("text", text_);
        v("fontSize", fontSize_);
        v("alignment", alignment_);
        v("richText", richText_);
    }

    /// The text as written, tags included.
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    /// Font size in canvas units.
    int32_t fontSize() const { return fontSize_; }
    void setFontSize(int32_t size) { fontSize_ = size; }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; }
    /// Whether tags are read as formatting (true) or shown as written (false).
    bool richText() const { return richText_; }
    void setRichText(bool on) { richText_ = on; }
    /// What a reader sees: the text without its formatting tags when rich text is on.
    std::string displayedText() const;

private:
    std::string text_;
    int32_t fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
};

/// True when `tag`, the text between '<' and '>', is one of the formatting tags stripRichText removes.
bool isFormattingTag(std::string_view tag);

/// Removes the formatting tags <b>, <i>, <size=...>, <color=...>, <material=...> and their closing forms, and
/// <quad .../>; anything else in angle brackets stays as written.
std::string stripRichText(std::string_view text);

}  // namespace fp
