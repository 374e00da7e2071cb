// The --trace lines of the screens between battles: "bonus <card names>" for an offer, "tournament rank <n>"
// when the standings change, "chest <money>" when the chest pays.
#pragma once

#include <functional>
#include <string>

namespace firepost {

void installBetweenTraceLines(std::function<void(const std::string&)> trace);

}  // namespace firepost
