#include "hall/weapon_choose_view.h"

#include "hall/ui_manager.h"
#include "platform/base/log.h"
#include "platform/animation/particles.h"
#include "platform/store/prefs.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "state/game_data.h"

namespace firepost {

void WeaponChooseView::describeInvokables(fp::InvokeTable<WeaponChooseView>& t) {
    t.add<&WeaponChooseView::closeView>("closeView");
}

void WeaponChooseView::weaponClick(int32_t type) {
    if (type < 1 || type > 3) {
        fp::logWarning("WeaponChooseView: weaponClick(" + std::to_string(type) + "): weapon kinds are 1 to 3");
        return;
    }
    GameData& gd = GameData::instance();
    gd.defaultArmsType = type;
    gd.nextLevelArmsType = type;
    if (auto* animator = gameObject().getComponent<fp::Animator>()) animator->play("wuqi1");
    fp::Runtime::current().prefs().setInt("ArmsType", type);
    if (fp::GameObject* effects = clickEffect.get(); effects && type - 1 < effects->transform().childCount()) {
        fp::GameObject& effect = effects->transform().getChild(type - 1)->gameObject();
        effect.setActive(true);
        if (auto* particles = effect.getComponent<fp::ParticleEffect>()) particles->play();
    }
    if (UIManager* ui = UIManager::instance()) ui->refreshstrengthButton(true);
}

void WeaponChooseView::closeView() {
    gameObject().setActive(false);
    if (fp::Animator* map = MapAni.get()) map->speed = 1.5f;
}

}  // namespace firepost
