/*
 * Registers the widget component types and the camera in one function; a new widget needs its own
 * line here before content can name it.
 */
#include "platform/ui/ui.h"

#include "platform/core/camera.h"

namespace fp {

void registerUiComponents() {
    registerComponent<Canvas>();
    registerComponent<CanvasGroup>();
    registerComponent<RectTransform>();
    registerComponent<Image>();
    registerComponent<Text>();
    registerComponent<Button>();
    registerComponent<Toggle>();
    registerComponent<InputField>();
    registerComponent<Camera>();
}

}  // namespace fp
