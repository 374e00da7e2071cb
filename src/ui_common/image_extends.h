// The click-through image: drawn like any image, but never hit by the pointer, so touches reach what lies
// behind it.
#pragma once

#include <string_view>

#include "platform/ui/ui_image.h"

namespace firepost {

class ImageExtends : public fp::Image {
public:
    static constexpr std::string_view kTypeName = "ImageExtends";

    template <class V>
    void visitFields(V& v) {
        fp::Image::visitFields(v);
    }

    /// Every point is outside: the hit test always passes through.
    bool isRaycastLocationValid(fp::Vec2 screenPoint) const override;
};

}  // namespace firepost
