#include "platform/ui_graphic.h"

#include "platform/game_object.h"
#include "platform/ui_rect.h"

namespace fp {

RectTransform* Graphic::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return ui_layout::rootCanvasOf(gameObject()); }

}  // namespace fp
