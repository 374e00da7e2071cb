#include "battle/battle_components.h"

#include "battle/ani_call.h"
#include "battle/fire_ctr.h"
#include "battle/game_configs.h"
#include "battle/lv_configurations.h"
#include "battle/sight_fixed.h"
#include "battle/veltrac_tools.h"
#include "platform/core/component.h"

namespace firepost {

void registerBattleComponents() {
    fp::registerComponent<GameConfigs>();
    fp::registerComponent<LvConfigurations>();
    fp::registerComponent<FireCtr>();
    fp::registerComponent<AniCall>();
    fp::registerComponent<SightFixed>();
    fp::registerComponent<VeltracTools>();
}

}  // namespace firepost
