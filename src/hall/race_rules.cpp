/*
 * Computes the tournament from a few stored fields and the time passed in. initNpcs points gd.npcs
 * at records of the shared rival table; refreshNpcList then gives the rivals levels from the clock
 * or the player's wins and ranks them together with the player. noteHallStart has to run before a
 * refresh that counts 15 wins, since the standings are then taken at raceFinishTime. reset clears
 * the stored fields for the next join.
 */
#include "hall/race_rules.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>

#include "battle_ui/between_trace.h"
#include "platform/base/log.h"
#include "platform/core/random.h"
#include "state/game_data.h"

namespace firepost {

namespace {

constexpr int64_t kRaceSeconds = int64_t{NpcDate::raceEndTime} * 60;

// Parses the stored list; false when it is not five decimal integers separated by ",".
bool parseRivals(std::string_view text, std::array<int32_t, NpcDate::kRivalCount>& out) {
    size_t slot = 0;
    while (true) {
        size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        if (slot >= out.size()) return false;
        int32_t value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars may stop early, so the part must be used up to its end. A bad part becomes -1
        // yet the list still parses: "3,x,0,7,5" gives 3, -1, 0, 7, 5 and true.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size()) value = -1;
        out[slot++] = value;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return slot == out.size();
}

const std::array<std::array<int32_t, 2>, NpcDate::kRivalCount>& candidates(int32_t doRaceFirst) {
    // Joining counts the tournament, so the first one runs with doRaceFirst 1.
    return doRaceFirst <= 1 ? NpcDate::npcIndexList : NpcDate::npcIndexList2;
}

// Elapsed seconds the standings are computed at: frozen at the finish once the player has won 15.
int64_t elapsedSeconds(const GameData& gd, int32_t d, int64_t now) {
    int64_t t = d < NpcDate::RaceLevelCount ? now - gd.raceStartTime : gd.raceFinishTime - gd.raceStartTime;
    // A clock set back before the join (or a finish stored before it) must not run the rivals backwards
    // past their start.
    return std::max<int64_t>(t, 0);
}

}  // namespace

const std::array<std::string, 2> RaceRules::ranktipsText = {"Ranking has improved!", "You're really great!"};

void RaceRules::initNpcs(GameData& gd, bool isFirst) {
    if (!(isFirst || gd.npcs.empty()) || gd.mNpcList.empty()) return;
    std::array<int32_t, NpcDate::kRivalCount> a{};
    bool wellFormed = parseRivals(gd.mNpcList, a);
    // With a wrong count all five entries are dropped, even readable ones: "3,0" ends as the first
    // candidate of each slot.
    if (!wellFormed) a.fill(-1);
    bool repaired = false;
    for (size_t s = 0; s < a.size(); ++s) {
        if (a[s] >= 0 && a[s] < NpcDate::kTableSize) continue;
        a[s] = candidates(gd.doRaceFirst)[s][0];
        repaired = true;
    }
    if (repaired) {
        std::string fixed = rivalListText(a);
        fp::logWarning("Tournament: stored rival list \"" + gd.mNpcList + "\" is not five indices from 0 to 12; using \"" +
                       fixed + "\"");
        gd.mNpcList = fixed;
    }
    fp::logDebug("Tournament: rivals " + gd.mNpcList);
    std::vector<npcInfo>& table = NpcDate::npcList();
    gd.npcs.clear();
    for (int32_t index : a) {
        npcInfo& rival = table[static_cast<size_t>(index)];
        // Starting from 0, the next refresh sees any higher level as an advance and sets isChange,
        // so the flag needs no reset here.
        rival.curLv = 0;
        rival.curRank = 0;
        gd.npcs.push_back(&rival);
    }
}

int32_t RaceRules::levelsWon(const GameData& gd) {
    int32_t won = gd.curLevelNum - gd.raceStartLv;
    if (won < 0) {
        fp::logWarning("Tournament: stored join level " + std::to_string(gd.raceStartLv) + " is above the level " +
                       std::to_string(gd.curLevelNum) + "; counting no levels won");
        return 0;
    }
    return won;
}

void RaceRules::noteHallStart(GameData& gd, int64_t now) {
    if (gd.raceStartTime == 0) return;
    if (gd.raceStartTime > now)
        fp::logWarning("Tournament: join time " + std::to_string(gd.raceStartTime) + " is after now (" +
                       std::to_string(now) + "); the rivals wait at the start");
    if (gd.raceFinishTime != 0 && gd.raceFinishTime < gd.raceStartTime)
        fp::logWarning("Tournament: finish time " + std::to_string(gd.raceFinishTime) + " is before the join time " +
                       std::to_string(gd.raceStartTime) + "; the standings freeze at the join");
    // At or past 15: a level count that jumped (the debug level setter) must still finish the tournament.
    if (levelsWon(gd) >= NpcDate::RaceLevelCount && gd.raceFinishTime == 0) {
        gd.raceFinishTime = now;
        gd.saveRaceInfo();
    }
}

bool RaceRules::refreshNpcList(GameData& gd, int32_t delatLevel, int64_t now) {
    const int32_t d = std::clamp(delatLevel, 0, NpcDate::RaceLevelCount);
    // Whole minutes, rounded down: a threshold of 1.2 is first reached at m = 2.
    const int64_t m = elapsedSeconds(gd, d, now) / 60;
    if (gd.raceMaxRank < 1 || gd.raceMaxRank > 6) {
        fp::logWarning("Tournament: stored best reachable rank " + std::to_string(gd.raceMaxRank) +
                       " is outside 1..6; using 1");
        gd.raceMaxRank = 1;
    }
    // Counted anew on each refresh. While the player has not finished, the first time-paced rival
    // at 15 limits the player to rank 2, the second to rank 3.
    int32_t finishedRivals = 0;
    for (npcInfo* rival : gd.npcs) {
        const auto& row = NpcDate::completeTime[static_cast<size_t>(std::clamp(rival->type, 0, 4))];
        if (NpcDate::isTimePaced(rival->type)) {
            const int32_t before = rival->curLv;
            // Climbs the row while its thresholds have passed: type 1 at 31 minutes passes 6, 24
            // and 30 and ends at level 3. Before the first threshold curLv stays as it was.
            for (int32_t i = 0; i < NpcDate::RaceLevelCount && static_cast<float>(m) >= row[static_cast<size_t>(i)];
                 ++i) {
                // A rival that wins all 15 before the player takes the best rank left.
                if (i == NpcDate::RaceLevelCount - 1 && gd.raceFinishTime == 0) gd.raceMaxRank = 2 + finishedRivals++;
                rival->curLv = i + 1;
            }
            if (rival->curLv > before) rival->isChange = true;
        } else if (d > 0) {
            // d wins read entry d - 1: with 5 wins type 4 gets level 3. The follow rows end at 14
            // and 13, so these rivals stay behind a player who wins all 15.
            const int32_t level = static_cast<int32_t>(row[static_cast<size_t>(d - 1)]);
            if (level > rival->curLv) rival->isChange = true;
            rival->curLv = level;
        }
        fp::logDebug("Tournament: " + rival->name + " at " + std::to_string(rival->curLv));
    }
    gd.saveRaceInfo();

    // The levels of the player and the rivals share one descending list, and position k is rank k.
    // A player on 5 against 7, 5, 3, 2, 1 gives 7, 5, 5, 3, 2, 1: with raceMaxRank 1 the player
    // gets rank 2 and the tied rival rank 3.
    std::vector<int32_t> values{d};
    for (const npcInfo* rival : gd.npcs) values.push_back(rival->curLv);
    std::sort(values.begin(), values.end(), std::greater<>());
    std::vector<bool> taken(values.size(), false);
    bool improved = false;
    const int32_t rankBefore = gd.mCurRaceRank;
    for (size_t k = 1; k <= values.size(); ++k) {
        // The player takes the first position with an equal level that raceMaxRank allows: at 15
        // wins and raceMaxRank 2, a rival on 15 keeps rank 1. If no position fits, the previous
        // rank stands.
        if (values[k - 1] != d || static_cast<int32_t>(k) < gd.raceMaxRank) continue;
        // Compares with the old rank, so it must come before the assignment below.
        improved = gd.GameState == EmployeeState::Ending && static_cast<int32_t>(k) < gd.mCurRaceRank;
        gd.mCurRaceRank = static_cast<int32_t>(k);
        taken[k - 1] = true;
        break;
    }
    fp::logDebug("Tournament: player rank " + std::to_string(gd.mCurRaceRank));
    if (gd.mCurRaceRank != rankBefore) BetweenTrace::raceRank(gd.mCurRaceRank);
    for (npcInfo* rival : gd.npcs) {
        // Taken positions are skipped, so rivals on equal levels get successive ranks in the order
        // of gd.npcs.
        for (size_t k = 0; k < values.size(); ++k) {
            if (taken[k] || values[k] != rival->curLv) continue;
            rival->curRank = static_cast<int32_t>(k + 1);
            taken[k] = true;
            break;
        }
    }
    return improved;
}

int64_t RaceRules::remainder(const GameData& gd, int64_t now) {
    // 2880 minutes are 172800 s. A join 1000 s in the future would give 173800 and is cut to
    // 172800.
    return std::min(gd.raceStartTime + kRaceSeconds - now, kRaceSeconds);
}

RacePhase RaceRules::phase(const GameData& gd, int32_t delatLevel, int64_t now) {
    if (gd.raceStartTime == 0) return RacePhase::None;
    // Tested before the wins: a tournament won but still unclaimed after 48 hours is Expired, not
    // Finished.
    if (remainder(gd, now) <= 0) return RacePhase::Expired;
    return delatLevel >= NpcDate::RaceLevelCount ? RacePhase::Finished : RacePhase::Running;
}

// Leaves npcs, mCurRaceRank and doRaceFirst alone; the claim in RaceView reads the last two after
// this call.
void RaceRules::reset(GameData& gd) {
    gd.raceStartTime = 0;
    gd.mNpcList.clear();
    gd.raceFinishTime = 0;
    gd.raceStartLv = 0;
    gd.raceMaxRank = 1;
    gd.saveRaceInfo();
}

int32_t RaceRules::prize(int32_t rank, int32_t doRaceFirst) {
    const auto& table = NpcDate::moneyRaceReward;
    // Rank 2 reads index 1 (5000) in the first tournament and index 4 (4000) in a later one.
    int32_t index = doRaceFirst < 2 ? rank - 1 : rank + 2;
    if (rank < 1 || index >= static_cast<int32_t>(table.size())) {
        fp::logWarning("Tournament: no prize for rank " + std::to_string(rank) + "; paying the lowest");
        return table.back();
    }
    return table[static_cast<size_t>(index)];
}

const std::string* RaceRules::rankTip(int32_t delatLevel, bool ismRankIncrease) {
    if (NpcDate::RaceLevelCount - delatLevel == 2) return &ranktipsText[1];
    if (ismRankIncrease) return &ranktipsText[0];
    return nullptr;
}

std::array<int32_t, NpcDate::kRivalCount> RaceRules::drawRivals(int32_t doRaceFirst, fp::Random& random) {
    // Drawn before joining counts the tournament: 0 means the first one.
    const auto& lists = doRaceFirst == 0 ? NpcDate::npcIndexList : NpcDate::npcIndexList2;
    std::array<int32_t, NpcDate::kRivalCount> a{};
    // The pairs of a list share no index, so the same table entry cannot be drawn for two slots.
    for (size_t s = 0; s < a.size(); ++s) a[s] = lists[s][static_cast<size_t>(random.range(0, 2))];
    return a;
}

std::string RaceRules::rivalListText(const std::array<int32_t, NpcDate::kRivalCount>& a) {
    std::string text;
    for (size_t s = 0; s < a.size(); ++s) {
        if (s) text += ",";
        text += std::to_string(a[s]);
    }
    return text;
}

float RaceRules::rowPlaneX(int32_t levels) {
    // The casts come first, or the division would drop the fraction: 6 wins give 208 - 303 = -95,
    // and the track runs from -303 to 217.
    return static_cast<float>(levels) / static_cast<float>(NpcDate::RaceLevelCount) * 520.0f - 303.0f;
}

}  // namespace firepost
