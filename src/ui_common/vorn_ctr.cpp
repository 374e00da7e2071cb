#include "ui_common/vorn_ctr.h"

#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/runtime.h"
#include "platform/sdk.h"
#include "platform/world.h"

namespace firepost {

namespace {

// The one relay that set the SDK up in this runtime.
struct VornSlot {
    fp::Ref<VornCtr> living;
};

}  // namespace

VornCtr* VornCtr::Instance() {
    auto* slot = fp::Runtime::current().findProcess<VornSlot>();
    return slot ? slot->living.get() : nullptr;
}

void VornCtr::awake() {
    fp::Runtime& rt = fp::Runtime::current();
    VornSlot& slot = rt.process<VornSlot>();
    if (slot.living && slot.living.get() != this) {
        // The scene holding the relay loaded again: the SDK is set up once, and the first copy lives on.
        rt.world().destroy(&gameObject());
        return;
    }
    slot.living = this;
    rt.ads().initialize();
    rt.world().dontDestroyOnLoad(gameObject());
}

}  // namespace firepost
