#include "hall/city_marker.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui_image.h"

namespace firepost {

void CityMarker::makeRed() {
    if (auto* image = gameObject().getComponent<fp::Image>()) image->setColor(red);
}

void CityMarker::makeBlue() {
    if (auto* image = gameObject().getComponent<fp::Image>()) image->setColor(blue);
}

}  // namespace firepost
