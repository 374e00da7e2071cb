// Wall-clock time: Unix time, local time and the local zone. Injected, so day rolls can be tested.
#pragma once

#include <cstdint>
#include <memory>

namespace fp {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;  // 0..23, 0..59, 0..59
    int millisecond = 0;                   // 0..999
};

class WallClock {
public:
    virtual ~WallClock() = default;
    /// Seconds since the Unix epoch (UTC), with fraction.
    virtual double unixSeconds() const = 0;
    /// Offset of local time from UTC at `unixSeconds`, in seconds, daylight saving included.
    virtual int64_t utcOffsetAt(double unixSeconds) const = 0;
    /// The zone's standard offset from UTC in seconds, without daylight saving.
    virtual int64_t standardUtcOffset() const = 0;

    /// Local calendar time now.
    LocalDateTime localNow() const;
    /// Converts Unix seconds to local calendar time with this clock's zone.
    LocalDateTime toLocal(double unixSeconds) const;
    /// Unix seconds of a local calendar time in this clock's zone.
    double fromLocal(const LocalDateTime& local) const;
};

/// The machine's clock and time zone.
std::unique_ptr<WallClock> makeSystemWallClock();

/// A clock that stands still at a given time unless advanced: for tests and for running "as if at" a time.
/// `utcOffsetSeconds` is used both as the current and the standard offset unless `standardOffset` is given.
class FixedWallClock : public WallClock {
public:
    explicit FixedWallClock(double unixSeconds, int64_t utcOffsetSeconds = 0)
        : now_(unixSeconds), offset_(utcOffsetSeconds), standard_(utcOffsetSeconds) {}
    double unixSeconds() const override { return now_; }
    int64_t utcOffsetAt(double) const override { return offset_; }
    int64_t standardUtcOffset() const override { return standard_; }
    void set(double unixSeconds) { now_ = unixSeconds; }
    void advance(double seconds) { now_ += seconds; }
    void setOffsets(int64_t current, int64_t standard) { offset_ = current; standard_ = standard; }

private:
    double now_;
    int64_t offset_;
    int64_t standard_;
};

/// A clock offset from the system clock so that "now" starts at `startUnixSeconds` and then runs on.
std::unique_ptr<WallClock> makeShiftedWallClock(double startUnixSeconds);

}  // namespace fp
