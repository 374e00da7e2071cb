#include "hall/race_link.h"

#include "platform/base/log.h"
#include "platform/core/runtime.h"

namespace firepost::race_link {

int64_t remainder() { return 0; }
void initmNpc(bool) { fp::logDebug("Hall: no hall controller for initmNpc"); }
void refreshRaceBtn(bool) { fp::logDebug("Hall: no hall controller for refreshRaceBtn"); }
void hideRaceBtn() { fp::logDebug("Hall: no hall controller for hideRaceBtn"); }

namespace {
struct NoHallFlags {
    bool isChangedmySelf = true;
};
}  // namespace

bool& isChangedmySelf() { return fp::Runtime::current().process<NoHallFlags>().isChangedmySelf; }

}  // namespace firepost::race_link
