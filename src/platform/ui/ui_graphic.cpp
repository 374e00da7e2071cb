#include "platform/ui/ui_graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui_rect.h"

namespace fp {

RectTransform* Graphic::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return ui_layout::rootCanvasOf(gameObject()); }

}  // namespace fp
