// The upgrade view: prices and statistics of the eight things by level, buying with money, with a video, at
// the maximum, and equipping an aircraft.
#include <gtest/gtest.h>

#include "hall/hall_fixture.h"
#include "hall/intensify_view.h"
#include "platform/animation/animator.h"
#include "state/event_center.h"

namespace firepost::testing {
namespace {

std::string next(const std::string& now, const std::string& after) {
    return now + "<color=#ffb432> (" + after + ")</color>";
}

struct StatCase {
    int32_t index, level;
    const char* title;
    int32_t price;
    std::vector<std::string> rows;
};

// Prices are the hall scene's: first price + increase x (level - 1).
const std::vector<StatCase> kStats = {
    {1, 1, "GATLING Lv1", 500, {next("193/s", "201/s"), next("0.13", "0.125"), next("25", "25")}},
    {1, 2, "GATLING Lv2", 800, {next("201/s", "209/s"), next("0.125", "0.12"), next("25", "25")}},
    {1, 9, "GATLING Lv9", 2900, {next("271/s", "281/s"), next("0.1", "0.1"), next("27", "28")}},
    {1, 10, "GATLING Lv10", 3200, {"281/s", "0.1", "28"}},
    {2, 1, "SNIPER RIFLE Lv1", 800, {next("50", "51"), next("10", "11")}},
    {2, 2, "SNIPER RIFLE Lv2", 1200, {next("51", "52"), next("11", "11")}},
    {2, 3, "SNIPER RIFLE Lv3", 1600, {next("52", "53"), next("11", "12")}},
    {2, 9, "SNIPER RIFLE Lv9", 4000, {next("58", "59"), next("14", "15")}},
    {2, 10, "SNIPER RIFLE Lv10", 4400, {"59", "15"}},
    {3, 1, "MISSILE LAUNCHER Lv1", 1000, {next("100", "101"), next("10", "11")}},
    {3, 2, "MISSILE LAUNCHER Lv2", 1500, {next("101", "102"), next("11", "11")}},
    {3, 9, "MISSILE LAUNCHER Lv9", 5000, {next("108", "109"), next("14", "15")}},
    {3, 10, "MISSILE LAUNCHER Lv10", 5500, {"109", "15"}},
    {4, 1, "DRONE I Lv1", 600, {next("1000", "1030")}},
    {4, 2, "DRONE I Lv2", 900, {next("1030", "1060")}},
    {4, 9, "DRONE I Lv9", 3000, {next("1240", "1270")}},
    {4, 10, "DRONE I Lv10", 3300, {"1270"}},
    {5, 1, "DRONE II Lv1", 800, {next("1100", "1133")}},
    {5, 2, "DRONE II Lv2", 1200, {next("1133", "1166")}},
    {5, 9, "DRONE II Lv9", 4000, {next("1364", "1397")}},
    {5, 10, "DRONE II Lv10", 4400, {"1397"}},
    {6, 1, "DRONE III Lv1", 1000, {next("1200", "1236")}},
    {6, 2, "DRONE III Lv2", 1500, {next("1236", "1272")}},
    {6, 9, "DRONE III Lv9", 5000, {next("1488", "1524")}},
    {6, 10, "DRONE III Lv10", 5500, {"1524"}},
    {7, 1, "DRONE IV Lv1", 1200, {next("1500", "1545")}},
    {7, 2, "DRONE IV Lv2", 1800, {next("1545", "1590")}},
    {7, 9, "DRONE IV Lv9", 6000, {next("1860", "1905")}},
    {7, 10, "DRONE IV Lv10", 6600, {"1905"}},
    {8, 1, "DRONE V Lv1", 1500, {next("1100", "1133")}},
    {8, 2, "DRONE V Lv2", 2200, {next("1133", "1166")}},
    {8, 9, "DRONE V Lv9", 7100, {next("1364", "1397")}},
    {8, 10, "DRONE V Lv10", 7800, {"1397"}},
};

class UpgradeViewTest : public HallFixture {
protected:
    void SetUp() override {
        store("CurLevel", 15);
        openHall();
        finishEntry();
        view_ = at(hall::kIntensifyView);
        iv_ = view_->getComponent<IntensifyView>();
    }
    fp::GameObject* in(std::initializer_list<int> path) {
        fp::GameObject* o = view_;
        for (int i : path) o = hall::at(o, std::array{i});
        return o;
    }
    // The bar of the thing shown, its buy and video buttons.
    fp::GameObject* bar(int32_t index) { return in({index > 3 ? hall::kIvPlaneBar : hall::kIvWeaponBar}); }
    fp::GameObject* buy(int32_t index) { return hall::at(bar(index), std::array{0}); }
    fp::GameObject* video(int32_t index) { return hall::at(bar(index), std::array{index > 3 ? 3 : 1}); }
    std::string tipShown() {
        std::string out;
        for (int t = 0; t < 4; ++t)
            if (active(in({hall::kIvFirstTip + t}))) out += std::to_string(t + 1);
        return out;
    }

