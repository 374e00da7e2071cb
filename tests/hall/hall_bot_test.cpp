// The game from a fresh data folder: the bot plays levels 1 to 3 and comes back to the hall after each, and the
// hall's screen read through --dump-ui shows the money and the chapter there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_app.h"
#include "app/game_run.h"
#include "platform/store/prefs_sqlite.h"
#include "state/game_data.h"
#include "support/temp_dir.h"
#include "ui_dump.h"

namespace firepost::testing {
namespace {

struct HallRun {
    std::vector<std::string> trace;
    std::vector<std::string> screen;
    int32_t money = -1;
    int exitCode = -1;
};

// `level` is stored in the data folder first, so that the game opens in the hall at that level.
HallRun play(int results, bool upgrade, std::optional<int32_t> level = std::nullopt) {
    fp::test::TempDir dir;
    if (level) {
        auto opened = fp::SqlitePrefStore::open(dir / "prefs.sqlite3", fp::SqlitePrefStore::OpenMode::ReadWrite);
        EXPECT_TRUE(opened.ok()) << opened.message;
        if (opened.ok()) opened.store->setInt("CurLevel", *level);
    }
    AppOptions o = firepost::testing::headlessRun(dir.path());
    o.autoplay = results;
    o.botUpgrade = upgrade;
    o.frames = 60 * 300;
    HallRun run;
    auto created = GameApp::create(o);
    if (!created.app) {
        ADD_FAILURE() << created.error;
        return run;
    }
    created.app->setTraceSink([&](const std::string& line) { run.trace.push_back(line); });
    run.exitCode = created.app->run();
    run.screen = dumpUi(created.app->runtime().world());
    run.money = GameData::instance().myMoneyNum;
    return run;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(HallLoop, TheBotPlaysLevelsOneToThreeThroughTheHall) {
    HallRun run = play(3, false);
    ASSERT_EQ(run.exitCode, 0);
    std::vector<std::string> flow;
    for (const std::string& line : run.trace)
        if (line.starts_with("scene ") || line == "hall" || line.starts_with("result ")) flow.push_back(line);
    EXPECT_EQ(flow, (std::vector<std::string>{"scene Startup", "scene lv0", "result win 1", "scene Hall", "hall",
                                              "scene lv1-1", "result win 2", "scene Hall", "hall", "scene lv1-2",
                                              "result win 3", "scene Hall", "hall"}));
    // Back in the hall before level 4: the first chapter, its last level, the money as earned.
    EXPECT_TRUE(has(run.screen, "ui Canvas/MapPanel/ChapterTitle text=\"MILAN\"")) << ::testing::PrintToString(run.screen);
    EXPECT_TRUE(has(run.screen, "ui Canvas/Controls/TopBar/Money text=\"" + std::to_string(run.money) + "\""));
    EXPECT_GT(run.money, 2000);
    EXPECT_TRUE(has(run.screen, "ui Canvas/Controls/FinalButton button"));
    EXPECT_FALSE(has(run.screen, "ui Canvas/Controls/StartButton button"));
    EXPECT_TRUE(has(run.screen, "ui Canvas/Controls/TabBar/TabArmory/Caption text=\"ARMORY\""));
    EXPECT_TRUE(has(run.screen, "ui Canvas/Controls/TabBar/TabBase/Caption text=\"LEVEL 11\""));
}

TEST(HallLoop, WithUpgradesTheBotSpendsOnTheNextWeaponBeforePlaying) {
    HallRun run = play(1, true, 4);
    ASSERT_EQ(run.exitCode, 0);
    // 2000 to start: the gatling from level 1 to 2 (500), 2 to 3 (800); 3 to 4 (1100) is more than is left.
    std::vector<std::string> upgrades;
    for (const std::string& line : run.trace)
        if (line.starts_with("upgrade ")) upgrades.push_back(line);
    EXPECT_EQ(upgrades, (std::vector<std::string>{"upgrade 1 2", "upgrade 1 3"}));
    const auto hall = std::find(run.trace.begin(), run.trace.end(), "hall");
    const auto first = std::find(run.trace.begin(), run.trace.end(), "upgrade 1 2");
    EXPECT_TRUE(hall < first) << ::testing::PrintToString(run.trace);
    // 700 left after the upgrades (a third one, 1100, never came); the bonus offer before level 4 may take one
    // card of it, and the won level pays its kills on top.
    EXPECT_GE(run.money, 0);
    EXPECT_TRUE(has(run.trace, "result win 4")) << ::testing::PrintToString(run.trace);
}

TEST(HallLoop, PastTheDesignedLevelsTheBotPassesTheWeaponChoiceOfEachLoopLevel) {
    HallRun run = play(2, false, 13);
    ASSERT_EQ(run.exitCode, 0) << ::testing::PrintToString(run.trace);
    std::vector<std::string> flow;
    for (const std::string& line : run.trace)
        if (line.starts_with("scene lv") || line == "hall" || line.starts_with("weapon ") ||
            line.starts_with("result "))
            flow.push_back(line);
    // Level 13 has its own weapon; the loop levels after it take the rotation's (the gatling for 14 to 18).
    EXPECT_EQ(flow, (std::vector<std::string>{"hall", "scene lv4-3", "result win 13", "hall", "weapon 1",
                                              "scene lv5-1", "result win 14", "hall", "weapon 1"}))
        << ::testing::PrintToString(run.trace);
    EXPECT_TRUE(has(run.screen, "ui Canvas/MapPanel/ChapterTitle text=\"NEW YORK\"")) << ::testing::PrintToString(run.screen);
    EXPECT_FALSE(has(run.screen, "ui Canvas/WeaponChooseView")) << "passed, not left open";
}

}  // namespace
}  // namespace firepost::testing
