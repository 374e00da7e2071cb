#include "ui_common/click_listern.h"

#include "platform/core/game_object.h"
#include "platform/base/log.h"

namespace firepost {

void ClickListern::AddCallBack(fp::Transform* trans, ClickCallBack callBack, ClickCallBack callBack1,
                               ClickCallBack callBack2, std::any param) {
    ClickListern* relay = trans ? trans->gameObject().getComponent<ClickListern>() : nullptr;
    if (!relay) {
        fp::logWarning(kGetComponentFailed);
        return;
    }
    relay->SetCallBack(std::move(callBack), std::move(callBack1), std::move(callBack2), std::move(param));
}

void ClickListern::SetCallBack(ClickCallBack callBack, ClickCallBack callBack1, ClickCallBack callBack2,
                               std::any param) {
    mCallBack = std::move(callBack);
    mCallBack1 = std::move(callBack1);
    mCallBack2 = std::move(callBack2);
    mParm = std::move(param);
}

void ClickListern::call(const ClickCallBack& slot) {
    if (!slot) return;
    // Copies: a callback may rebind this relay (replacing the very function that runs) while it runs.
    ClickCallBack fn = slot;
    std::any parm = mParm;
    fn(transform(), parm);
}

void ClickListern::onPointerDown(const fp::PointerEventData&) {
    if (isZoom) transform().setLocalScale(fp::Vec3(kPressedScale, kPressedScale, kPressedScale));
    call(mCallBack1);
}

void ClickListern::onPointerUp(const fp::PointerEventData&) {
    if (isZoom) transform().setLocalScale(fp::Vec3(1, 1, 1));
    call(mCallBack2);
}

void ClickListern::onPointerClick(const fp::PointerEventData&) { call(mCallBack); }

}  // namespace firepost
