// Reading a point in time given on the command line (the game's --now): run "as if at" a date.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/wall_clock.h"

namespace fp {

struct TimeParseResult {
    /// Seconds since the Unix epoch (UTC).
    int64_t unixSeconds = 0;
    /// Why the text is not a time, quoting it; empty on success.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Reads Unix seconds ("1798020000") or an ISO 8601 date and time "YYYY-MM-DDTHH:MM[:SS]", which is local
/// time in `clock`'s zone unless it ends in "Z" or an offset "+hh:mm" / "-hh:mm". A local time that a
/// daylight-saving change skips or repeats resolves as `WallClock::fromLocal` resolves it.
TimeParseResult parseTime(std::string_view text, const WallClock& clock);

}  // namespace fp
