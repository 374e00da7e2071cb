#include "battle/battle_components.h"

#include "battle/game_configs.h"
#include "battle/lv_configurations.h"
#include "platform/component.h"

namespace firepost {

void registerBattleComponents() {
    fp::registerComponent<GameConfigs>();
    fp::registerComponent<LvConfigurations>();
}

}  // namespace firepost
