#include "battle_ui/battle_ui_components.h"

#include "battle_ui/ui_ctr.h"
#include "platform/core/component.h"
#include "platform/ui/ui_calls.h"

namespace firepost {

void registerBattleUiComponents() {
    fp::registerComponent<UICtr>();
    // The missile dialog's buttons: "true" watches the video, "false" closes the dialog.
    fp::registerUiCall<&UICtr::missileVideoClick>("missileVideoClick");
}

}  // namespace firepost
