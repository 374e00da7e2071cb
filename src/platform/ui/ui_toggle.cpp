#include "platform/ui/ui_toggle.h"

#include "platform/core/game_object.h"

namespace fp {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    showState();
    invokeUiCalls(onValueChangedCalls_, on ? "true" : "false", gameObject(), "onValueChanged");
    onValueChanged_.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showState();
}

void Toggle::setGraphic(Graphic* graphic) {
    graphic_ = Ref<Graphic>(graphic);
    showState();
}

void Toggle::showState() {
    if (Graphic* g = graphic_.get()) g->setEnabled(isOn_);
}

void Toggle::awake() { showState(); }

void Toggle::onPointerClick(const PointerEventData& /*event*/) {
    if (isInteractable()) setIsOn(!isOn_);
}

}  // namespace fp
