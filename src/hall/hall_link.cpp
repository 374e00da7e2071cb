/*
 * Forwards hall operations to the running UIManager, looked up afresh on each call, so no pointer
 * to a hall outlives the call that fetched it.
 */
#include "hall/hall_link.h"

#include <string>

#include "hall/ui_manager.h"
#include "platform/base/log.h"

namespace firepost::hall_link {

namespace {
// `what` serves only the debug line; a null result tells the wrapper to drop its call.
UIManager* hall(const char* what) {
    UIManager* ui = UIManager::instance();
    if (!ui) fp::logDebug(std::string("Hall: no hall controller for ") + what);
    return ui;
}
}  // namespace

void playClip(int32_t index) {
    if (UIManager* ui = hall("a sound")) ui->playClip(index);
}
void PlayClick() {
    if (UIManager* ui = hall("PlayClick")) ui->PlayClick();
}
void TabClick(int32_t tab) {
    if (UIManager* ui = hall("TabClick")) ui->TabClick(tab);
}
void refreshstrengthButton(bool isShow) {
    if (UIManager* ui = hall("refreshstrengthButton")) ui->refreshstrengthButton(isShow);
}
void showChangeMoneyAni(int32_t type) {
    if (UIManager* ui = hall("showChangeMoneyAni")) ui->showChangeMoneyAni(type);
}

}  // namespace firepost::hall_link
