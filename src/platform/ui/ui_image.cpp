#include "platform/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_rect.h"

namespace fp {

float Image::fillAmount() const { return std::isnan(fillAmount_) ? 0.0f : std::clamp(fillAmount_, 0.0f, 1.0f); }

void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

void Image::setNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite_) return;
    rt->setSizeDelta(Vec2(static_cast<float>(sprite_->width), static_cast<float>(sprite_->height)));
}

}  // namespace fp
