// The hall controller: the shipped hall's layout, its start-up, tabs, play buttons, money count-up, upgrade
// shortcut and daily-mission button.
#include <gtest/gtest.h>

#include "hall/hall_fixture.h"

namespace firepost::testing {
namespace {

using hall::Path;

class HallTest : public HallFixture {};

TEST_F(HallTest, TheShippedHallHasEveryElementAndOpensWithoutWarnings) {
    store("CurLevel", 2);
    openHall();
    const auto missing = hall::missingHallElements(ui_->gameObject());
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    finishEntry();
    EXPECT_EQ(warnings(), "");
    EXPECT_EQ(reported("EnterLobby"), 1);
}

TEST_F(HallTest, ThePlayButtonLoadsTheNextLevelOnceTheEntryAnimationHasEnded) {
    store("CurLevel", 2);
    store("CurGroupNum", 7);
    openHall();
    EXPECT_FALSE(shown(at(hall::kStartButton))) << "the controls wait for the map's entry animation";
    finishEntry();
    ASSERT_TRUE(shown(at(hall::kStartButton)));
    EXPECT_FALSE(shown(at(hall::kFinalButton)));
    gd().isTaskLevel = true;
    prefs_->writes.clear();
    click(at(hall::kStartButton));
    EXPECT_FALSE(gd().isTaskLevel);
    EXPECT_EQ(prefs_->writes,
              (std::vector<std::string>{"CurGroupNum=7", "CurGroupIndex=1", "CurGroupCost=0", "CurPlaneIndex=0"}));
    EXPECT_EQ(played(UIManager::kClipPlay), 1);
    runtime_.runFrame();
    EXPECT_EQ(activeScene(), "lv1-1");
}

}  // namespace
}  // namespace firepost::testing
