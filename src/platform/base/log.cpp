#include "platform/base/log.h"

#include <cstdio>
#include <utility>

namespace fp {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "DEBUG";
        case LogLevel::Info: return "INFO";
        case LogLevel::Warning: return "WARNING";
        case LogLevel::Error: return "ERROR";
        case LogLevel::Exception: return "EXCEPTION";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view message) {
    if (level >= threshold_) {
        if (sink_) {
            sink_(level, message);
        } else {
            std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level).data(), static_cast<int>(message.size()),
                         message.data());
        }
    }
    // A subscriber that logs an error itself must not recurse into the subscribers again.
    if (level < LogLevel::Error || delivering_) return;
    delivering_ = true;
    auto snapshot = subscribers_;
    for (auto& entry : snapshot) entry.fn(level, message);
    delivering_ = false;
}

Log::SubscriptionId Log::subscribe(Subscriber subscriber) {
    SubscriptionId id = nextId_++;
    subscribers_.push_back({id, std::move(subscriber)});
    return id;
}

void Log::unsubscribe(SubscriptionId id) {
    std::erase_if(subscribers_, [id](const Entry& e) { return e.id == id; });
}

namespace {
Log* g_currentLog = nullptr;
}  // namespace

Log& log() {
    if (g_currentLog) return *g_currentLog;
    static Log fallback;
    return fallback;
}

Log* exchangeCurrentLog(Log* current) { return std::exchange(g_currentLog, current); }

}  // namespace fp
