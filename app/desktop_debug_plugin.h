// The desktop build's stand-in for the native debug plug-in: answers "debug build" from a flag, drops
// vibrations and turns the toast into a notice.
#pragma once

#include <functional>
#include <string>

#include "platform/sdk/sdk.h"

namespace firepost {

class DesktopDebugPlugin : public fp::NativeDebugPlugin {
public:
    explicit DesktopDebugPlugin(bool debugBuild) : debugBuild_(debugBuild) {}
    bool showDebugView() override { return debugBuild_; }
    void VibrateShort() override {}
    void VibrateLong() override {}
    void ShowToast() override;
    /// Where the toast goes; a debug-log line until a window shows notices.
    void setNoticeSink(std::function<void(const std::string&)> sink) { notice_ = std::move(sink); }

private:
    bool debugBuild_;
    std::function<void(const std::string&)> notice_;
};

}  // namespace firepost
