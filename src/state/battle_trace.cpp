#include "state/battle_trace.h"

#include "platform/core/runtime.h"

namespace firepost {

BattleTrace& BattleTrace::instance() { return fp::Runtime::current().process<BattleTrace>(); }

void BattleTrace::resultShown(bool win, int32_t level) {
    if (auto& fn = instance().onResult) fn(win, level);
}

}  // namespace firepost
