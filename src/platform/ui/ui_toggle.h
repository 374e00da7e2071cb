// Toggles: an on/off switch flipped by a click; its check mark shows while it is on.
#pragma once

#include <string_view>
#include <vector>

#include "platform/ui/ui_calls.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_selectable.h"

namespace fp {

class Toggle : public Selectable {
public:
    static constexpr std::string_view kTypeName = "Toggle";

    template <class V>
    void visitFields(V& v) {
        visitSelectableFields(v);
        v("isOn", isOn_);
        v("graphic", graphic_);
        v("onValueChanged", onValueChangedCalls_);
    }

    bool isOn() const { return isOn_; }
    /// Changes the state; a real change calls the wired calls (with "true"/"false" for an empty argument), then
    /// the listeners.
    void setIsOn(bool on);
    /// Changes the state without telling anyone.
    void setIsOnWithoutNotify(bool on);

    /// Listeners called with the new state on each change.
    UiEvent<bool>& onValueChanged() { return onValueChanged_; }
    const std::vector<UiCall>& onValueChangedCalls() const { return onValueChangedCalls_; }
    void setOnValueChangedCalls(std::vector<UiCall> calls) { onValueChangedCalls_ = std::move(calls); }

    /// The check mark: enabled exactly while the toggle is on.
    Graphic* graphic() const { return graphic_.get(); }
    void setGraphic(Graphic* graphic);

    void awake() override;
    void onPointerClick(const PointerEventData& event) override;

private:
    void showState();

    bool isOn_ = true;
    Ref<Graphic> graphic_;
    std::vector<UiCall> onValueChangedCalls_;
    UiEvent<bool> onValueChanged_;
};

}  // namespace fp
