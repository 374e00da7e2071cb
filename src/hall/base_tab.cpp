#include "hall/base_tab.h"

#include "platform/base/log.h"

namespace firepost {

void BaseTab::onEnable() {
    fp::logDebug("BaseTab: shown");
    if (fp::GameObject* o = gameMainNode.get()) o->setActive(true);
    if (fp::GameObject* o = GameCtrNode.get()) o->setActive(true);
}

void BaseTab::onDisable() {
    if (fp::GameObject* o = gameMainNode.get()) o->setActive(false);
    if (fp::GameObject* o = GameCtrNode.get()) o->setActive(false);
}

}  // namespace firepost
