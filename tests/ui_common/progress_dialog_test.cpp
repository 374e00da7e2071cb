// The hall map's progress dialogs: chapter progress and the daily-mission unlock, at rest and animated after a
// won level, and the hand-over to the daily-mission guide at level 12.
#include <gtest/gtest.h>

#include "hall/hall_fixture.h"
#include "platform/animation/animator.h"
#include "ui_common/progress_dialog.h"

namespace firepost::testing {
namespace {

TEST(ProgressRules, ChapterProgressFillsToTheChaptersLastLevel) {
    struct Case {
        int32_t level;
        float target, step;
    };
    // The target is the level's place in its chapter divided by the chapter's length. Level 1
    // stands alone and is full at once, levels 2 to 4 go up in thirds, and from 14 a chapter has
    // five levels: 16 is the third of 14 to 18, so 3 / 5 = 0.6. The step is 0.33 or 0.2 to match.
    for (const Case& c : {Case{1, 1, 0.33f}, Case{2, 1.0f / 3, 0.33f}, Case{3, 2.0f / 3, 0.33f}, Case{4, 1, 0.33f},
                          Case{13, 1, 0.33f}, Case{14, 0.2f, 0.2f}, Case{15, 0.4f, 0.2f}, Case{16, 0.6f, 0.2f},
                          Case{17, 0.8f, 0.2f}, Case{18, 1, 0.2f}, Case{19, 0.2f, 0.2f}}) {
        EXPECT_FLOAT_EQ(ProgressDialog::chapterTarget(c.level), c.target) << c.level;
        EXPECT_FLOAT_EQ(ProgressDialog::chapterStep(c.level), c.step) << c.level;
    }
}

class ProgressTest : public HallFixture {
protected:
    // Gives null when the path leads to no object or the object has no dialog. The helper fill
    // does not check for that, so it is only for bars that exist.
    ProgressDialog* dialog(hall::Path path) {
        fp::GameObject* o = at(path);
        return o ? o->getComponent<ProgressDialog>() : nullptr;
    }
    float fill(hall::Path path) { return dialog(path)->mProgress->fillAmount(); }
};

TEST_F(ProgressTest, AtRestTheBarsShowTheTargetAndTheDetailText) {
    store("CurLevel", 4);
    openHall();
    EXPECT_FLOAT_EQ(fill(hall::kChapterProgress), 1);
    EXPECT_EQ(textOf(hall::at(at(hall::kChapterProgress), std::array{2})), "The chapter's last level!");
    // The daily bar counts finished levels out of 11: at level 4 three are done, and level 12
    // would fill it.
    EXPECT_FLOAT_EQ(fill(hall::kDailyProgress), 3.0f / 11);
    EXPECT_EQ(spriteOf(hall::at(at(hall::kDailyProgress), std::array{0})), "hall_progress_daily");
    runtime_.runFor(2);
    EXPECT_FALSE(dialog(hall::kChapterProgress)->isDoProAni);
    EXPECT_FLOAT_EQ(fill(hall::kChapterProgress), 1);
}

TEST_F(ProgressTest, AfterAWinTheLastStepFillsInAboutASecond) {
    store("CurLevel", 6);
    gd().GameState = EmployeeState::Ending;
    openHall();
    const float target = 5.0f / 11;
    // The count starts one step of 0.2 below the target, here 5/11 - 0.2, or about 0.25.
    EXPECT_FLOAT_EQ(dialog(hall::kDailyProgress)->mCurProgressNum, target - 0.2f);
    runtime_.runFor(0.9);
    // At 0.9 s the bar is still moving, which lets the next checks catch a value strictly between
    // start and target. The further 1.2 s takes it past the end.
    ASSERT_TRUE(dialog(hall::kDailyProgress)->isDoProAni);
    const float during = fill(hall::kDailyProgress);
    EXPECT_GT(during, target - 0.2f);
    EXPECT_LT(during, target);
    runtime_.runFor(1.2);
    EXPECT_FALSE(dialog(hall::kDailyProgress)->isDoProAni);
    EXPECT_FLOAT_EQ(fill(hall::kDailyProgress), target);
    // The chapter bar: 2/3 of chapter 5..7, from one third step below.
    EXPECT_FLOAT_EQ(fill(hall::kChapterProgress), 2.0f / 3);
}

TEST_F(ProgressTest, AtLevelTwelveAfterAWinTheGuideRevealsTheDailyMissionOnce) {
    store("CurLevel", 12);
    // The saved level and the Ending state must both be in place before the hall opens, since they
    // decide whether the button waits for the guide.
    gd().GameState = EmployeeState::Ending;
    openHall();
    EXPECT_FALSE(active(at(hall::kTaskButton))) << "waits for its guide";
    runtime_.runFor(2.5);
    EXPECT_EQ(gd().doTaskGuideState, 2);
    // The state is also written to the preferences, so it is not held in memory alone.
    EXPECT_EQ(prefs_->getInt("TaskGuideState", 0), 2);
    EXPECT_TRUE(active(at(hall::kTaskButton)));
    EXPECT_EQ(at(hall::kTaskButton)->getComponent<fp::Animator>()->currentStateName(), "daily1");
    EXPECT_EQ(at(hall::kDailyProgress)->getComponent<fp::Animator>()->currentStateName(), "daily");
    EXPECT_EQ(played(UIManager::kClipDaily), 1);
    EXPECT_TRUE(active(at(hall::kDailyProgress)));
    runtime_.runFor(1.2);
    EXPECT_FALSE(active(at(hall::kDailyProgress)));
}

TEST_F(ProgressTest, TheDailyBarHidesAtTwelveWithoutAWinAndAfterTwelve) {
    for (int32_t level : {12, 13}) {
        gd().curLevelNum = level;
        gd().GameState = EmployeeState::Ready;
        openHall();
        EXPECT_FALSE(active(at(hall::kDailyProgress))) << level;
        // The state is 1 here, unlike the 2 reached when the guide has shown the daily mission.
        EXPECT_EQ(gd().doTaskGuideState, 1);
    }
}

}  // namespace
}  // namespace firepost::testing