    fp::GameObject* view_ = nullptr;
    IntensifyView* iv_ = nullptr;
};

TEST_F(UpgradeViewTest, PricesAndStatisticsOfEachThingByLevel) {
    for (const StatCase& c : kStats) {
        SCOPED_TRACE("upgrade " + std::to_string(c.index) + " at level " + std::to_string(c.level));
        gd().upgradeLevel(c.index) = c.level;
        gd().myMoneyNum = 100000;
        ui_->showIntensifyView(c.index);
        EXPECT_EQ(textAt(std::array{4, hall::kIvTitle}), c.title);
        EXPECT_EQ(iv_->curMoneyNeed, c.price);
        EXPECT_EQ(textOf(hall::at(buy(c.index), std::array{0})), std::to_string(c.price));
        EXPECT_EQ(textOf(hall::at(video(c.index), std::array{0})), std::to_string(c.price));
        const int panel = c.index == 1 ? hall::kIvStatsWeapon1 : c.index <= 3 ? hall::kIvStatsWeapon23 : hall::kIvStatsPlane;
        for (int p : {hall::kIvStatsWeapon1, hall::kIvStatsWeapon23, hall::kIvStatsPlane})
            EXPECT_EQ(active(in({p})), p == panel);
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(textOf(in({panel, static_cast<int>(r), 0})), c.rows[r]) << "row " << r + 1;
        EXPECT_TRUE(active(bar(c.index)));
        EXPECT_FALSE(active(bar(c.index > 3 ? 1 : 4)));
        // The buy button's price and coin below the maximum, its max look at it.
        const bool more = c.level < 10;
        EXPECT_EQ(active(hall::at(buy(c.index), std::array{0})), more);
        EXPECT_EQ(active(hall::at(buy(c.index), std::array{2})), !more);
    }
}

TEST_F(UpgradeViewTest, BuyingWithMoneyUpToTheMaximum) {
    gd().upgradeLevel(1) = 9;
    gd().myMoneyNum = 500 + 8 * 300;  // exactly the price from 9 to 10
    ui_->showIntensifyView(1);
    ASSERT_TRUE(active(buy(1)));
    EXPECT_FALSE(active(video(1)));
    analytics_->clear();
    click(buy(1));
    EXPECT_EQ(gd().upgradeLevel(1), 10);
    EXPECT_EQ(prefs_->getInt("Lv_ArmsAndPlane1", 0), 10);
    EXPECT_EQ(gd().myMoneyNum, 0);
    EXPECT_EQ(textAt(hall::kMoneyText), "0");
    EXPECT_EQ(reported("upgradeWeapon1lv10"), 1);
    EXPECT_EQ(tipShown(), "1");
    EXPECT_EQ(played(UIManager::kClipUpgrade), 1);
    EXPECT_EQ(textAt(std::array{4, hall::kIvTitle}), "GATLING Lv10");
    EXPECT_TRUE(active(hall::at(buy(1), std::array{2}))) << "max look";
    EXPECT_FALSE(active(video(1)));
    // At the maximum a further press shows tip 3 and changes nothing.
    click(buy(1));
    EXPECT_EQ(gd().upgradeLevel(1), 10);
    EXPECT_EQ(tipShown(), "13");
}

TEST_F(UpgradeViewTest, WithoutMoneyTheVideoButtonShowsAndABuyIsRefused) {
    gd().myMoneyNum = 499;
    ui_->showIntensifyView(1);
    EXPECT_FALSE(active(buy(1)));
    EXPECT_TRUE(active(video(1)));
    iv_->strenthClick();
    EXPECT_EQ(gd().upgradeLevel(1), 1);
    EXPECT_EQ(gd().myMoneyNum, 499);
    EXPECT_EQ(tipShown(), "2");
}

TEST_F(UpgradeViewTest, AVideoUpgradesWithoutMoneyAndAFailedOneBringsItsButtonBack) {
    gd().myMoneyNum = 100;
    ui_->showIntensifyView(5);
    // No video ready: the native notice only.
    click(video(5));
    EXPECT_EQ(plugin_->calls(), (std::vector<std::string>{"ShowToast"}));
    EXPECT_EQ(gd().upgradeLevel(5), 1);

    ads_->rewardedReady = true;
    ads_->deferCallbacks = true;
    click(video(5));
    EXPECT_FALSE(active(video(5))) << "hidden while the video plays";
    ASSERT_EQ(ads_->callsOf("showRewardedVideo").size(), 1u);
    EXPECT_EQ(ads_->callsOf("showRewardedVideo")[0].name, "strenthClick");
    ads_->deliverPending(false);
    EXPECT_TRUE(active(video(5)));
    EXPECT_EQ(gd().upgradeLevel(5), 1);

    click(video(5));
    // The player closes the view before the video ends: the upgrade still applies.
    click(in({hall::kIvClose}));
    EXPECT_FALSE(active(view_));
    ads_->deliverPending(true);
    EXPECT_EQ(gd().upgradeLevel(5), 2);
    EXPECT_EQ(prefs_->getInt("Lv_ArmsAndPlane5", 0), 2);
    EXPECT_EQ(gd().myMoneyNum, 100);
    EXPECT_EQ(reported("upgradeDrone2lv2"), 1);
}

TEST_F(UpgradeViewTest, EquippingAnAircraftStoresItAndMovesTheSelectedMark) {
    gd().curGroupIndex = 3;
    ui_->TabClick(2);
    fp::GameObject* cards = at(hall::kArmoryContent);
    auto selected = [&](int card) { return active(hall::at(cards, std::array{card, hall::kCardSelected})); };
    EXPECT_TRUE(selected(3)) << "aircraft 0 is equipped";
    ui_->showIntensifyView(6);
    fp::GameObject* planeBar = bar(6);
    EXPECT_TRUE(active(hall::at(planeBar, std::array{1}))) << "equip button";
    EXPECT_FALSE(active(hall::at(planeBar, std::array{2}))) << "equipped mark";
    click(hall::at(planeBar, std::array{1}));
    EXPECT_EQ(gd().curPlaneIndex, 2);
    EXPECT_EQ(prefs_->getInt("CurPlaneIndex", -1), 2);
    EXPECT_FALSE(active(hall::at(planeBar, std::array{1})));
    EXPECT_TRUE(active(hall::at(planeBar, std::array{2})));
    EXPECT_EQ(tipShown(), "4");
    EXPECT_FALSE(selected(3));
    EXPECT_TRUE(selected(5));
}

TEST(UpgradeRules, ReportNamesAndTheGatlingBeyondItsIntervalSteps) {
    EXPECT_EQ(IntensifyView::thingsNameOf(1), "Weapon1");
    EXPECT_EQ(IntensifyView::thingsNameOf(3), "Weapon3");
    EXPECT_EQ(IntensifyView::thingsNameOf(4), "Drone1");
    EXPECT_EQ(IntensifyView::thingsNameOf(8), "Drone5");
    // Past level 16 the interval stops falling and each level adds one damage.
    EXPECT_FLOAT_EQ(IntensifyView::gatlingInterval(0.13f, 17), IntensifyView::gatlingInterval(0.13f, 30));
    EXPECT_EQ(IntensifyView::gatlingDamage(25, 17), 25 + 5 + 1);
    EXPECT_EQ(IntensifyView::gatlingDamage(25, 18), 25 + 5 + 2);
}

}  // namespace
}  // namespace firepost::testing
