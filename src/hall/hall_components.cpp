#include "hall/hall_components.h"

#include "hall/armory_item.h"
#include "hall/armory_tab.h"
#include "hall/base_tab.h"
#include "hall/chapter_ui.h"
#include "hall/debug_view.h"
#include "hall/intensify_view.h"
#include "hall/map_ani_events.h"
#include "hall/map_tab.h"
#include "hall/privacy_view.h"
#include "hall/ui_manager.h"
#include "hall/weapon_choose_view.h"
#include "platform/core/component.h"
#include "platform/ui/ui_calls.h"
#include "ui_common/progress_dialog.h"

namespace firepost {

void registerHallComponents() {
    fp::registerComponent<UIManager>();
    fp::registerComponent<BaseTab>();
    fp::registerComponent<MapTab>();
    fp::registerComponent<MapAniEvents>();
    fp::registerComponent<ChapterUI>();
    fp::registerComponent<IntensifyView>();
    fp::registerComponent<ArmoryItem>();
    fp::registerComponent<ArmoryTab>();
    fp::registerComponent<WeaponChooseView>();
    fp::registerComponent<PrivacyView>();
    fp::registerComponent<DebugView>();
    fp::registerComponent<ProgressDialog>();
    fp::registerUiCall<&UIManager::TabClick>("TabClick");
    fp::registerUiCall<&UIManager::gotoTaskScene>("gotoTaskScene");
    fp::registerUiCall<&UIManager::showIntensifyView>("showIntensifyView");
    fp::registerUiCall<&WeaponChooseView::weaponClick>("weaponClick");
    fp::registerUiCall<&MapTab::doMoveToAni>("doMoveToAni");
}

}  // namespace firepost
