/*
 * Converts between Unix seconds and calendar fields, and supplies a clock that follows the
 * system's time and zone. The conversions in WallClock rest on unixSeconds() and utcOffsetAt(), so
 * a clock that overrides these shares the same calendar arithmetic. Going to local time adds the
 * offset and splits the sum as if it were UTC; coming back has to find the offset first. A shifted
 * clock differs from the system one only by a constant number of seconds.
 */
#include "platform/os/wall_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace fp {

namespace {

// A time from bad input (not finite, or beyond any calendar use) is clamped before it meets integer arithmetic,
// which is only defined within range. 1e13 s is about 317 000 years either side of 1970.
double clampSeconds(double seconds) {
    constexpr double kLimit = 1e13;
    // Comparisons with NaN are false, so clamp would not catch it.
    if (std::isnan(seconds)) return 0;
    return std::clamp(seconds, -kLimit, kLimit);
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian), valid for any year.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Rounds down for negative years too: year -1 gives era -1 and year 399 within it.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01.
    // For that date era is 4 and doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

LocalDateTime civilFromSeconds(double localSeconds) {
    localSeconds = clampSeconds(localSeconds);
    double whole = std::floor(localSeconds);
    int64_t secs = static_cast<int64_t>(whole);
    int ms = static_cast<int>((localSeconds - whole) * 1000.0);
    // Plain division would round toward zero. For -1 second this gives day -1 and a remainder of
    // 86399, which is 23:59:59 on 1969-12-31.
    int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    int64_t rem = secs - days * 86400;
    int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On an era's last day, 146096, this gives
    // 145999 / 365 = 399, not a year too many.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March as 0, so 10 and 11 are January and February; the year line below adds 1
    // for these.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    LocalDateTime t;
    t.year = static_cast<int>(y + (m <= 2));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>((rem % 3600) / 60);
    t.second = static_cast<int>(rem % 60);
    t.millisecond = ms < 0 ? 0 : (ms > 999 ? 999 : ms);
    return t;
}

int64_t systemOffsetAt(double unixSeconds) {
    // Floor, not truncation, keeps fractions before 1970 in the right second.
    std::time_t t = static_cast<std::time_t>(std::floor(clampSeconds(unixSeconds)));
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

class SystemWallClock : public WallClock {
public:
    explicit SystemWallClock(double shift = 0) : shift_(shift) {}
    double unixSeconds() const override {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration<double>(now).count() + shift_;
    }
    int64_t utcOffsetAt(double unixSeconds) const override { return systemOffsetAt(unixSeconds); }
    // Daylight saving only ever adds time, so the standard offset is the smaller of midwinter and midsummer.
    int64_t standardUtcOffset() const override {
        LocalDateTime now = toLocal(unixSeconds());
        double jan = static_cast<double>(daysFromCivil(now.year, 1, 15)) * 86400.0;
        double jul = static_cast<double>(daysFromCivil(now.year, 7, 15)) * 86400.0;
        // Both dates are needed because southern zones have summer in January: offsets of 39600
        // and 36000 give 36000.
        int64_t a = systemOffsetAt(jan), b = systemOffsetAt(jul);
        return a < b ? a : b;
    }

private:
    double shift_;
};

}  // namespace

LocalDateTime WallClock::localNow() const { return toLocal(unixSeconds()); }

LocalDateTime WallClock::toLocal(double unixSeconds) const {
    return civilFromSeconds(unixSeconds + static_cast<double>(utcOffsetAt(unixSeconds)));
}

double WallClock::fromLocal(const LocalDateTime& local) const {
    double asUtc = static_cast<double>(daysFromCivil(local.year, static_cast<unsigned>(local.month),
                                                     static_cast<unsigned>(local.day))) *
                       86400.0 +
                   local.hour * 3600.0 + local.minute * 60.0 + local.second + local.millisecond / 1000.0;
    // Two passes settle the offset near a daylight-saving change.
    double guess = asUtc - static_cast<double>(utcOffsetAt(asUtc));
    // With a zone going from +1 h to +2 h at 01:00 UTC, local 01:30 that day first looks up 01:30
    // UTC and gets +2 h. The guess, 23:30 the day before, yields +1 h, so the result is 00:30 UTC.
    return asUtc - static_cast<double>(utcOffsetAt(guess));
}

std::unique_ptr<WallClock> makeSystemWallClock() { return std::make_unique<SystemWallClock>(); }

std::unique_ptr<WallClock> makeShiftedWallClock(double startUnixSeconds) {
    SystemWallClock probe;
    // Only the difference is stored, so the clock runs on from the start time: a start of 1000 at
    // real time 5000 gives a shift of -4000.
    return std::make_unique<SystemWallClock>(startUnixSeconds - probe.unixSeconds());
}

}  // namespace fp
