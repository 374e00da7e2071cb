#include "hall/armory_item.h"

#include "battle_ui/hud_layout.h"
#include "hall/hall_layout.h"
#include "hall/ui_manager.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "state/event_center.h"
#include "state/game_data.h"

namespace firepost {

namespace {

constexpr std::string_view kRefreshEvent = "ArmoryItemRefresh";

using hud::setText;
using hud::show;

}  // namespace

void ArmoryItem::describeInvokables(fp::InvokeTable<ArmoryItem>& t) {
    t.add<&ArmoryItem::ItemClick>("ItemClick");
    t.add<&ArmoryItem::strenthClick>("strenthClick");
}

fp::GameObject* ArmoryItem::child(int i) const { return hall::at(&gameObject(), std::array{i}); }

void ArmoryItem::onEnable() {
    EventCenter::GetInstance().Regist(kRefreshEvent, processEvent::bind<&ArmoryItem::OnRefresh>(this));
    index1 = type == 1 ? index : index + 3;
    UIManager* ui = UIManager::instance();
    fp::GameObject* view = ui ? ui->IntensifyView.get() : nullptr;
    const auto* iv = view ? view->getComponent<IntensifyView>() : nullptr;
    if (const auto* info = iv ? iv->objectOf(index1) : nullptr) {
        curInfo = *info;
    } else {
        fp::logWarning("ArmoryItem: no upgrade record for card " + std::to_string(type) + "/" + std::to_string(index));
    }
    initState();
    initItem();
}

void ArmoryItem::onDisable() {
    fp::logDebug("ArmoryItem: card " + std::to_string(index1) + " hidden");
    EventCenter::GetInstance().UnRegist(kRefreshEvent, processEvent::bind<&ArmoryItem::OnRefresh>(this));
}

void ArmoryItem::OnRefresh(fp::GameObject* /*obj*/, int32_t /*param1*/, int32_t /*param2*/) { refreshState(); }

void ArmoryItem::ItemClick() {
    if (isLocked) return;
    strenthClick();
}

void ArmoryItem::strenthClick() {
    UIManager* ui = UIManager::instance();
    if (!ui) return;
    ui->showIntensifyView(index1);
    ui->playClip(UIManager::kClipCard);
}

bool ArmoryItem::lockedFor(int32_t type, int32_t index, bool wasLocked) {
    const GameData& gd = GameData::instance();
    if (type == 2) {
        if (index > 4) return gd.racePlaneIndex < index - 4;
        return gd.curGroupIndex < index;
    }
    if (index == 1 || (index == 2 && gd.curLevelNum > 7) || (index == 3 && gd.curLevelNum > 10)) return false;
    return wasLocked;
}

void ArmoryItem::initState() {
    isLocked = lockedFor(type, index, isLocked);
    fp::logDebug("ArmoryItem: card " + std::to_string(index1) + (isLocked ? " locked" : " unlocked"));
    show(child(hall::kCardPicture), true);
    show(child(hall::kCardName), !isLocked);
    show(child(hall::kCardUpgradeButton), !isLocked);
    show(child(hall::kCardLevel), !isLocked);
    show(child(hall::kCardLockPanel), isLocked);
}

void ArmoryItem::initItem() {
    if (auto* image = child(hall::kCardPicture) ? child(hall::kCardPicture)->getComponent<fp::Image>() : nullptr)
        image->setSprite(isLocked ? curInfo.spSourceLock.get() : curInfo.spSource.get());
    setText(child(hall::kCardName), curInfo.name);
    setText(hall::at(child(hall::kCardLockPanel), std::array{0}), curInfo.lockDesc);
    if (type == 1) show(child(hall::kCardSelected), !isLocked && index == GameData::instance().nextLevelArmsType);
    show(child(hall::kCardAffordable), false);
    refreshState();
}

void ArmoryItem::refreshState() {
    if (isLocked) return;
    const GameData& gd = GameData::instance();
    const int32_t n = gd.getCurLv(index1);
    curMoneyNeed = UIManager::upgradePrice(curInfo.firstPrice, curInfo.addPrice, n);
    setText(child(hall::kCardLevel), "Lv" + std::to_string(n));
    fp::GameObject* button = child(hall::kCardUpgradeButton);
    setText(hall::at(button, std::array{0}), std::to_string(curMoneyNeed));
    if (auto* b = button ? button->getComponent<fp::Button>() : nullptr) b->setInteractable(true);
    const bool maximal = n > UIManager::kMaxUpgradeLevel - 1;
    show(hall::at(button, std::array{0}), !maximal);
    show(hall::at(button, std::array{1}), !maximal);
    show(hall::at(button, std::array{2}), maximal);
    show(child(hall::kCardAffordable), !maximal && gd.myMoneyNum >= curMoneyNeed);
    if (type == 2) show(child(hall::kCardSelected), index == gd.curPlaneIndex + 1);
}

}  // namespace firepost
