#include "ui_common/vorn_ctr.h"

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/runtime.h"
#include "platform/sdk/sdk.h"
#include "platform/core/world.h"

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
