// The hall controller: the shipped hall's layout, its start-up, tabs, play buttons, money count-up, upgrade
// shortcut and daily-mission button.
#include <gtest/gtest.h>

#include "hall/hall_fixture.h"
#include "platform/animation/animator.h"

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

TEST_F(HallTest, TheHallsStartEndsTheBonusesBoughtForTheLastBattle) {
    store("CurLevel", 6);
    buffInfo damage;
    damage.mIndex = 2;
    buffInfo ice;
    ice.mIndex = 3;
    gd().inLvAddDamageNum = 12;
    gd().inLvAddBulletNum = 5;
    gd().inLvBulletEffect = 1;
    gd().homingMissileTimes = 3;
    gd().buffHave1 = &damage;
    gd().buffHave2 = &ice;
    openHall();
    EXPECT_EQ(gd().inLvAddDamageNum, 0);
    EXPECT_EQ(gd().inLvAddBulletNum, 0);
    EXPECT_EQ(gd().inLvBulletEffect, 0);
    EXPECT_EQ(gd().homingMissileTimes, 0);
    EXPECT_EQ(gd().buffHave1.get(), nullptr);
    EXPECT_EQ(gd().buffHave2.get(), nullptr);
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

namespace firepost::testing {
namespace {

// ---- Tabs ----

struct TabCase {
    int32_t level;
    const char* baseCaption;
    const char* armoryCaption;
    bool shortcut;       // the upgrade shortcut
    bool armoryFinger;   // with "WarehouseClick" still 1
    bool baseFinger;     // with "BaseClick" still 1
};

class HallTabs : public HallFixture, public ::testing::WithParamInterface<TabCase> {};

TEST_P(HallTabs, LocksCaptionsAndHintFingersFollowTheLevelsWon) {
    const TabCase c = GetParam();
    store("CurLevel", c.level);
    openHall();
    finishEntry();
    EXPECT_EQ(textAt(std::array{3, 8, 0, hall::kTabCaption}), c.baseCaption);
    EXPECT_EQ(textAt(std::array{3, 8, 1, hall::kTabCaption}), "MAP");
    EXPECT_EQ(textAt(std::array{3, 8, 2, hall::kTabCaption}), c.armoryCaption);
    const bool baseOpen = std::string(c.baseCaption) == "BASE";
    const bool armoryOpen = std::string(c.armoryCaption) == "ARMORY";
    EXPECT_EQ(spriteOf(at(std::array{3, 8, 0})), baseOpen ? "hall_tab_open" : "hall_tab_locked");
    EXPECT_EQ(shown(at(hall::kStrengthButton)), c.shortcut);
    EXPECT_EQ(shown(at(hall::kArmoryFinger)), c.armoryFinger);
    EXPECT_EQ(shown(at(hall::kBaseFinger)), c.baseFinger);
    if (!armoryOpen) {
        EXPECT_FALSE(shown(at(hall::kArmoryBadge)));
    }

    // A locked tab ignores its button; an open one switches and its first click retires the hint for good.
    click(at(std::array{3, 8, 2}));
    EXPECT_EQ(ui_->currentTab, armoryOpen ? UIManager::TabType::ARMORY : UIManager::TabType::MAP);
    EXPECT_EQ(shown(at(hall::kArmoryPanel)), armoryOpen);
    EXPECT_EQ(prefs_->getInt("WarehouseClick", 1), armoryOpen ? 2 : 1);
    EXPECT_FALSE(shown(at(hall::kArmoryFinger)));
    click(at(std::array{3, 8, 0}));
    EXPECT_EQ(ui_->currentTab == UIManager::TabType::BASE, baseOpen);
    EXPECT_EQ(shown(at(hall::kBasePanel)), baseOpen);
    EXPECT_EQ(prefs_->getInt("BaseClick", 1), baseOpen ? 2 : 1);
    EXPECT_FALSE(shown(at(hall::kBaseFinger)));
}

INSTANTIATE_TEST_SUITE_P(Levels, HallTabs,
                         ::testing::Values(TabCase{3, "LEVEL 11", "LEVEL 3", false, false, false},
                                           TabCase{4, "LEVEL 11", "ARMORY", true, false, false},
                                           TabCase{5, "LEVEL 11", "ARMORY", true, true, false},
                                           TabCase{11, "LEVEL 11", "ARMORY", true, true, false},
                                           TabCase{12, "BASE", "ARMORY", true, true, true},
                                           TabCase{40, "BASE", "ARMORY", true, true, true}),
                         [](const auto& tp) { return "Level" + std::to_string(tp.param.level); });

TEST_F(HallTest, SwitchingTabsMovesTheMapAsideAndBackWithASoundAfterTheFirst) {
    store("CurLevel", 20);
    openHall();
    finishEntry();
    fp::GameObject* map = at(hall::kMapPanel);
    EXPECT_EQ(played(UIManager::kClipTab), 0) << "the first tab update of the visit is silent";
    ui_->TabClick(1);  // MAP while MAP is shown: nothing
    EXPECT_EQ(played(UIManager::kClipTab), 0);
    ui_->TabClick(0);
    EXPECT_EQ(map->transform().localPosition().x, 1000.0f);
    EXPECT_TRUE(active(map)) << "the map is moved aside, never switched off";
    EXPECT_TRUE(shown(at(hall::kBasePanel)));
    ui_->TabClick(1);
    EXPECT_EQ(map->transform().localPosition().x, 0.0f);
    EXPECT_FALSE(shown(at(hall::kBasePanel)));
    ui_->TabClick(2);
    EXPECT_EQ(map->transform().localPosition().x, -1000.0f);
    EXPECT_TRUE(shown(at(std::array{3, 8, 2, hall::kTabSelected})));
    EXPECT_FALSE(shown(at(std::array{3, 8, 1, hall::kTabSelected})));
    EXPECT_EQ(played(UIManager::kClipTab), 3);
    EXPECT_EQ(reported("baseClick"), 1);
    EXPECT_EQ(reported("armoryClick"), 1);
    ui_->TabClick(7);
    EXPECT_TRUE(logged("TabClick(7)"));
    EXPECT_EQ(ui_->currentTab, UIManager::TabType::ARMORY);
}

TEST_F(HallTest, TheStrengthenButtonOpensTheHallOnTheArmoryEvenBeforeItsTabOpens) {
    store("CurLevel", 3);
    GameData::instance().isGoToStrength = true;
    openHall();
    EXPECT_EQ(ui_->currentTab, UIManager::TabType::ARMORY);
    EXPECT_TRUE(shown(at(hall::kArmoryPanel)));
    EXPECT_EQ(textAt(std::array{3, 8, 2, hall::kTabCaption}), "LEVEL 3");
    EXPECT_EQ(reported("armoryClick"), 1);
    // The map plays its entry aside, not showing through the armory, and comes back with its tab.
    fp::GameObject* map = at(hall::kMapPanel);
    EXPECT_EQ(map->transform().localPosition().x, -1000.0f);
    EXPECT_TRUE(active(map));
    ui_->TabClick(1);
    EXPECT_EQ(map->transform().localPosition().x, 0.0f);
    EXPECT_FALSE(shown(at(hall::kArmoryPanel)));
}

// ---- Play buttons and the next level's weapon ----

TEST_F(HallTest, PlayButtonAndWeaponKindByLevel) {
    struct Case {
        int32_t level;
        bool final;
        bool decoration;
        int32_t next;     // nextLevelArmsType
        int32_t loopKind;  // defaultArmsType (0: left as stored, 1)
    };
    const std::vector<Case> cases = {
        {2, false, false, 1, 0},  {4, true, false, 1, 0},  {5, false, false, 1, 0}, {7, true, true, 1, 0},
        {8, false, false, 2, 0},  {10, true, true, 2, 0},  {13, true, true, 3, 0},  {14, false, false, 1, 1},
        {18, true, true, 1, 1},   {19, false, false, 2, 2}, {23, true, true, 2, 2}, {59, false, false, 1, 1},
        {63, true, true, 1, 1}, {64, false, false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        gd().curLevelNum = c.level;
        gd().defaultArmsType = 1;
        openHall();
        finishEntry();
        EXPECT_EQ(shown(at(hall::kStartButton)), !c.final);
        EXPECT_EQ(shown(at(hall::kFinalButton)), c.final);
        if (c.final) {
            EXPECT_EQ(shown(at(hall::kFinalDecoration)), c.decoration);
        }
        EXPECT_EQ(gd().nextLevelArmsType, c.next);
        EXPECT_EQ(gd().defaultArmsType, c.loopKind == 0 ? 1 : c.loopKind);
    }
}

// The play buttons belong to the map: on the base and armory tabs they would cover the build button and cards.
TEST_F(HallTest, ThePlayButtonsShowOnlyOnTheMap) {
    struct Case {
        int32_t level;
        int tab;  // TabClick argument
        bool start, final;
    };
    const std::vector<Case> cases = {
        {12, 0, false, false}, {12, 2, false, false}, {12, 1, true, false},
        {13, 0, false, false}, {13, 2, false, false}, {13, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", tab " + std::to_string(c.tab));
        gd().curLevelNum = c.level;
        openHall();
        finishEntry();
        ui_->TabClick(c.tab == 1 ? 0 : c.tab);  // MAP is reached from another tab
        if (c.tab == 1) ui_->TabClick(1);
        EXPECT_EQ(shown(at(hall::kStartButton)), c.start);
        EXPECT_EQ(shown(at(hall::kFinalButton)), c.final);
    }
}

// ---- Money ----

TEST_F(HallTest, PendingMoneyIsCountedInOnceWhenTheEntryAnimationEnds) {
    store("CurLevel", 6);
    store("MoneyNumTotal", 1200);
    gd().moneyDelatAdd = 500;
    openHall();
    EXPECT_EQ(textAt(hall::kMoneyText), "1200");
    EXPECT_FALSE(shown(at(hall::kMoneyEffect)));
    // The entry animation (2 s at speed 1.5) ends, then the count runs 3 s.
    while (!shown(at(hall::kControls))) runtime_.runFrame();
    EXPECT_EQ(prefs_->getInt("MoneyNumTotal", 0), 1700) << "stored at once";
    EXPECT_EQ(gd().myMoneyNum, 1700);
    EXPECT_TRUE(shown(at(hall::kMoneyEffect)));
    EXPECT_EQ(played(UIManager::kClipMoney), 1);
    runtime_.runFor(1.5);
    const int32_t halfway = std::stoi(textAt(hall::kMoneyText));
    EXPECT_NEAR(halfway, 1450, 10);
    runtime_.runFor(2);
    EXPECT_EQ(textAt(hall::kMoneyText), "1700");
    const auto money = ads_->callsOf("logEvent");
    int transactions = 0;
    for (const fp::SdkCall& c : money) transactions += c.name == "moneyTransaction";
    EXPECT_EQ(transactions, 1);
    // Back to the map from another tab: no second entry, no second payment.
    ui_->TabClick(2);
    ui_->TabClick(1);
    runtime_.runFor(4);
    EXPECT_EQ(gd().myMoneyNum, 1700);
    EXPECT_EQ(played(UIManager::kClipMoney), 1);
}

TEST_F(HallTest, NothingPendingMeansNoCountAndNoSound) {
    store("CurLevel", 6);
    openHall();
    finishEntry();
    EXPECT_EQ(textAt(hall::kMoneyText), "2000");
    EXPECT_FALSE(shown(at(hall::kMoneyEffect)));
    EXPECT_EQ(played(UIManager::kClipMoney), 0);
    EXPECT_EQ(prefs_->getInt("MoneyNumTotal", -1), -1);
}

// The double reward was paid when its video ended: the hall shows the total before it and counts it in, paying
// nothing more.
TEST_F(HallTest, MoneyPaidWhenEarnedIsCountedInWithoutASecondPayment) {
    store("CurLevel", 6);
    store("MoneyNumTotal", 1700);
    gd().moneyDelatAdd = 500;
    gd().moneyDelatPaid = 500;
    openHall();
    EXPECT_EQ(textAt(hall::kMoneyText), "1200");
    while (!shown(at(hall::kControls))) runtime_.runFrame();
    runtime_.runFor(4);
    EXPECT_EQ(textAt(hall::kMoneyText), "1700");
    EXPECT_EQ(gd().myMoneyNum, 1700);
    EXPECT_EQ(prefs_->getInt("MoneyNumTotal", 0), 1700);
    int transactions = 0;
    for (const fp::SdkCall& c : ads_->callsOf("logEvent")) transactions += c.name == "moneyTransaction";
    EXPECT_EQ(transactions, 0);
    EXPECT_EQ(played(UIManager::kClipMoney), 1);
}

// ---- Upgrade shortcut ----

TEST_F(HallTest, AWeaponAtTheMaximumHidesTheShortcutMarkButAnAffordableAircraftLightsTheBadge) {
    store("CurLevel", 6);
    store("Lv_ArmsAndPlane1", 10);
    openHall();
    finishEntry();
    EXPECT_EQ(textAt(hall::kStrengthLevel), "Lv10");
    EXPECT_FALSE(shown(at(hall::kStrengthAffordable)));
    EXPECT_TRUE(gd().isMoneyEnough);
    EXPECT_TRUE(shown(at(hall::kArmoryBadge)));

    // Without the money for either, neither mark nor badge.
    gd().myMoneyNum = 100;
    ui_->refreshstrengthButton(false);
    EXPECT_FALSE(gd().isMoneyEnough);
    EXPECT_FALSE(shown(at(hall::kArmoryBadge)));
}

TEST_F(HallTest, TheShortcutOpensTheUpgradeViewOfTheNextLevelsWeapon) {
    store("CurLevel", 9);  // a sniper level
    openHall();
    finishEntry();
    EXPECT_EQ(spriteOf(at(hall::kStrengthIcon)), "hall_weapon2");
    click(at(hall::kStrengthButton));
    EXPECT_TRUE(shown(at(hall::kIntensifyView)));
    EXPECT_EQ(textAt(std::array{4, hall::kIvTitle}), "SNIPER RIFLE Lv1");
    EXPECT_EQ(played(UIManager::kClipCard), 1) << "opening the view clicks as an armory card does";
}

// ---- Daily mission ----

TEST_F(HallTest, TheDailyMissionButtonWaitsForLevelTwelve) {
    store("CurLevel", 11);
    openHall();
    finishEntry();
    EXPECT_FALSE(shown(at(hall::kTaskButton)));
}

TEST_F(HallTest, TodaysMissionDoneShowsTheCountdownToMidnightUntilTheDayChanges) {
    store("CurLevel", 15);
    gd().isShowDebug = false;
    gd().isTaskOver = true;
    clock_->set(kNoon + 12 * 3600 - 5);  // 23:59:55 UTC
    openHall();
    finishEntry();
    ASSERT_TRUE(shown(at(hall::kTaskButton)));
    EXPECT_TRUE(shown(at(hall::kTaskCover)));
    // The count is of game seconds from the hall's start: 5 s were left then, 6 s have run.
    EXPECT_EQ(textAt(hall::kTaskTime), "00:00:00");
    // The check 2 s after zero sees the same day while the wall clock stands still: the cover stays.
    runtime_.runFor(3);
    EXPECT_TRUE(shown(at(hall::kTaskCover)));
    // Once the wall clock has passed midnight, the next check opens the new day's mission.
    ui_->TimeDifference = 0;
    clock_->set(kNoon + 12 * 3600 + 60);
    ui_->invokeRepeating("refreshTaskTimes", 1, 1);
    runtime_.runFor(3.5);
    EXPECT_FALSE(shown(at(hall::kTaskCover)));
    EXPECT_FALSE(gd().isTaskOver);
}

TEST_F(HallTest, TheCountdownTicksOncePerSecond) {
    store("CurLevel", 15);
    gd().isShowDebug = false;
    gd().isTaskOver = true;
    openHall();
    EXPECT_EQ(textAt(hall::kTaskTime), "12:00:00");
    runtime_.runFor(3.01);
    EXPECT_EQ(textAt(hall::kTaskTime), "11:59:57");
}

TEST_F(HallTest, TheDailyMissionButtonStartsTodaysMissionAndItsCoverShowsTheNotice) {
    store("CurLevel", 15);
    openHall();
    finishEntry();
    ASSERT_TRUE(shown(at(hall::kTaskButton)));
    EXPECT_FALSE(shown(at(hall::kTaskCover)));
    ui_->gotoTaskScene(false);
    EXPECT_TRUE(shown(at(hall::kToastView)));
    EXPECT_EQ(ui_->ToastView->currentStateName(), "hf1");
    // The notice goes away by itself, and comes back whole at the next refusal.
    runtime_.runFor(2);
    EXPECT_EQ(at(hall::kToastView)->transform().localScale().x, 0.0f);
    ui_->gotoTaskScene(false);
    runtime_.runFor(0.5);
    EXPECT_EQ(at(hall::kToastView)->transform().localScale().x, 1.0f);
    click(at(hall::kTaskButton));
    EXPECT_TRUE(gd().isTaskLevel);
    EXPECT_EQ(played(UIManager::kClipPlay), 1);
}

// ---- Stored values out of range ----

TEST_F(HallTest, DamagedStoredValuesOpenTheHallWithAWarningAndASaneValue) {
    struct Case {
        const char* key;
        int32_t stored;
        int32_t GameData::*field;
        int32_t sane;
    };
    const std::vector<Case> cases = {
        {"CurLevel", 0, &GameData::curLevelNum, 1},
        {"CurLevel", -7, &GameData::curLevelNum, 1},
        {"CurLevel", 2147483647, &GameData::curLevelNum, 1000000},
        {"MoneyNumTotal", -50, &GameData::myMoneyNum, 0},
        {"Lv_ArmsAndPlane1", 0, &GameData::Lv_ArmsAndPlane1, 1},
        {"Lv_ArmsAndPlane3", 11, &GameData::Lv_ArmsAndPlane3, 10},
        {"Lv_ArmsAndPlane8", -2147483647, &GameData::Lv_ArmsAndPlane8, 1},
        {"CurPlaneIndex", 3, &GameData::curPlaneIndex, 0},  // aircraft 3 needs the base's fourth stage
        {"CurPlaneIndex", 4, &GameData::curPlaneIndex, 0},  // aircraft 4 is the tournament's prize
        {"CurPlaneIndex", -1, &GameData::curPlaneIndex, 0},
        {"ArmsType", 9, &GameData::defaultArmsType, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        HallFixture::TearDown();
        fp::Runtime rt(configFor(shippedContent()));
        std::vector<std::string> log;
        RecordingServices services = installRecordingServices(rt, log, true);
        services.prefs->setInt(c.key, c.stored);
        ASSERT_TRUE(rt.system<fp::SceneManager>().loadScene("Hall"));
        rt.runFor(2);
        // A loop level's map waits for the weapon choice.
        if (fp::GameObject* view = hall::inHall(hall::kWeaponView); shown(view))
            click(hall::at(view, std::array{hall::kWcClose}));
        rt.runFor(4);
        ASSERT_NE(UIManager::instance(), nullptr);
        EXPECT_EQ(GameData::instance().*c.field, c.sane);
        std::string warned;
        for (const auto& l : log)
            if (l.starts_with("WARNING") && l.find(c.key) != std::string::npos) warned = l;
        EXPECT_NE(warned, "") << ::testing::PrintToString(log);
        EXPECT_TRUE(shown(hall::inHall(hall::kControls)));
        EXPECT_EQ(services.prefs->getInt(c.key, 0), c.stored) << "the stored value is left as it was";
    }
}

// The equipped aircraft: a choice the player has survives the hall's start; one it does not have (an earlier
// build's fourth base stage stored the tournament's aircraft) becomes the best the base granted, not 0.
TEST_F(HallTest, AnEquippedAircraftSurvivesTheHallStartOrFallsToTheBestOneGranted) {
    struct Case {
        int32_t stage, plane, prize, equipped;
    };
    for (const Case c : std::vector<Case>{{4, 2, 0, 2}, {4, 3, 0, 3}, {2, 4, 1, 4}, {5, 4, 0, 3}, {2, 3, 0, 1}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", aircraft " + std::to_string(c.plane));
        HallFixture::TearDown();
        fp::Runtime rt(configFor(shippedContent()));
        std::vector<std::string> log;
        RecordingServices services = installRecordingServices(rt, log, true);
        services.prefs->setInt("CurLevel", 6);
        services.prefs->setInt("CurGroupIndex", c.stage);
        services.prefs->setInt("CurPlaneIndex", c.plane);
        services.prefs->setInt("RacePlaneIndex", c.prize);
        ASSERT_TRUE(rt.system<fp::SceneManager>().loadScene("Hall"));
        rt.runFor(2);
        ASSERT_NE(UIManager::instance(), nullptr);
        EXPECT_EQ(GameData::instance().curPlaneIndex, c.equipped);
    }
}

TEST_F(HallTest, ADailyMissionIndexOutOfRangeIsPutBack) {
    store("CurLevel", 15);
    gd().mDayIndex = 99;
    openHall();
    EXPECT_EQ(gd().mDayIndex, 6) << "the nearest mission of the table";
    EXPECT_TRUE(logged("mDayIndex"));
}

}  // namespace
}  // namespace firepost::testing

namespace firepost::testing {
namespace {

TEST_F(HallTest, TheBaseTabSwitchesTheBaseOnAndOffWithItsPanel) {
    store("CurLevel", 12);
    openHall();
    finishEntry();
    EXPECT_FALSE(active(at(hall::kBaseGameMain)));
    ui_->TabClick(0);
    EXPECT_TRUE(active(at(hall::kBaseGameMain)));
    EXPECT_TRUE(active(at(hall::kBaseGameCtr)));
    ui_->TabClick(1);
    EXPECT_FALSE(active(at(hall::kBaseGameMain)));
    EXPECT_FALSE(active(at(hall::kBaseGameCtr)));
}

TEST_F(HallTest, AChosenWeaponIsStoredAndTheShortcutFollowsItAtTheNextCountUp) {
    store("CurLevel", 15);
    openHall();
    finishEntry();
    ui_->showWeaponView();
    fp::GameObject* view = at(hall::kWeaponView);
    ASSERT_TRUE(shown(view));
    EXPECT_EQ(view->getComponent<fp::Animator>()->currentStateName(), "wuqi");
    click(hall::at(view, std::array{hall::kWcWeapons, 2}));
    EXPECT_EQ(gd().defaultArmsType, 3);
    EXPECT_EQ(gd().nextLevelArmsType, 3);
    EXPECT_EQ(prefs_->getInt("ArmsType", 0), 3);
    EXPECT_EQ(view->getComponent<fp::Animator>()->currentStateName(), "wuqi1");
    EXPECT_TRUE(active(hall::at(view, std::array{hall::kWcEffects, 2})));
    EXPECT_FALSE(active(hall::at(view, std::array{hall::kWcEffects, 0})));
    EXPECT_EQ(spriteOf(at(hall::kStrengthIcon)), "hall_weapon3");
    EXPECT_TRUE(ui_->isNeedShow);
    ui_->showWeapenChange();
    EXPECT_EQ(at(hall::kStrengthIcon)->getComponent<fp::Animator>()->currentStateName(), "icon1");
    EXPECT_FALSE(ui_->isNeedShow);
    auto* map = at(hall::kMapPanel)->getComponent<fp::Animator>();
    map->speed = 0;
    click(hall::at(view, std::array{hall::kWcClose}));
    EXPECT_FALSE(shown(view));
    EXPECT_FLOAT_EQ(map->speed, 1.5f) << "the paused map goes on";
}

TEST_F(HallTest, LeavingTheDailyMissionGuideResumesTheMap) {
    store("CurLevel", 12);
    openHall();
    at(hall::kTaskGuide)->setActive(true);
    auto* map = at(hall::kMapPanel)->getComponent<fp::Animator>();
    map->speed = 0;
    click(at(hall::kTaskGuide));
    EXPECT_FALSE(active(at(hall::kTaskGuide)));
    EXPECT_FLOAT_EQ(map->speed, 1.5f);
}

}  // namespace
}  // namespace firepost::testing
