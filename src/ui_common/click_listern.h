// The click relay: forwards the pointer's click, press and release on a widget to up to three callbacks, each
// called with the widget's transform and one shared parameter; optionally the widget shrinks while pressed.
#pragma once

#include <any>
#include <functional>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_pointer.h"

namespace firepost {

/// A relay callback: the pressed widget's transform and the relay's parameter.
using ClickCallBack = std::function<void(fp::Transform& t, const std::any& parm)>;

class ClickListern : public fp::Component, public fp::PointerHandler {
public:
    static constexpr std::string_view kTypeName = "ClickListern";
    /// Written when AddCallBack finds no relay on the transform it was given.
    static constexpr std::string_view kGetComponentFailed = "----------GetComponentFailed----------";
    /// Scale of a zooming widget while it is pressed.
    static constexpr float kPressedScale = 0.9f;

    // Fields in declaration order.
    ClickCallBack mCallBack;   // click
    ClickCallBack mCallBack1;  // press
    ClickCallBack mCallBack2;  // release
    std::any mParm;            // passed to every callback
    bool isZoom = false;       // shrink while pressed

    template <class V>
    void visitFields(V& v) {
        v("isZoom", isZoom);
    }

    /// Binds the relay on `trans`: its SetCallBack with the same values. Without a relay there (or without a
    /// transform) writes kGetComponentFailed and changes nothing.
    static void AddCallBack(fp::Transform* trans, ClickCallBack callBack, ClickCallBack callBack1,
                            ClickCallBack callBack2, std::any param);
    /// Replaces all three callbacks and the parameter; an empty callback clears its slot.
    void SetCallBack(ClickCallBack callBack, ClickCallBack callBack1, ClickCallBack callBack2, std::any param);

    /// A callback that calls `Method(t, parm)` on `owner` while it lives, and does nothing once it is gone.
    template <auto Method, class T>
    static ClickCallBack memberCallBack(T& owner) {
        return [ref = fp::Ref<T>(&owner)](fp::Transform& t, const std::any& parm) {
            if (T* o = ref.get()) (o->*Method)(t, parm);
        };
    }

    void onPointerDown(const fp::PointerEventData& event) override;
    void onPointerUp(const fp::PointerEventData& event) override;
    void onPointerClick(const fp::PointerEventData& event) override;

private:
    void call(const ClickCallBack& slot);
};

}  // namespace firepost
