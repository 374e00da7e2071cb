// A component that runs a test's code inside one of its lifecycle calls, for tests of what callbacks may do.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/component.h"

namespace fptest {

class Hook : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "Hook";
    using Fn = std::function<void(Hook&)>;
    Fn atEnable, atDisable, atDestroy;

    void onEnable() override { run(atEnable); }
    void onDisable() override { run(atDisable); }
    void onDestroy() override { run(atDestroy); }

private:
    void run(const Fn& fn) {
        if (fn) fn(*this);
    }
};

/// Every line the log writes at warning level or above while it lives, as "LEVEL: message".
struct WarningLines {
    explicit WarningLines(fp::Log& log) : log_(log) {
        log_.setSink([this](fp::LogLevel level, std::string_view message) {
            lines.push_back(std::string(fp::logLevelName(level)) + ": " + std::string(message));
        });
        log_.setThreshold(fp::LogLevel::Warning);
    }
    ~WarningLines() { log_.setSink({}); }
    WarningLines(const WarningLines&) = delete;
    WarningLines& operator=(const WarningLines&) = delete;
    std::vector<std::string> lines;

private:
    fp::Log& log_;
};

}  // namespace fptest
