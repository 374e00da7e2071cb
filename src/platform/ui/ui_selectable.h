// Widgets the player operates (buttons, toggles, input fields): an interactable switch and a pressed state.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/ui_pointer.h"

namespace fp {

class Selectable : public Component, public PointerHandler {
public:
    /// The widget's own switch; see isInteractable for the effective state.
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    /// True when the switch is on, the component is active and enabled, and no canvas group above forbids it.
    bool isInteractable() const;
    /// True between a press on the widget and its release (only while interactable).
    bool isPressed() const { return pressed_; }

    void onPointerDown(const PointerEventData& event) override;
    void onPointerUp(const PointerEventData& event) override;
    void onDisable() override;

protected:
    template <class V>
    void visitSelectableFields(V& v) {
        v("interactable", interactable_);
    }

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace fp
