#include "hall/debug_view.h"

#include <charconv>

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "state/game_data.h"

namespace firepost {

void DebugView::describeInvokables(fp::InvokeTable<DebugView>& t) { t.add<&DebugView::CloseView>("CloseView"); }

void DebugView::CloseView() {
    const std::string text = m_ip ? m_ip->text() : std::string();
    if (!text.empty()) {
        fp::logDebug("DebugView: typed '" + text + "'");
        int32_t level = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
        // Anything but a whole decimal level keeps the level and the panel.
        if (ec != std::errc() || end != text.data() + text.size() || level < 1) {
            fp::logWarning("DebugView: '" + text + "' is not a level number");
            return;
        }
        GameData::instance().curLevelNum = level;
        fp::logDebug("DebugView: level is now " + std::to_string(level));
    }
    gameObject().setActive(false);
}

}  // namespace firepost
