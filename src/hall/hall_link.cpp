#include "hall/hall_link.h"

#include <string>

#include "platform/base/log.h"

namespace firepost::hall_link {

namespace {
void noHall(const char* what) { fp::logDebug(std::string("Hall: no hall controller for ") + what); }
}  // namespace

void playClip(int32_t) { noHall("a sound"); }
void TabClick(int32_t) { noHall("TabClick"); }
void refreshstrengthButton(bool) { noHall("refreshstrengthButton"); }
void showChangeMoneyAni(int32_t) { noHall("showChangeMoneyAni"); }

}  // namespace firepost::hall_link
