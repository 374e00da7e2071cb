#include "platform/ui/ui_input_field.h"

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/ui/ui_event_system.h"

namespace fp {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t codePointCount(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if (!isContinuationByte(c)) ++n;
    return n;
}

// The longest prefix of `s` with at most `limit` code points.
std::string_view cutToCodePoints(std::string_view s, size_t limit) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (isContinuationByte(s[i])) continue;
        if (n == limit) return s.substr(0, i);
        ++n;
    }
    return s;
}

}  // namespace

void InputField::setText(std::string text) { changeText(std::move(text), true); }

void InputField::setTextWithoutNotify(std::string text) { changeText(std::move(text), false); }

void InputField::changeText(std::string text, bool notify) {
    if (characterLimit_ > 0) text = std::string(cutToCodePoints(text, static_cast<size_t>(characterLimit_)));
    if (text == text_) return;
    text_ = std::move(text);
    showText();
    if (!notify) return;
    invokeUiCalls(onValueChangedCalls_, text_, gameObject(), "onValueChanged");
    onValueChanged_.invoke(text_);
}

void InputField::setTextComponent(Text* text) {
    textComponent_ = Ref<Text>(text);
    showText();
}

void InputField::setPlaceholder(Graphic* placeholder) {
    placeholder_ = Ref<Graphic>(placeholder);
    showText();
}

void InputField::showText() {
    if (Text* t = textComponent_.get()) t->setText(text_);
    if (Graphic* p = placeholder_.get()) p->setEnabled(text_.empty());
}

bool InputField::accepts(const std::string& current, char c) const {
    // A single-line field takes no control characters (a newline ends nothing here; Enter is a key).
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    switch (contentType_) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            return (c >= '0' && c <= '9') || (c == '-' && current.empty());
        case ContentType::DecimalNumber:
            return (c >= '0' && c <= '9') || (c == '-' && current.empty()) ||
                   (c == '.' && current.find('.') == std::string::npos);
    }
    return false;
}

void InputField::appendText(std::string_view typed) {
    std::string next = text_;
    size_t count = codePointCount(next);
    for (size_t i = 0; i < typed.size();) {
        // One code point at a time: its lead byte decides, its continuation bytes come along.
        size_t len = 1;
        while (i + len < typed.size() && isContinuationByte(typed[i + len])) ++len;
        bool fits = characterLimit_ <= 0 || count < static_cast<size_t>(characterLimit_);
        if (fits && accepts(next, typed[i])) {
            next.append(typed.substr(i, len));
            ++count;
        }
        i += len;
    }
    setText(std::move(next));
}

void InputField::deleteLastCharacter() {
    if (text_.empty()) return;
    std::string next = text_;
    while (!next.empty() && isContinuationByte(next.back())) next.pop_back();
    if (!next.empty()) next.pop_back();
    setText(std::move(next));
}

void InputField::activateInputField() {
    if (focused_ || !isInteractable()) return;
    focused_ = true;
    Runtime::current().system<EventSystem>().setFocusedInputField(this);
}

void InputField::deactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    EventSystem& events = Runtime::current().system<EventSystem>();
    if (events.focusedInputField() == this) events.setFocusedInputField(nullptr);
    invokeUiCalls(onEndEditCalls_, text_, gameObject(), "onEndEdit");
    onEndEdit_.invoke(text_);
}

void InputField::awake() {
    if (characterLimit_ > 0) text_ = std::string(cutToCodePoints(text_, static_cast<size_t>(characterLimit_)));
    showText();
}

void InputField::onDisable() {
    Selectable::onDisable();
    deactivateInputField();
}

}  // namespace fp
