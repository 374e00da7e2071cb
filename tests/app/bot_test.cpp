#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game_app.h"
#include "support/temp_dir.h"

namespace {

using firepost::AppOptions;
using firepost::GameApp;

struct BotRun {
    std::vector<std::string> trace;
    std::vector<nlohmann::json> calls;  // the analytics log, one object per line
    int exitCode = -1;
    std::string error;
    int strikes = 0;  // assist strikes the bot launched

    std::vector<nlohmann::json> named(std::string_view call, std::string_view name) const {
        std::vector<nlohmann::json> out;
        for (const auto& c : calls)
            if (c["call"] == call && c.value("name", "") == name) out.push_back(c);
        return out;
    }
    bool traced(std::string_view line) const {
        return std::find(trace.begin(), trace.end(), line) != trace.end();
    }
};

// Where a run starts and what it reads, when not the game's own start-up.
struct BotStart {
    std::optional<std::string> scene;
    std::optional<std::filesystem::path> contentDir;
};

// The bot plays `results` level results in a fresh (or level-set) data folder, two minutes of game time at most.
BotRun playWithBot(std::optional<int32_t> level, int results = 1, const BotStart& start = {}) {
    fp::test::TempDir dir;
    AppOptions o;
    o.headless = true;
    o.trace = true;
    o.dataDir = dir.path();
    o.analyticsLog = dir / "analytics.jsonl";
    o.autoplay = results;
    o.level = level;
    o.frames = 60 * 120;
    o.scene = start.scene;
    o.contentDir = start.contentDir;
    BotRun run;
    {
        auto created = GameApp::create(o);
        if (!created.app) {
            run.error = created.error;
            run.exitCode = created.exitCode;
            return run;
        }
        created.app->setTraceSink([&](const std::string& line) { run.trace.push_back(line); });
        run.exitCode = created.app->run();
        if (created.app->bot()) run.strikes = created.app->bot()->strikesTapped();
    }
    std::ifstream in(dir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) run.calls.push_back(nlohmann::json::parse(line));
    return run;
}

// The run won `level` and reported it: the result, the game-analytics progression and one wave start per wave.
void expectWon(const BotRun& run, int32_t level, size_t waveCount) {
    const std::string levelText = std::to_string(level);
    EXPECT_TRUE(run.traced("result win " + levelText)) << testing::PrintToString(run.trace);
    auto progressions = run.named("progressionEvent", levelText);
    ASSERT_GE(progressions.size(), 2u);
    EXPECT_EQ(progressions.front()["params"]["status"], "Start");
    EXPECT_EQ(progressions.back()["params"]["status"], "Complete");
    size_t waves = 0;
    for (const auto& c : run.calls) waves += c["call"] == "miniLevelStarted";
    EXPECT_EQ(waves, waveCount);
}

class BotWinsDesignedLevel : public testing::TestWithParam<int32_t> {};

TEST_P(BotWinsDesignedLevel, FromTheFirstTouchToTheHall) {
    const int32_t level = GetParam();
    BotRun run = playWithBot(level == 1 ? std::nullopt : std::optional<int32_t>(level));
    ASSERT_EQ(run.exitCode, 0) << run.error;
    // Levels 2 and 3 have two waves.
    expectWon(run, level, level == 1 ? 1u : 2u);
    EXPECT_TRUE(run.traced("scene Hall")) << testing::PrintToString(run.trace);
    // The level's money, paid once, as level-end rewards, onto the starting 2000.
    auto money = run.named("logEvent", "moneyTransaction");
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0]["params"]["source"], "levelEnd rewards");
    EXPECT_GT(money[0]["params"]["amount"].get<int>(), 0);
    EXPECT_EQ(money[0]["params"]["balance"].get<int>(), 2000 + money[0]["params"]["amount"].get<int>());
    EXPECT_EQ(run.named("logEvent", "doNextClick").size(), 1u);
    EXPECT_EQ(run.named("logEvent", "goMainView").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Levels1To3, BotWinsDesignedLevel, testing::Values(1, 2, 3));

// A fixture scene played with the weapon and quotas of a sniper level (9) and of launcher levels (11, 13): a prop
// that is a task target and a guard in wave 1, a spawner bringing the riflemen of wave 2. The bot fires on
// release, waits for the kill camera's ride or the launcher's reload, and aims the launcher at the targets'
// ground points; the level is won and reported as any other.
class BotWinsFixtureLevel : public testing::TestWithParam<int32_t> {};

TEST_P(BotWinsFixtureLevel, APropTargetAndASpawnerWave) {
    const int32_t level = GetParam();
    namespace fs = std::filesystem;
    fp::test::TempDir content;
    const fs::path source(FIREPOST_SOURCE_DIR);
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(source / "content", content.path(), options);
    fs::copy(source / "tests" / "fixtures" / "content", content.path(), options);
    BotRun run = playWithBot(level, 1, BotStart{"LauncherFixture", content.path()});
    ASSERT_EQ(run.exitCode, 0) << run.error;
    expectWon(run, level, 2);
    EXPECT_EQ(run.named("logEvent", "moneyTransaction").size(), 1u);
    // The missile button is ready before the level ends, with the two free strikes of its first sight.
    EXPECT_GE(run.strikes, 1);
}

INSTANTIATE_TEST_SUITE_P(SniperAndLauncher, BotWinsFixtureLevel, testing::Values(9, 11, 13));

// The first level played by a script of timed pointer events, as a player's recorded touches would be: the
// script is what the bot did in the same deterministic run, replayed through --script with no bot at all.
TEST(ScriptedPlay, TheFirstLevelFromTheFirstTouchToTheHall) {
    std::string script;
    {
        fp::test::TempDir dir;
        AppOptions o;
        o.dataDir = dir.path();
        o.autoplay = 1;
        o.frames = 60 * 120;
        auto created = GameApp::create(o);
        ASSERT_TRUE(created.app) << created.error;
        created.app->run();
        script = created.app->bot()->recordedScript();
    }
    ASSERT_FALSE(script.empty());
    fp::test::TempDir dir;
    fp::test::writeBytes(dir / "lv0.script", script);
    AppOptions o;
    o.dataDir = dir.path();
    o.trace = true;
    o.script = dir / "lv0.script";
    o.frames = 60 * 120;
    auto created = GameApp::create(o);
    ASSERT_TRUE(created.app) << created.error;
    std::vector<std::string> trace;
    created.app->setTraceSink([&](const std::string& line) { trace.push_back(line); });
    created.app->run();
    for (const char* line : {"scene lv0", "state Playing", "state Ending", "result win 1", "scene Hall"})
        EXPECT_NE(std::find(trace.begin(), trace.end(), line), trace.end()) << line << "\n" << script;
}

}  // namespace
