// The typed guide text of the battle display's guide panel: shows a sentence one character at a time with a
// click per character. Rich-text tags are never typed out: a tag appears whole with the character after it,
// and the part shown so far always has its open tags closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_text.h"

namespace firepost {

class TypewriterEffect : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "TypewriterEffect";
    /// Seconds a whole sentence takes on level 1; later levels take it at the approach speed-up.
    static constexpr float kSentenceSeconds = 3.5f;
    /// Bounds of the seconds per character.
    static constexpr float kMinSecondsPerChar = 0.03f;
    static constexpr float kMaxSecondsPerChar = 0.1f;

    // Fields in declaration order.
    float charsPerSecond = 0.1f;   // despite its name: seconds per character
    std::string words;             // the sentence being typed
    bool isActive = false;         // typing (false while paused or finished)
    float timer = 0;               // seconds since the last character
    fp::Ref<fp::Text> myText;      // the text widget written to
    fp::Ref<fp::AudioSource> audios;  // this object's source; its clip is the click
    int32_t currentPos = 0;        // characters shown

    template <class V>
    void visitFields(V& v) {
        v("charsPerSecond", charsPerSecond);
        v("myText", myText);
    }
    static void describeInvokables(fp::InvokeTable<TypewriterEffect>& t) {
        t.add<&TypewriterEffect::OnButton>("OnButton");
        t.add<&TypewriterEffect::OnFinish>("OnFinish");
    }

    void start() override;
    void update() override;

    /// Starts typing `word` from its first character; an empty sentence finishes at once.
    void StartEffect(const std::string& word);
    /// One frame of typing: at most one more character.
    void OnStartWriter();
    /// Pauses or resumes with the on-state of the toggle among the panel's children.
    void OnButton();
    /// Shows the whole sentence and disables the component.
    void OnFinish();

    /// Seconds per character for a sentence of `length` characters on level `curLevelNum`.
    static float secondsPerCharacter(int32_t curLevelNum, int32_t length);
};

/// Characters a reader sees in `words`: code points outside formatting tags (an inline picture counts as one).
/// Without `richText` every code point counts, tags included.
int32_t typedLength(std::string_view words, bool richText = true);
/// The first `count` characters a reader sees, with the tags before them and a closing tag for each tag left
/// open, so that the part is well formed.
std::string typedPrefix(std::string_view words, int32_t count, bool richText = true);

}  // namespace firepost
