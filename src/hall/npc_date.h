// The tournament's rivals and their pace tables. The rival records are one table per process (per runtime), so
// the progress written into them is shared with `GameData.npcs`, which points into it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace firepost {

/// One computer-driven rival.
struct npcInfo {
    std::string picurl;     // head picture under "Image/"
    std::string name;       // displayed player name
    int32_t type = 0;       // pace type: row of `completeTime`
    int32_t curLv = 0;      // levels won in the running tournament, 0..15
    int32_t curRank = 0;    // rank 1..6
    int32_t mIndex = 0;     // running number kept in the table
    bool isChange = true;   // advanced since the standings last showed it
};

class NpcDate {
public:
    static constexpr int32_t kRivalCount = 5;
    static constexpr int32_t kTableSize = 13;
    /// Minutes a tournament lasts.
    static constexpr int32_t raceEndTime = 2880;
    /// Levels to win.
    static constexpr int32_t RaceLevelCount = 15;
    /// `curLevelNum` from which the hall offers the tournament.
    static constexpr int32_t levelShowRace = 3;
    /// The last rows of `completeTime` follow the player's progress instead of the clock.
    static constexpr int32_t npcFollowNum = 2;

    /// The 13 rivals of this process, in table order; created on first use with their start-up values.
    static std::vector<npcInfo>& npcList();
    /// Candidate pairs per rival slot in the first tournament and in every later one.
    static const std::array<std::array<int32_t, 2>, kRivalCount> npcIndexList;
    static const std::array<std::array<int32_t, 2>, kRivalCount> npcIndexList2;
    /// Pace rows by type: minutes after joining for the time-paced types 0..2, the rival's level by the
    /// player's levels won for the follow types 3 and 4.
    static const std::array<std::array<float, RaceLevelCount>, 5> completeTime;
    /// Prizes for ranks 1..3 of the first tournament, then ranks 1..3 of every later one.
    static const std::array<int32_t, 6> moneyRaceReward;

    /// True for a type that advances with the clock.
    static bool isTimePaced(int32_t type) { return type < 5 - npcFollowNum; }
};

}  // namespace firepost
