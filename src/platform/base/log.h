// Debug log with levels. Errors and exceptions are also handed to subscribers (the breadcrumb log listens).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <version>
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace fp {

// The place of a logging call. Compilers whose standard library ships the header without the type (clang 14
// with libstdc++ 12 lacks the builtin it needs) get a small stand-in built on the builtins they do have.
#if defined(__cpp_lib_source_location)
using Where = std::source_location;
#else
class Where {
public:
    static constexpr Where current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                   uint_least32_t line = static_cast<uint_least32_t>(__builtin_LINE()),
                                   uint_least32_t column = static_cast<uint_least32_t>(__builtin_COLUMN())) noexcept {
        Where w;
        w.file_ = file;
        w.function_ = function;
        w.line_ = line;
        w.column_ = column;
        return w;
    }
    constexpr Where() noexcept = default;
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr uint_least32_t line() const noexcept { return line_; }
    constexpr uint_least32_t column() const noexcept { return column_; }

private:
    const char* file_ = "";
    const char* function_ = "";
    uint_least32_t line_ = 0;
    uint_least32_t column_ = 0;
};
#endif

enum class LogLevel : uint8_t { Debug, Info, Warning, Error, Exception };

/// Short upper-case name of a level ("DEBUG", "INFO", "WARNING", "ERROR", "EXCEPTION").
std::string_view logLevelName(LogLevel level);

class Log {
public:
    using Subscriber = std::function<void(LogLevel level, std::string_view message)>;
    /// A subscriber that is also told where the message was logged.
    using PlacedSubscriber =
        std::function<void(LogLevel level, std::string_view message, const Where& where)>;
    using SubscriptionId = uint32_t;

    /// Writes one line to the sink (stderr by default) when `level` is at or above the threshold, then hands
    /// errors and exceptions to every subscriber, whatever the threshold. `where` is the logging call.
    void write(LogLevel level, std::string_view message,
               const Where& where = Where::current());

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
std::string placeText(const Where& where);

// Each records the place of its call, which error subscribers receive.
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
