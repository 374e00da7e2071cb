/*
 * Checks that fp::parseTime turns Unix seconds and ISO-style text into Unix seconds, and that
 * refused text gives an error quoting the text and naming the wrong part. Two tables drive this:
 * kGood pairs a text with its seconds, kBad pairs one with a fragment of the message. Both are
 * parsed against SummerTimeClock, whose fixed offsets keep the results independent of the
 * machine's time zone. A last test gives toLocal of a shifted clock numbers that fit no calendar
 * and checks the ranges of the date fields.
 */
#include "platform/os/time_parse.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

// One hour ahead of UTC in winter, two in summer (from 2026-03-29T01:00Z to 2026-10-25T01:00Z), so a test
// can tell whether local times use the offset in force at that moment.
class SummerTimeClock : public fp::WallClock {
public:
    // 2026-12-23T10:00:00Z, a winter moment. A parser that used the present offset for every local
    // time would read 2026-07-01T12:00:00 as 1782903600, an hour past the expected 1782900000.
    double unixSeconds() const override { return 1798020000; }
    int64_t utcOffsetAt(double t) const override { return t >= 1774746000 && t < 1792890000 ? 7200 : 3600; }
    int64_t standardUtcOffset() const override { return 3600; }
};

struct GoodCase {
    const char* text;
    int64_t unixSeconds;
};

// Local time is ahead of UTC here, so its offset is subtracted; for the same reason a written
// -05:30 adds 5 h 30 min. 2000 has a 29 February because 400 divides it, unlike 1900 in kBad.
const GoodCase kGood[] = {
    {"1798020000", 1798020000},
    {"0", 0},
    {"2026-12-23T10:00:00", 1798020000 - 3600},  // local winter time
    {"2026-12-23T10:00", 1798020000 - 3600},     // seconds optional
    {"2026-07-01T12:00:00", 1782907200 - 7200},  // local summer time
    {"2026-12-23T10:00:00Z", 1798020000},
    {"2026-12-23t10:00:00z", 1798020000},
    {"2026-12-23 10:00:00Z", 1798020000},
    {"2026-12-23T10:00:00+01:00", 1798020000 - 3600},
    {"2026-12-23T10:00-05:30", 1798020000 + 5 * 3600 + 30 * 60},
    {"2026-12-23T10:00:00+00:00", 1798020000},
    {"2024-02-29T23:59:59Z", 1709251199},
    {"2000-02-29T00:00Z", 951782400},
    {"1970-01-01T00:00Z", 0},
    {"9999-12-31T23:59:59Z", 253402300799},
};

TEST(TimeParse, ReadsUnixSecondsAndIsoTimes) {
    SummerTimeClock clock;
    for (const GoodCase& c : kGood) {
        fp::TimeParseResult result = fp::parseTime(c.text, clock);
        EXPECT_TRUE(result.ok()) << c.text << ": " << result.error;
        EXPECT_EQ(result.unixSeconds, c.unixSeconds) << c.text;
    }
}

struct BadCase {
    const char* text;
    const char* why;
};

// Character positions count from 1: the "." after 2026-12-23T10:00:00 follows 19 characters. The
// last entry has valid fields but is an hour later in UTC, so the range applies to the result
// after the offset.
const BadCase kBad[] = {
    {"", "expected Unix seconds"},
    {"tomorrow", "digits of the year"},
    {" 1798020000", "digits of the year"},
    {"-5", "digits of the year"},
    {"99999999999999999999", "64-bit range"},
    {"26-12-23T10:00", "digits of the year"},
    {"2026-12-23", "\"T\" before the hour"},
    {"2026/12/23T10:00", "\"-\" before the month"},
    {"2026-13-01T00:00", "month 13 is not within 1 to 12"},
    {"2026-00-01T00:00", "month 0"},
    {"2026-12-00T00:00", "day 0"},
    {"2026-02-29T00:00", "day 29 is past the end of month 2 of 2026"},
    {"1900-02-29T00:00", "past the end of month 2 of 1900"},
    {"2026-04-31T00:00", "past the end"},
    {"2026-12-23T24:00", "hour 24"},
    {"2026-12-23T10:60", "minute 60"},
    {"2026-12-23T10:00:60", "second 60"},
    {"2026-12-23T10", "\":\" before the minute"},
    {"2026-12-23T10:0", "digits of the minute"},
    {"2026-12-23T10:00:", "digits of the second"},
    {"2026-12-23T10:00:00.5", "unexpected \".\" at character 20"},
    {"2026-12-23T10:00:00+0100", "\":\" before the offset minutes"},
    {"2026-12-23T10:00:00+24:00", "offset hours 24"},
    {"2026-12-23T10:00:00+01:00x", "unexpected \"x\""},
    {"2026-12-23T10:00Zjunk", "unexpected \"j\""},
    // Within 64 bits but beyond what the calendar arithmetic can hold.
    {"9223372036854775807", "outside 1970-01-01T00:00:00Z to 9999-12-31T23:59:59Z"},
    {"253402300800", "outside"},
    {"0000-01-01T00:00Z", "outside"},
    {"1969-12-31T23:59:59Z", "outside"},
    {"9999-12-31T23:59:59-01:00", "outside"},
};

TEST(TimeParse, RejectsMalformedTextNamingWhatIsWrong) {
    SummerTimeClock clock;
    for (const BadCase& c : kBad) {
        fp::TimeParseResult result = fp::parseTime(c.text, clock);
        EXPECT_FALSE(result.ok()) << c.text << " read as " << result.unixSeconds;
        std::string named = std::string(1, '"').append(c.text).append("\" is not a time");
        EXPECT_THAT(result.error, HasSubstr(named)) << c.text;
        EXPECT_THAT(result.error, HasSubstr(c.why)) << c.text;
    }
}

TEST(WallClockCalendar, TimesFromBadInputGiveAValidDate) {
    auto clock = fp::makeShiftedWallClock(0);
    // None of these has an int64_t value, and C++ leaves such a conversion undefined, so they have
    // to be dealt with before any integer date arithmetic.
    for (double t : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300}) {
        SCOPED_TRACE(t);
        fp::LocalDateTime d = clock->toLocal(t);
        EXPECT_GE(d.month, 1);
        EXPECT_LE(d.month, 12);
        EXPECT_GE(d.day, 1);
        EXPECT_LE(d.day, 31);
        EXPECT_GE(d.hour, 0);
        EXPECT_LE(d.hour, 23);
    }
}

}  // namespace
