#include "platform/ui/ui_text.h"

namespace fp {

std::string Text::displayedText() const { return richText_ ? stripRichText(text_) : text_; }

bool isFormattingTag(std::string_view tag) {
    if (!tag.empty() && tag.front() == '/') {
        tag.remove_prefix(1);
        return tag == "b" || tag == "i" || tag == "size" || tag == "color" || tag == "material";
    }
    if (tag == "b" || tag == "i") return true;
    for (std::string_view withValue : {"size=", "color=", "material="})
        if (tag.size() > withValue.size() && tag.substr(0, withValue.size()) == withValue) return true;
    return tag.size() > 5 && tag.substr(0, 5) == "quad " && tag.back() == '/';
}

std::string stripRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos && isFormattingTag(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

}  // namespace fp
