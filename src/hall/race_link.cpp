/*
 * Looks up the hall controller afresh on each call and forwards to it, so no pointer to a past
 * hall is kept here.
 */
#include "hall/race_link.h"

#include "hall/ui_manager.h"
#include "platform/base/log.h"
#include "platform/core/runtime.h"

namespace firepost::race_link {

namespace {
UIManager* hall(const char* what) {
    UIManager* ui = UIManager::instance();
    if (!ui) fp::logDebug(std::string("Hall: no hall controller for ") + what);
    return ui;
}
struct NoHallFlags {
    bool isChangedmySelf = true;
};
}  // namespace

int64_t remainder() {
    UIManager* ui = hall("remainder");
    return ui ? ui->remainder : 0;
}
void initmNpc(bool isFirst) {
    if (UIManager* ui = hall("initmNpc")) ui->initmNpc(isFirst);
}
void refreshRaceBtn(bool isRefreshFirst) {
    if (UIManager* ui = hall("refreshRaceBtn")) ui->refreshRaceBtn(isRefreshFirst);
}
void hideRaceBtn() {
    if (UIManager* ui = hall("hideRaceBtn")) ui->hideRaceBtn();
}
// Returns a reference so that the caller can clear the flag in place. The fallback therefore has
// to outlive the call, which the runtime's slot does; it starts true.
bool& isChangedmySelf() {
    if (UIManager* ui = UIManager::instance()) return ui->isChangedmySelf;
    return fp::Runtime::current().process<NoHallFlags>().isChangedmySelf;
}

}  // namespace firepost::race_link
