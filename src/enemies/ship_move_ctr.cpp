/*
 * Switches off the group's guide arrow once, when its wave has passed or its last unit has died.
 * isShow drops at that moment, which ends the checks for good.
 */
#include "enemies/ship_move_ctr.h"

#include "enemies/npc_ctr.h"
#include "platform/core/game_object.h"
#include "state/game_data.h"
#include "ui_common/ui_guide_manager.h"

namespace firepost {

bool ShipMoveCtr::allUnitsDead() const {
    for (const fp::Transform* child : transform().children())
        if (const NpcCtr* unit = child->gameObject().getComponent<NpcCtr>(); unit && unit->isalive) return false;
    return true;
}

void ShipMoveCtr::update() {
    if (!isShow) return;
    const int32_t wave = GameData::instance().curWaveNum;
    // A group of wave 2 keeps its arrow during wave 1, waits for its units to die during wave 2,
    // and loses it in wave 3 even if some survive.
    if (waveNeedShow < wave || (waveNeedShow == wave && allUnitsDead())) {
        isShow = false;
        if (UIGuideManager* guide = gameObject().getComponent<UIGuideManager>()) guide->setEnabled(false);
    }
}

}  // namespace firepost
