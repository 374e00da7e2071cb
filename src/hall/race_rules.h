// The tournament's arithmetic, apart from the hall's widgets: the five rivals built from the stored indices,
// their levels recomputed from the clock or from the player's progress, the standings, the rank tip, the
// prize, and the reset. Nothing of a rival's progress is stored; every refresh recomputes it from the join
// time, the join level, the finish time and the five indices.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "hall/npc_date.h"

namespace fp {
class Random;
}

namespace firepost {

class GameData;

/// Where a tournament stands, derived from the stored fields and the clock.
enum class RacePhase { None, Running, Finished, Expired };

class RaceRules {
public:
    /// "Ranking has improved!", "You're really great!"
    static const std::array<std::string, 2> ranktipsText;

    /// Rebuilds `npcs` from `mNpcList` when `isFirst` is set or `npcs` is empty (progress fields zeroed).
    /// Entries that are missing or outside the rival table are replaced by their slot's first candidate, with a
    /// warning, and the repaired list is kept in `mNpcList`.
    static void initNpcs(GameData& gd, bool isFirst);
    /// Levels won since joining (`curLevelNum` - `raceStartLv`); a join level above the current level (a damaged
    /// store) counts as none won, with a warning.
    static int32_t levelsWon(const GameData& gd);
    /// The hall start's check: the 15th win sets the finish time once. Also warns about stored times that
    /// cannot be right (a join in the future, a finish before the join).
    static void noteHallStart(GameData& gd, int64_t now);

    /// Recomputes every rival's level and rank and the player's rank (`GameData.mCurRaceRank`), and stores the
    /// race fields. Returns whether the player's rank improved on the way back from a won level.
    static bool refreshNpcList(GameData& gd, int32_t delatLevel, int64_t now);

    /// Seconds left in the running tournament: 48 hours after joining, never more than 48 hours.
    static int64_t remainder(const GameData& gd, int64_t now);
    static RacePhase phase(const GameData& gd, int32_t delatLevel, int64_t now);
    /// Ends the tournament (claimed or expired): the stored fields back to "none", and stored.
    static void reset(GameData& gd);

    /// The prize of `rank` (1..): the first tournament's table while `doRaceFirst` is below 2, else the later
    /// one's. A rank the tables do not cover pays the table's lowest prize, with a warning.
    static int32_t prize(int32_t rank, int32_t doRaceFirst);
    /// The rank tip to show, or null: two levels left, else a rank improved on return.
    static const std::string* rankTip(int32_t delatLevel, bool ismRankIncrease);
    /// Draws the five rival indices: one of each slot's pair, from the first or the later candidate lists.
    static std::array<int32_t, NpcDate::kRivalCount> drawRivals(int32_t doRaceFirst, fp::Random& random);
    /// The stored form of the five indices: "3,11,0,7,5".
    static std::string rivalListText(const std::array<int32_t, NpcDate::kRivalCount>& a);
    /// Picture name of a rank badge: "btn7_xz" + rank.
    static std::string rankBadge(int32_t rank) { return "btn7_xz" + std::to_string(rank); }
    /// x of a standings row's plane for `levels` won: (levels / 15) x 520 - 303.
    static float rowPlaneX(int32_t levels);
};

}  // namespace firepost
