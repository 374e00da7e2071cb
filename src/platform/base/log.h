// Debug log with levels. Errors and exceptions are also handed to subscribers (the breadcrumb log listens).
#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

enum class LogLevel : uint8_t { Debug, Info, Warning, Error, Exception };

/// Short upper-case name of a level ("DEBUG", "INFO", "WARNING", "ERROR", "EXCEPTION").
std::string_view logLevelName(LogLevel level);

class Log {
public:
    using Subscriber = std::function<void(LogLevel level, std::string_view message)>;
    /// A subscriber that is also told where the message was logged.
    using PlacedSubscriber =
        std::function<void(LogLevel level, std::string_view message, const std::source_location& where)>;
    using SubscriptionId = uint32_t;

    /// Writes one line to the sink (stderr by default) when `level` is at or above the threshold, then hands
    /// errors and exceptions to every subscriber, whatever the threshold. `where` is the logging call.
    void write(LogLevel level, std::string_view message,
               const std::source_location& where = std::source_location::current());

    /// Lines below this level are not written to the sink (subscribers still see errors). Default: Info.
    void setThreshold(LogLevel level) { threshold_ = level; }
    LogLevel threshold() const { return threshold_; }

    /// Replaces the sink; an empty function restores stderr.
    void setSink(std::function<void(LogLevel, std::string_view)> sink) { sink_ = std::move(sink); }

    /// Subscribers get error and exception messages only. Returns an id for unsubscribe.
    SubscriptionId subscribe(Subscriber subscriber);
    SubscriptionId subscribe(PlacedSubscriber subscriber);
    void unsubscribe(SubscriptionId id);
    size_t subscriberCount() const { return subscribers_.size(); }

private:
    struct Entry {
        SubscriptionId id;
        PlacedSubscriber fn;
    };
    LogLevel threshold_ = LogLevel::Info;
    std::function<void(LogLevel, std::string_view)> sink_;
    std::vector<Entry> subscribers_;
    SubscriptionId nextId_ = 1;
    bool delivering_ = false;
};

/// The current log (the current runtime's), or a process-wide fallback when none is installed (tools, early
/// start-up).
Log& log();
/// Installs `current` as the log that log() returns (null: the fallback) and returns the one it replaces. The
/// runtime installs its own log for its lifetime; the log knows nothing of the runtime.
Log* exchangeCurrentLog(Log* current);

/// "src/battle/fire_ctr.cpp:120 (void firepost::FireCtr::start())": the place, its path from the source folder.
std::string placeText(const std::source_location& where);

// Each records the place of its call, which error subscribers receive.
using Where = std::source_location;
inline void logDebug(std::string_view m, const Where& w = Where::current()) { log().write(LogLevel::Debug, m, w); }
inline void logInfo(std::string_view m, const Where& w = Where::current()) { log().write(LogLevel::Info, m, w); }
inline void logWarning(std::string_view m, const Where& w = Where::current()) {
    log().write(LogLevel::Warning, m, w);
}
inline void logError(std::string_view m, const Where& w = Where::current()) { log().write(LogLevel::Error, m, w); }
inline void logException(std::string_view m, const Where& w = Where::current()) {
    log().write(LogLevel::Exception, m, w);
}

}  // namespace fp
