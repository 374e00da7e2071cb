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

std::string placeText(const Where& where) {
    std::string_view file = where.file_name();
    // The build's own prefix ("../../") says nothing; the path from the source folder does.
    for (std::string_view top : {"src/", "app/", "tests/", "tools/", "bench/"}) {
        const size_t at = file.rfind(top);
        if (at != std::string_view::npos && (at == 0 || file[at - 1] == '/')) {
            file.remove_prefix(at);
            break;
        }
    }
    std::string out(file);
    out += ":" + std::to_string(where.line());
    if (*where.function_name()) out += std::string(" (") + where.function_name() + ")";
    return out;
}

void Log::write(LogLevel level, std::string_view message, const Where& where) {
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
    for (auto& entry : snapshot) entry.fn(level, message, where);
    delivering_ = false;
}

Log::SubscriptionId Log::subscribe(Subscriber subscriber) {
    return subscribe(PlacedSubscriber(
        [fn = std::move(subscriber)](LogLevel level, std::string_view message, const Where&) {
            fn(level, message);
        }));
}

Log::SubscriptionId Log::subscribe(PlacedSubscriber subscriber) {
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
