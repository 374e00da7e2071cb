#include "scenes/game_components.h"

#include "battle/battle_components.h"
#include "platform/component.h"
#include "platform/engine_components.h"
#include "ui_common/breadcrumbs_handler.h"

namespace firepost {

void registerGameComponents() {
    fp::registerEngineComponents();
    fp::registerComponent<BreadcrumbsHandler>();
    registerBattleComponents();
}

}  // namespace firepost
