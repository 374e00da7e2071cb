// Buttons: a click calls the wired calls of the content, then the listeners added by code.
#pragma once

#include <string_view>
#include <vector>

#include "platform/ui/ui_calls.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_selectable.h"

namespace fp {

class Button : public Selectable {
public:
    static constexpr std::string_view kTypeName = "Button";

    template <class V>
    void visitFields(V& v) {
        visitSelectableFields(v);
        v("onClick", onClickCalls_);
    }

    /// Listeners called on each click of an interactable button (after the wired calls).
    UiEvent<>& onClick() { return onClick_; }
    /// Calls wired in content; removeAllListeners leaves them alone.
    const std::vector<UiCall>& onClickCalls() const { return onClickCalls_; }
    void setOnClickCalls(std::vector<UiCall> calls) { onClickCalls_ = std::move(calls); }

    /// Clicks the button as the pointer would: nothing happens unless it is interactable.
    void click();

    void onPointerClick(const PointerEventData& event) override;

private:
    std::vector<UiCall> onClickCalls_;
    UiEvent<> onClick_;
};

}  // namespace fp
