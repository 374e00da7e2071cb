/*
 * Turns a time given as text into Unix seconds. Text made only of digits is read as a plain count;
 * anything else goes through a Cursor field by field and is then converted by a WallClock. Both
 * routes end in withinRange, so the same limits hold for each. The first problem found ends the
 * reading and comes back as a message in the result.
 */
#include "platform/os/time_parse.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace fp {

namespace {

constexpr std::string_view kExpected = "expected Unix seconds or YYYY-MM-DDTHH:MM[:SS] with an optional Z or +hh:mm";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Century years are leap years only when divisible by 400: 2000 is one, 2100 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; the caller's field check sees to that.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Walks the text left to right; every read says what it expected, so an error can name the place.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }
    // Counts from 1, as the error messages show it to a person.
    size_t position() const { return pos_ + 1; }
    std::optional<char> peek() const { return atEnd() ? std::nullopt : std::optional<char>(text_[pos_]); }

    /// Exactly `count` digits as a number.
    std::optional<int> number(size_t count) {
        // pos_ never passes the end, so the subtraction cannot wrap. A failed read leaves pos_
        // alone, and the error then names the place where the field starts.
        if (text_.size() - pos_ < count) return std::nullopt;
        int value = 0;
        for (size_t i = 0; i < count; ++i) {
            char c = text_[pos_ + i];
            if (!isDigit(c)) return std::nullopt;
            value = value * 10 + (c - '0');
        }
        pos_ += count;
        return value;
    }
    /// One of `chars`, which is then returned.
    std::optional<char> oneOf(std::string_view chars) {
        if (atEnd() || chars.find(text_[pos_]) == std::string_view::npos) return std::nullopt;
        return text_[pos_++];
    }

private:
    // Only a view: the text must outlive the cursor.
    std::string_view text_;
    size_t pos_ = 0;
};

TimeParseResult failure(std::string_view text, const std::string& why) {
    return {0, "time: \"" + std::string(text) + "\" is not a time: " + why};
}

std::string at(const Cursor& cursor) { return " at character " + std::to_string(cursor.position()); }

TimeParseResult parseUnixSeconds(std::string_view text) {
    int64_t seconds = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Twenty nines overflow int64_t and are refused here; a number that fits but lies past the
    // year 9999 is left to withinRange.
    if (ec == std::errc::result_out_of_range) return failure(text, "Unix seconds beyond the 64-bit range");
    // from_chars stops at the first character it cannot use, so the end is checked to make sure
    // the whole text was read.
    if (ec != std::errc() || end != text.data() + text.size()) return failure(text, std::string(kExpected));
    return {seconds, {}};
}

// One field: `count` digits within `low`..`high`, after one of the characters in `before` (if any).
struct Field {
    const char* name;
    size_t count;
    std::string_view before;
    int low, high;
};

// Times the game's calendar handles: from the Unix epoch to the end of year 9999 (far larger values overflow
// the clock's arithmetic).
constexpr int64_t kLatestUnixSeconds = 253402300799;  // 9999-12-31T23:59:59Z

// A failed parse passes through with its own message. The check applies to the UTC result, so
// 1970-01-01T00:00+01:00, which is -3600, is refused.
TimeParseResult withinRange(std::string_view text, TimeParseResult parsed) {
    if (parsed.ok() && (parsed.unixSeconds < 0 || parsed.unixSeconds > kLatestUnixSeconds)) {
        return failure(text, "the time is outside 1970-01-01T00:00:00Z to 9999-12-31T23:59:59Z");
    }
    return parsed;
}

TimeParseResult parseCalendarTime(std::string_view text, const WallClock& clock);

}  // namespace

TimeParseResult parseTime(std::string_view text, const WallClock& clock) {
    if (text.empty()) return failure(text, std::string(kExpected));
    // A bare year counts as seconds: "2027" is 00:33:47 on 1970-01-01. A sign is not a digit, so
    // "-5" goes to the calendar reader and fails at the year.
    if (text.find_first_not_of("0123456789") == std::string_view::npos) return withinRange(text, parseUnixSeconds(text));
    return withinRange(text, parseCalendarTime(text, clock));
}

namespace {

TimeParseResult parseCalendarTime(std::string_view text, const WallClock& clock) {

    Cursor cursor(text);
    LocalDateTime local;
    std::string error;
    // Reads one field with its separator. On failure it fills error and returns false; out is
    // written only after the range check has passed.
    auto read = [&](const Field& field, int& out) {
        // The message shows just the first accepted separator, so a missing one of "Tt " is
        // reported as "T".
        if (!field.before.empty() && !cursor.oneOf(field.before)) {
            error = "expected \"" + std::string(field.before.substr(0, 1)) + "\" before the " + field.name +
                    at(cursor) + "; " + std::string(kExpected);
            return false;
        }
        std::optional<int> value = cursor.number(field.count);
        if (!value) {
            error = "expected " + std::to_string(field.count) + " digits of the " + field.name + at(cursor) + "; " +
                    std::string(kExpected);
            return false;
        }
        if (*value < field.low || *value > field.high) {
            error = "the " + std::string(field.name) + " " + std::to_string(*value) + " is not within " +
                    std::to_string(field.low) + " to " + std::to_string(field.high);
            return false;
        }
        out = *value;
        return true;
    };
    // The fields must stand in text order, since each read moves the cursor on; || stops at the
    // first failure, so error describes that one.
    if (!read({"year", 4, "", 0, 9999}, local.year) || !read({"month", 2, "-", 1, 12}, local.month) ||
        !read({"day", 2, "-", 1, 31}, local.day) || !read({"hour", 2, "Tt ", 0, 23}, local.hour) ||
        !read({"minute", 2, ":", 0, 59}, local.minute)) {
        return failure(text, error);
    }
    // The field check allows up to 31 for any month; the true limit needs year and month.
    // 2027-02-30 passes above and is refused here, as that month has 28 days.
    if (local.day > daysInMonth(local.year, local.month)) {
        return failure(text, "day " + std::to_string(local.day) + " is past the end of month " +
                                 std::to_string(local.month) + " of " + std::to_string(local.year));
    }
    // Without a colon the seconds are taken as left out and local.second keeps its default. A leap
    // second written as 60 is refused.
    if (cursor.peek() == ':' && !read({"second", 2, ":", 0, 59}, local.second)) return failure(text, error);

    // Stays empty when the text names no zone, which is different from the 0 that "Z" gives: empty
    // means the time is local to clock.
    std::optional<int64_t> offset;
    if (cursor.oneOf("Zz")) {
        offset = 0;
    } else if (std::optional<char> sign = cursor.oneOf("+-")) {
        int hours = 0, minutes = 0;
        if (!read({"offset hours", 2, "", 0, 23}, hours) || !read({"offset minutes", 2, ":", 0, 59}, minutes)) {
            return failure(text, error);
        }
        // "-05:30" becomes -(5 * 3600 + 30 * 60) = -19800 seconds.
        offset = (*sign == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    }
    // Trailing text is an error, so a mistyped zone is not silently read as local time.
    if (!cursor.atEnd()) return failure(text, "unexpected \"" + std::string(1, *cursor.peek()) + "\"" + at(cursor));

    // A clock standing in the given offset converts the calendar time exactly as the local clock would.
    double seconds = offset ? FixedWallClock(0, *offset).fromLocal(local) : clock.fromLocal(local);
    return {static_cast<int64_t>(std::llround(seconds)), {}};
}

}  // namespace

}  // namespace fp
