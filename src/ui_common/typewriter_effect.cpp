#include "ui_common/typewriter_effect.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/ui/ui_toggle.h"
#include "state/default_data.h"
#include "state/game_data.h"

namespace firepost {

namespace {

enum class PieceKind { Character, OpenTag, CloseTag };

struct Piece {
    std::string_view text;
    PieceKind kind;
    std::string_view tagName;  // "color" for "<color=red>" and "</color>"
};

// Bytes of the UTF-8 sequence starting at `i`; a stray byte counts alone.
size_t codePointLength(std::string_view s, size_t i) {
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// The next piece at `i`: a formatting tag when rich text reads it as one, else one code point.
Piece nextPiece(std::string_view s, size_t i, bool richText) {
    if (richText && s[i] == '<') {
        const size_t close = s.find('>', i + 1);
        if (close != std::string_view::npos) {
            const std::string_view inner = s.substr(i + 1, close - i - 1);
            if (fp::isFormattingTag(inner)) {
                const std::string_view text = s.substr(i, close - i + 1);
                if (inner.front() == '/') return {text, PieceKind::CloseTag, inner.substr(1)};
                // An inline picture shows as one character.
                if (inner.back() == '/') return {text, PieceKind::Character, {}};
                return {text, PieceKind::OpenTag, inner.substr(0, inner.find('='))};
            }
        }
    }
    return {s.substr(i, codePointLength(s, i)), PieceKind::Character, {}};
}

}  // namespace

int32_t typedLength(std::string_view words, bool richText) {
    int32_t count = 0;
    for (size_t i = 0; i < words.size();) {
        const Piece p = nextPiece(words, i, richText);
        if (p.kind == PieceKind::Character) ++count;
        i += p.text.size();
    }
    return count;
}

std::string typedPrefix(std::string_view words, int32_t count, bool richText) {
    std::string out;
    std::vector<std::string_view> open;
    int32_t shown = 0;
    for (size_t i = 0; i < words.size() && shown < count;) {
        const Piece p = nextPiece(words, i, richText);
        i += p.text.size();
        out += p.text;
        if (p.kind == PieceKind::Character) {
            ++shown;
        } else if (p.kind == PieceKind::OpenTag) {
            open.push_back(p.tagName);
        } else if (auto it = std::find(open.rbegin(), open.rend(), p.tagName); it != open.rend()) {
            open.erase(std::next(it).base());
        }
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        out += "</";
        out += *it;
        out += '>';
    }
    return out;
}

float TypewriterEffect::secondsPerCharacter(int32_t curLevelNum, int32_t length) {
    const float total =
        DefaultData::levelNeedShowSkip < curLevelNum ? kSentenceSeconds / DefaultData::approachAniMult : kSentenceSeconds;
    if (length <= 0) return kMaxSecondsPerChar;
    return std::clamp(total / static_cast<float>(length), kMinSecondsPerChar, kMaxSecondsPerChar);
}

void TypewriterEffect::start() {
    timer = 0;
    audios = gameObject().getComponent<fp::AudioSource>();
    if (fp::Text* text = myText.get()) text->setText("");
}

void TypewriterEffect::update() { OnStartWriter(); }

void TypewriterEffect::StartEffect(const std::string& word) {
    words = word;
    const fp::Text* text = myText.get();
    const int32_t length = typedLength(words, text ? text->richText() : true);
    charsPerSecond = secondsPerCharacter(GameData::instance().curLevelNum, length);
    // A sentence started while another was still typing starts from its own beginning.
    currentPos = 0;
    timer = 0;
    if (fp::Text* t = myText.get()) t->setText("");
    isActive = true;
    if (length == 0) OnFinish();
}

void TypewriterEffect::OnStartWriter() {
    if (!isActive) return;
    timer += static_cast<float>(fp::Runtime::current().clock().deltaTime());
    if (timer < charsPerSecond) return;
    timer = 0;
    fp::Text* text = myText.get();
    const bool richText = text ? text->richText() : true;
    const int32_t length = typedLength(words, richText);
    currentPos = std::min(currentPos + 1, length);
    if (text) text->setText(typedPrefix(words, currentPos, richText));
    if (fp::AudioSource* click = audios.get(); click && click->clip) click->play();
    if (currentPos >= length) OnFinish();
}

void TypewriterEffect::OnButton() {
    if (const fp::Toggle* toggle = gameObject().getComponentInChildren<fp::Toggle>(true)) isActive = toggle->isOn();
}

void TypewriterEffect::OnFinish() {
    isActive = false;
    timer = 0;
    currentPos = 0;
    if (fp::Text* text = myText.get()) text->setText(words);
    setEnabled(false);
}

}  // namespace firepost
