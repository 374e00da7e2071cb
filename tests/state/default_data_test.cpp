#include "state/default_data.h"

#include <gtest/gtest.h>

#include "state/helper.h"

namespace firepost {
namespace {

TEST(DefaultDataTest, TablesHaveTheirLengths) {
    EXPECT_EQ(DefaultData::ArmsType_Level.size(), 13u);
    EXPECT_EQ(DefaultData::levelConfig.size(), 13u);
    EXPECT_EQ(DefaultData::LvGroupValue.size(), 47u);
    EXPECT_EQ(DefaultData::lvAniName.size(), 28u);
    EXPECT_EQ(DefaultData::Arms_Damage.size(), 4u);
    EXPECT_EQ(DefaultData::TaskConfigs.size(), 7u);
    EXPECT_EQ(DefaultData::ArmsType_Loop.size(), 9u);
    EXPECT_EQ(DefaultData::planeBlood.size(), 5u);
    EXPECT_EQ(DefaultData::CityList.size(), 13u);
    ASSERT_EQ(DefaultData::fireConfigs.size(), 3u);
    EXPECT_EQ(DefaultData::fireConfigs[0].size(), 5u);
    EXPECT_EQ(DefaultData::fireConfigs[1].size(), 5u);
    EXPECT_EQ(DefaultData::fireConfigs[2].size(), 4u);
}

TEST(DefaultDataTest, GroupPointsPerLevel) {
    const std::vector<std::pair<int, int32_t>> cases = {
        {1, 0}, {10, 0}, {11, 30}, {12, 30}, {13, 40}, {14, 30}, {44, 30}, {45, 30}, {46, 40}, {47, 0}, {500, 0},
    };
    for (const auto& [level, points] : cases) {
        EXPECT_EQ(Helper::GetSafetyValueFromArray(DefaultData::LvGroupValue, level - 1), points) << "level " << level;
    }
}

TEST(DefaultDataTest, LevelsAndLoops) {
    EXPECT_EQ(DefaultData::levelConfig[5], (std::vector<int32_t>{7, 1}));
    EXPECT_EQ(DefaultData::levelConfig[3], (std::vector<int32_t>{6}));
    // Loop level n uses entry ((n - 14) / 5) modulo 9.
    const std::vector<std::pair<int, int32_t>> loops = {{14, 1}, {18, 1}, {19, 2}, {24, 3}, {58, 2}, {59, 1}};
    for (const auto& [level, kind] : loops) {
        EXPECT_EQ(DefaultData::ArmsType_Loop[static_cast<size_t>(((level - 14) / 5) % 9)], kind) << level;
    }
    int scoped = 0;
    for (const auto& task : DefaultData::TaskConfigs) scoped += task.ArmsType == 4 ? 1 : 0;
    EXPECT_EQ(scoped, 1);
    EXPECT_EQ(DefaultData::TaskConfigs[2].ArmsType, 4);
    EXPECT_EQ(DefaultData::TaskConfigs[0].SceneName, "DAILY MISSION #1");
    EXPECT_EQ(DefaultData::TaskConfigs[6].SceneName, "DAILY MISSION #7");
}

}  // namespace
}  // namespace firepost
