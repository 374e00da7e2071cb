/*
 * Fills three callbacks of the BetweenTrace singleton with lambdas that each format one line for
 * the sink. Each lambda holds its own copy of the sink, so the caller's may go away.
 */
#include "between_trace_lines.h"

#include "battle_ui/between_trace.h"

namespace firepost {

void installBetweenTraceLines(std::function<void(const std::string&)> trace) {
    BetweenTrace& t = BetweenTrace::instance();
    t.onBonusOffer = [trace](const std::vector<std::string>& names) {
        std::string line = "bonus";
        for (const std::string& n : names) line += " " + n;
        trace(line);
    };
    t.onRaceRank = [trace](int32_t rank) { trace("tournament rank " + std::to_string(rank)); };
    t.onChestPaid = [trace](int32_t money) { trace("chest " + std::to_string(money)); };
}

}  // namespace firepost
