// Notifications about a battle for whoever watches the game from outside (the executable's trace, the bot).
#pragma once

#include <cstdint>
#include <functional>

namespace firepost {

struct BattleTrace {
    /// A result view has opened: `win` for the win view, `level` the level just played.
    std::function<void(bool win, int32_t level)> onResult;

    /// The current runtime's watcher.
    static BattleTrace& instance();
    /// Tells the watcher, if any, that a result view opened.
    static void resultShown(bool win, int32_t level);
};

}  // namespace firepost
