// The bot in the hall: it waits for the entry animation and the money count-up, buys upgrades of the next
// level's weapon when asked to, then presses whichever play button is shown.
#include <string>

#include "hall/hall_layout.h"
#include "hall/intensify_view.h"
#include "hall/ui_manager.h"
#include "level_bot.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "state/game_data.h"
#include "ui_common/text_tools.h"

namespace firepost {

namespace {

// Frames between two taps: a person reads what changed before pressing on.
constexpr int kTapPause = 20;

bool shown(const fp::GameObject* o) { return o && o->activeInHierarchy(); }

}  // namespace

bool LevelBot::hallSettled() const {
    UIManager* ui = UIManager::instance();
    if (!ui || !shown(hall::inHall(hall::kControls))) return false;
    const fp::Text* money = ui->moneyText.get();
    const TextTools* counter = money ? money->gameObject().getComponent<TextTools>() : nullptr;
    return !counter || !counter->isDoing;
}

void LevelBot::tap(const fp::GameObject& widget) {
    auto* rect = widget.getComponent<fp::RectTransform>();
    if (!rect) return;
    down(rect->screenRect().center());
    pointerDown_ = true;
}

bool LevelBot::playWeaponChoice() {
    fp::GameObject* view = hall::inHall(hall::kWeaponView);
    if (!shown(view)) {
        weaponStep_ = 0;
        return false;
    }
    if (pointerDown_) {
        up();
        pointerDown_ = false;
        hallWait_ = kTapPause;
        return true;
    }
    if (weaponStep_ == 0) {
        // The view grows in: let it open before pressing on it.
        weaponStep_ = 1;
        hallWait_ = 2 * kTapPause;
    }
    if (hallWait_ > 0) {
        --hallWait_;
        return true;
    }
    if (weaponStep_ == 1) {
        weaponStep_ = 2;
        // The loop scenes are laid out for the kind the rotation proposes: keep it when it can be chosen.
        const int32_t kind = GameData::instance().nextLevelArmsType;
        if (fp::GameObject* button = hall::at(view, std::array{hall::kWcWeapons, kind - 1})) {
            const auto* b = button->getComponent<fp::Button>();
            if (shown(button) && b && b->isInteractable()) {
                tap(*button);
                return true;
            }
        }
    }
    if (fp::GameObject* go = hall::at(view, std::array{hall::kWcClose})) {
        tap(*go);
        return true;
    }
    fail("bot: the weapon choice has no way on; stopping after " + std::to_string(seen_) + " result(s)");
    return true;
}

void LevelBot::playHall() {
    if (pointerDown_) {
        up();
        pointerDown_ = false;
        hallWait_ = kTapPause;
        return;
    }
    if (hallWait_ > 0) {
        --hallWait_;
        return;
    }
    UIManager* ui = UIManager::instance();
    if (!ui) return;
    if (buysUpgrades_ && !upgradesDone_) {
        fp::GameObject* view = ui->IntensifyView.get();
        if (!shown(view)) {
            fp::GameObject* shortcut = ui->strengthButton.get();
            // Before the armory opens there is nothing to buy.
            if (!shown(shortcut)) {
                upgradesDone_ = true;
                return;
            }
            tap(*shortcut);
            return;
        }
        const auto* iv = view->getComponent<IntensifyView>();
        const GameData& gd = GameData::instance();
        const int32_t kind = gd.nextLevelArmsType;
        fp::GameObject* buy = hall::at(view, std::array{kind > 3 ? hall::kIvPlaneBar : hall::kIvWeaponBar, 0});
        if (iv && iv->curIndex == kind && gd.getCurLv(kind) < iv->MaxGroupLv && gd.myMoneyNum >= iv->curMoneyNeed &&
            shown(buy)) {
            tap(*buy);
            return;
        }
        upgradesDone_ = true;
        if (fp::GameObject* close = hall::at(view, std::array{hall::kIvClose})) tap(*close);
        return;
    }
    // A level that cannot load leaves the hall where it is: give up after a few presses rather than press on.
    if (playPresses_ >= 3) {
        say_("bot: the hall's play button did not start level " + std::to_string(GameData::instance().curLevelNum) +
             "; stopping after " + std::to_string(seen_) + " result(s)");
        stop_();
        return;
    }
    for (const auto& button : ui->startBtn) {
        if (fp::GameObject* b = button.get(); shown(b)) {
            ++playPresses_;
            tap(*b);
            return;
        }
    }
}

}  // namespace firepost
