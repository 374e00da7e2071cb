#include "platform/ui/ui_selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui_canvas.h"

namespace fp {

void Selectable::setInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
}

bool Selectable::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && groupStateOf(gameObject()).interactable;
}

void Selectable::onPointerDown(const PointerEventData& /*event*/) { pressed_ = isInteractable(); }

void Selectable::onPointerUp(const PointerEventData& /*event*/) { pressed_ = false; }

void Selectable::onDisable() { pressed_ = false; }

}  // namespace fp
