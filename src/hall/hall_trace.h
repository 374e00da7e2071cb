// Notifications about the hall for whoever watches the game from outside (the executable's trace, the bot).
#pragma once

#include <cstdint>
#include <functional>

namespace firepost {

struct HallTrace {
    /// The hall's start-up has finished.
    std::function<void()> onHallStarted;
    /// An upgrade was bought (money or video): upgrade index 1..8 and its new level.
    std::function<void(int32_t index, int32_t level)> onUpgrade;
    /// A weapon kind was chosen for the coming loop level.
    std::function<void(int32_t kind)> onWeaponChosen;

    /// The current runtime's watcher.
    static HallTrace& instance();
    static void hallStarted();
    static void upgraded(int32_t index, int32_t level);
    static void weaponChosen(int32_t kind);
};

}  // namespace firepost
