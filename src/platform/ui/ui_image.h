// Image widgets: a picture tinted by a colour, optionally drawn only in part (fill amount).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/assets.h"
#include "platform/core/fields.h"
#include "platform/ui/ui_graphic.h"

namespace fp {

class Image : public Graphic {
public:
    static constexpr std::string_view kTypeName = "Image";

    enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    template <class V>
    void visitFields(V& v) {
        visitGraphicFields(v);
        v("sprite", sprite_);
        v("type", type_);
        v("fillMethod", fillMethod_);
        v("fillAmount", fillAmount_);
        v("fillOrigin", fillOrigin_);
        v("fillClockwise", fillClockwise_);
        v("preserveAspect", preserveAspect_);
    }

    /// The picture; null draws a plain rectangle of the colour.
    const Sprite* sprite() const { return sprite_.get(); }
    void setSprite(const Sprite* sprite) { sprite_ = AssetRef<Sprite>(sprite); }

    Type type() const { return type_; }
    void setType(Type type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method) { fillMethod_ = method; }
    /// The drawn part of a filled image, 0..1 (values outside are clamped, a non-number reads 0).
    float fillAmount() const;
    void setFillAmount(float amount);
    /// Edge or corner the fill starts from (meaning depends on the method).
    int32_t fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int32_t origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }

    /// Sizes the widget's rectangle to the picture's pixel size (no effect without a picture or a rectangle).
    void setNativeSize();

private:
    AssetRef<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    int32_t fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace fp
