#include "hall/map_ani_events.h"

#include <string>

#include "hall/ui_manager.h"
#include "platform/animation/animator.h"
#include "platform/base/log.h"
#include "platform/core/game_object.h"
#include "state/game_data.h"

namespace firepost {

void MapAniEvents::describeInvokables(fp::InvokeTable<MapAniEvents>& t) {
    t.add<&MapAniEvents::showWeaponView>("showWeaponView");
}

void MapAniEvents::showWeaponView() {
    const int32_t L = GameData::instance().curLevelNum;
    UIManager* ui = UIManager::instance();
    if (L > UIManager::kDesignedLevels && ui && ui->weaponView.get()) {
        ui->showWeaponView();
        return;
    }
    if (L > UIManager::kDesignedLevels)
        fp::logWarning("MapAniEvents: level " + std::to_string(L) + " has no weapon choice view to open; the map goes on");
    // Resumed as the weapon choice would resume it; a map that was not paused keeps its speed.
    if (auto* animator = gameObject().getComponent<fp::Animator>(); animator && animator->speed == 0)
        animator->speed = 1.5f;
}

}  // namespace firepost
