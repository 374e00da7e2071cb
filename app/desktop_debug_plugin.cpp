#include "desktop_debug_plugin.h"

#include "platform/base/log.h"

namespace firepost {

void DesktopDebugPlugin::ShowToast() {
    // The device's toast says that no video is available right now.
    const std::string text = "No video available right now, try again later";
    if (notice_) notice_(text);
    else fp::logInfo("Toast: " + text);
}

}  // namespace firepost
