// Notifications from the screens between battles for whoever watches the game from outside (the executable's
// trace, the bot): a bonus offer made, the tournament standings changed, the chest paid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace firepost {

struct BetweenTrace {
    std::function<void(const std::vector<std::string>& cardNames)> onBonusOffer;
    std::function<void(int32_t rank)> onRaceRank;
    std::function<void(int32_t money)> onChestPaid;

    /// The current runtime's watcher.
    static BetweenTrace& instance();
    static void bonusOffered(const std::vector<std::string>& cardNames);
    static void raceRank(int32_t rank);
    static void chestPaid(int32_t money);
};

}  // namespace firepost
