// The reward chest on a chest built in code: the model per rank, the prize aircraft once, the money taken as
// it is or doubled after a video, and never paid twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle_ui/between_trace.h"
#include "battle_ui/hud_layout.h"
#include "battle_ui/treasure_box.h"
#include "hall/between_fixture.h"
#include "platform/ui/ui_text.h"

namespace firepost::testing {
namespace {

// The chest is assembled by hand from the nodes these tests read: four rank models under a root of
// their own, a prize node, a money node and a video button. Each payout reported through
// BetweenTrace is appended to paid_, so a test can tell one payment of 1000 from two of 500, which
// the total in moneyDelatAdd could not show.
class TreasureBoxTest : public BetweenFixture {
protected:
    TreasureBoxTest() : BetweenFixture(shippedContent()) {
        fp::World& world = runtime_.world();
        fp::GameObject* chest = world.createObject("Chest");
        box_ = chest->addComponent<TreasureBox>();
        fp::GameObject* models = world.createObject("Models");
        for (int i = 0; i < 4; ++i) world.createObject("Rank" + std::to_string(i + 1), &models->transform());
        box_->mBox3D = models;
        box_->Item2 = world.createObject("Plane", &chest->transform());
        fp::GameObject* money = world.createObject("Money", &chest->transform());
        // Order matters here: the amount is read back as child 2 of the money node, so Back and
        // Icon must be created before it.
        world.createObject("Back", &money->transform());
        world.createObject("Icon", &money->transform());
        world.createObject("Amount", &money->transform())->addComponent<fp::Text>();
        box_->Item1 = money;
        box_->videoBtn = world.createObject("Video", &chest->transform());
        BetweenTrace::instance().onChestPaid = [this](int32_t m) { paid_.push_back(m); };
        // One frame lets the new component start before a test calls init on it.
        runtime_.runFrame();
    }
    std::vector<bool> modelsShown() {
        std::vector<bool> out;
        for (int i = 0; i < 4; ++i) out.push_back(box_->mBox3D->transform().getChild(i)->gameObject().activeSelf());
        return out;
    }

    TreasureBox* box_ = nullptr;
    std::vector<int32_t> paid_;
};

TEST_F(TreasureBoxTest, ModelPerRank) {
    // Four models serve ranks that can go beyond four, so rank 5 is expected to show the last one.
    // The cases share one box, which also proves that the model of the preceding case is hidden
    // again.
    const std::vector<std::pair<int32_t, std::vector<bool>>> cases = {{1, {true, false, false, false}},
                                                                      {2, {false, true, false, false}},
                                                                      {3, {false, false, true, false}},
                                                                      {5, {false, false, false, true}}};
    for (const auto& [rank, shown] : cases) {
        box_->init(rank, 100);
        EXPECT_EQ(modelsShown(), shown) << rank;
    }
}

TEST_F(TreasureBoxTest, FirstWinGrantsThePrizeAircraftOnce) {
    box_->init(1, 6000);
    EXPECT_EQ(gd().racePlaneIndex, 1);
    // The grant must be both in memory and in the preferences, since a value held in memory alone
    // would be lost at the next start.
    EXPECT_EQ(prefs_->getInt("RacePlaneIndex", 0), 1);
    EXPECT_TRUE(box_->Item2->activeSelf());
    EXPECT_EQ(hud::textOf(hud::childAt(box_->Item1, {2}))->text(), "6000");
    box_->closeClick();
    EXPECT_EQ(gd().moneyDelatAdd, 6000);
    // A later first place shows the money alone, moved up.
    box_->init(1, 5000);
    EXPECT_FALSE(box_->Item2->activeSelf());
    EXPECT_EQ(box_->Item1->transform().localPosition(), fp::Vec3(0, 230, 0));
}

TEST_F(TreasureBoxTest, TakingPaysOnceAndHidesTheChest) {
    // Three attempts to collect follow one init; a single entry of 500 shows that the first one
    // closed the reward for both buttons.
    box_->init(2, 500);
    // The money is taken before the second init so that the box has finished its first reward when
    // the next one begins.
    box_->closeClick();
    box_->closeClick();
    box_->videoDoubleClick();
    EXPECT_EQ(paid_, std::vector<int32_t>{500});
    EXPECT_EQ(gd().moneyDelatAdd, 500);
    EXPECT_FALSE(box_->gameObject().activeSelf());
    EXPECT_FALSE(box_->mBox3D->activeSelf());
}

TEST_F(TreasureBoxTest, DoublingByVideo) {
    box_->init(3, 500);
    box_->videoDoubleClick();  // no video: a notice only
    EXPECT_TRUE(paid_.empty());
    EXPECT_EQ(plugin_->calls().size(), 1u);
    ads_->rewardedReady = true;
    ads_->rewardedResult = false;
    box_->videoDoubleClick();
    EXPECT_TRUE(paid_.empty());
    EXPECT_TRUE(box_->videoBtn->activeSelf());
    // With the callback deferred, the time between the press and the end of the video can be
    // observed: the button is already hidden and nothing is paid. Delivery then pays 500 x 2 =
    // 1000 as one entry, not as 500 twice.
    ads_->rewardedResult = true;
    ads_->deferCallbacks = true;
    box_->videoDoubleClick();
    EXPECT_FALSE(box_->videoBtn->activeSelf());
    ads_->deliverPending(true);
    EXPECT_EQ(paid_, std::vector<int32_t>{1000});
    EXPECT_EQ(gd().moneyDelatAdd, 1000);
    EXPECT_EQ(ads_->lastCallOf("showRewardedVideo")->name, "TreasureBoxClick");
}

TEST_F(TreasureBoxTest, TakenWhileTheVideoRunsPaysTheSingleOnly) {
    box_->init(2, 400);
    ads_->rewardedReady = true;
    ads_->deferCallbacks = true;
    box_->videoDoubleClick();
    // Closing pays the 400 while the video is still pending. The late "watched" answer must then
    // add nothing, although the player did earn it.
    box_->closeClick();
    ads_->deliverPending(true);
    EXPECT_EQ(paid_, std::vector<int32_t>{400});
}

}  // namespace
}  // namespace firepost::testing
