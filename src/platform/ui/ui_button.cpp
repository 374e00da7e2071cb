/*
 * Sends pointer clicks and clicks from code through one check, so a non-interactable button runs
 * neither wired calls nor listeners.
 */
#include "platform/ui/ui_button.h"

#include "platform/core/game_object.h"

namespace fp {

void Button::click() {
    if (!isInteractable()) return;
    invokeUiCalls(onClickCalls_, {}, gameObject(), "onClick");
    onClick_.invoke();
}

void Button::onPointerClick(const PointerEventData& /*event*/) { click(); }

}  // namespace fp
