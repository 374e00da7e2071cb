/*
 * Passes hall events to the callbacks set on the current runtime's HallTrace; an empty
 * std::function tests false, so an event without a callback is skipped.
 */
#include "hall/hall_trace.h"

#include "platform/core/runtime.h"

namespace firepost {

HallTrace& HallTrace::instance() { return fp::Runtime::current().process<HallTrace>(); }

void HallTrace::hallStarted() {
    if (auto& fn = instance().onHallStarted) fn();
}

void HallTrace::upgraded(int32_t index, int32_t level) {
    if (auto& fn = instance().onUpgrade) fn(index, level);
}

void HallTrace::weaponChosen(int32_t kind) {
    if (auto& fn = instance().onWeaponChosen) fn(kind);
}

}  // namespace firepost
