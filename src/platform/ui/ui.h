// The widget layer in one include: canvases, rectangles, images, texts, buttons, toggles, input fields,
// canvas groups, wired calls and the event system.
#pragma once

#include "platform/ui/ui_button.h"
#include "platform/ui/ui_calls.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_selectable.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_toggle.h"

namespace fp {

/// Makes the widget components (and the camera) loadable from content by their type names: "Canvas",
/// "CanvasGroup", "RectTransform", "Image", "Text", "Button", "Toggle", "InputField", "Camera".
void registerUiComponents();

}  // namespace fp
