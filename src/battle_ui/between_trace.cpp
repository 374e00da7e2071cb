/*
 * Forwards events from the screens between battles to the callbacks set on the current runtime's
 * record; an event whose callback is unset is simply dropped.
 */
#include "battle_ui/between_trace.h"

#include "platform/core/runtime.h"

namespace firepost {

BetweenTrace& BetweenTrace::instance() { return fp::Runtime::current().process<BetweenTrace>(); }

void BetweenTrace::bonusOffered(const std::vector<std::string>& cardNames) {
    if (auto& fn = instance().onBonusOffer) fn(cardNames);
}

void BetweenTrace::raceRank(int32_t rank) {
    if (auto& fn = instance().onRaceRank) fn(rank);
}

void BetweenTrace::chestPaid(int32_t money) {
    if (auto& fn = instance().onChestPaid) fn(money);
}

}  // namespace firepost
