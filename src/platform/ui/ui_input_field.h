// Single-line text input. A press on the field focuses it; typed characters go to the focused field; Enter,
// a press elsewhere or deactivation ends the edit (onEndEdit with the text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_calls.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_selectable.h"
#include "platform/ui/ui_text.h"

namespace fp {

class InputField : public Selectable {
public:
    static constexpr std::string_view kTypeName = "InputField";

    /// Which typed characters the field accepts.
    enum class ContentType : int32_t {
        Standard = 0,
        /// Digits, with one leading minus sign.
        IntegerNumber = 1,
        /// Digits and one decimal point, with one leading minus sign.
        DecimalNumber = 2,
    };

    template <class V>
    void visitFields(V& v) {
        visitSelectableFields(v);
        v("text", text_);
        v("characterLimit", characterLimit_);
        v("contentType", contentType_);
        v("textComponent", textComponent_);
        v("placeholder", placeholder_);
        v("onValueChanged", onValueChangedCalls_);
        v("onEndEdit", onEndEditCalls_);
    }

    const std::string& text() const { return text_; }
    /// Replaces the text (cut to the character limit); a change calls onValueChanged.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);
    /// Characters allowed, 0 for no limit (counted in UTF-8 code points).
    int32_t characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int32_t limit) { characterLimit_ = limit; }
    ContentType contentType() const { return contentType_; }
    void setContentType(ContentType type) { contentType_ = type; }
    /// The text widget that shows the field's text, and the one shown while it is empty.
    Text* textComponent() const { return textComponent_.get(); }
    void setTextComponent(Text* text);
    Graphic* placeholder() const { return placeholder_.get(); }
    void setPlaceholder(Graphic* placeholder);

    /// True while the field takes typed characters.
    bool isFocused() const { return focused_; }
    /// Focuses the field (when interactable).
    void activateInputField();
    /// Ends the edit: unfocuses and calls onEndEdit with the text. Nothing happens when not focused.
    void deactivateInputField();
    /// Types characters at the end, keeping those the content type accepts, up to the character limit.
    void appendText(std::string_view typed);
    /// Removes the last character (one UTF-8 code point).
    void deleteLastCharacter();

    /// Listeners called with the text after each change, and when an edit ends.
    UiEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
    UiEvent<const std::string&>& onEndEdit() { return onEndEdit_; }

    void awake() override;
    void onDisable() override;

private:
    void changeText(std::string text, bool notify);
    void showText();
    bool accepts(const std::string& current, char c) const;

    std::string text_;
    int32_t characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    std::vector<UiCall> onValueChangedCalls_;
    std::vector<UiCall> onEndEditCalls_;
    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onEndEdit_;
    bool focused_ = false;
};

}  // namespace fp
