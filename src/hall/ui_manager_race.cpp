// The tournament's part of the hall start. Until the tournament is built, its buttons stay hidden.
#include "hall/ui_manager.h"

#include "platform/base/log.h"

namespace firepost {

void UIManager::initmNpc() {}

void UIManager::refreshNpcList() {}

void UIManager::refreshRaceBtn() { hideRaceBtn(); }

void UIManager::refreshRaceTime() {}

void UIManager::raceBtnClick() { fp::logInfo("Hall: the tournament is not open yet"); }

void UIManager::hideRaceBtn() {
    for (const auto& button : raceBtn)
        if (fp::GameObject* o = button.get()) o->setActive(false);
    if (fp::GameObject* o = rankTips.get()) o->setActive(false);
}

void UIManager::initRankTips() {}

}  // namespace firepost
