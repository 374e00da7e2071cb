/*
 * Supplies the tournament's data: a drawn index picks a rival record, whose type picks its pace
 * row; the records are changed in place during play, while the other tables are constant.
 */
#include "hall/npc_date.h"

#include "platform/core/runtime.h"

namespace firepost {

namespace {
struct RivalTable {
    std::vector<npcInfo> rivals{
        {"v_gq", "Player25379", 0, 0, 0, 0, true},   {"v_gq1", "Player18749", 0, 0, 0, 1, true},
        {"v_gq2", "Player11478", 1, 0, 0, 2, true},  {"v_gq3", "Player17324", 1, 0, 0, 3, true},
        {"v_gq4", "Player38741", 2, 0, 0, 4, true},  {"v_gq5", "Player13486", 2, 0, 0, 5, true},
        {"v_gq6", "Player35139", 3, 0, 0, 6, true},  {"v_gq7", "Player23970", 3, 0, 0, 7, true},
        {"v_gq8", "Player22198", 4, 0, 0, 8, true},  {"v_gq9", "Player24879", 4, 0, 0, 9, true},
        {"v_gq10", "Player23970", 3, 0, 0, 7, true}, {"v_gq11", "Player22198", 4, 0, 0, 8, true},
        {"v_gq12", "Player24879", 0, 0, 0, 9, true},
    };
};
}  // namespace

// `GameData.npcs` holds pointers to elements, so the vector must not grow or shrink once they are
// taken.
std::vector<npcInfo>& NpcDate::npcList() { return fp::Runtime::current().process<RivalTable>().rivals; }

// Both entries of a pair have the same type, here and in the later list, so slot s gets type s
// whichever is drawn.
const std::array<std::array<int32_t, 2>, NpcDate::kRivalCount> NpcDate::npcIndexList = {
    {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}}};
const std::array<std::array<int32_t, 2>, NpcDate::kRivalCount> NpcDate::npcIndexList2 = {
    {{12, 1}, {2, 3}, {4, 5}, {7, 10}, {9, 11}}};

// At 10 minutes type 0 has passed 1.2, 3 and 9 and stands at level 3; type 3 reads 5 once the
// player has won 4.
const std::array<std::array<float, NpcDate::RaceLevelCount>, 5> NpcDate::completeTime = {{
    {1.2f, 3, 9, 12, 18, 24, 27, 30, 33, 36, 42, 48, 54, 1440, 2880},
    {6, 24, 30, 36, 42, 48, 54, 60, 60, 120, 120, 120, 120, 2880, 2940},
    {6, 18, 60, 720, 1440, 2880, 2940, 2940, 2940, 2940, 2940, 2940, 2940, 2940, 2940},
    {1, 3, 3, 5, 5, 6, 8, 8, 8, 11, 12, 12, 14, 14, 14},
    {1, 1, 2, 2, 3, 4, 5, 7, 9, 10, 10, 10, 12, 13, 13},
}};

const std::array<int32_t, 6> NpcDate::moneyRaceReward = {6000, 5000, 3000, 5000, 4000, 2000};

}  // namespace firepost
