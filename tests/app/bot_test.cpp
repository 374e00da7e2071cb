#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "game_app.h"
#include "scenes/scene_controller.h"
#include "state/default_data.h"
#include "state/employee_state.h"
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
    expectWon(run, level, firepost::DefaultData::levelConfig[static_cast<size_t>(level - 1)].size());
    // Leaving the win: the hall, or the world map after a chapter's last level.
    const std::string after(
        firepost::SceneController::exitSceneAfterLevel(firepost::EmployeeState::Ending, false, level + 1));
    EXPECT_TRUE(run.traced("scene " + after)) << testing::PrintToString(run.trace);
    // Won by its quotas, not by the time limit: the cause comes right before the result.
    auto result = std::find(run.trace.begin(), run.trace.end(), "result win " + std::to_string(level));
    ASSERT_NE(result, run.trace.begin());
    EXPECT_EQ(*(result - 1), "end quota");
    // The level's money, paid once, as level-end rewards, onto the starting 2000.
    auto money = run.named("logEvent", "moneyTransaction");
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0]["params"]["source"], "levelEnd rewards");
    EXPECT_GT(money[0]["params"]["amount"].get<int>(), 0);
    EXPECT_EQ(money[0]["params"]["balance"].get<int>(), 2000 + money[0]["params"]["amount"].get<int>());
    EXPECT_EQ(run.named("logEvent", "doNextClick").size(), 1u);
    EXPECT_EQ(run.named("logEvent", "goMainView").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Designed, BotWinsDesignedLevel, testing::Range(1, 14));

// Levels 14 to 58 play every loop scene with each weapon the rotation gives it: the bot wins each by its quotas
// (a rail variant at its tenth kill).
class BotWinsLoopLevel : public testing::TestWithParam<int32_t> {};

TEST_P(BotWinsLoopLevel, EverySceneWithEachWeapon) {
    const int32_t level = GetParam();
    BotRun run = playWithBot(level);
    ASSERT_EQ(run.exitCode, 0) << run.error << testing::PrintToString(run.trace);
    const std::string scene = "scene " + firepost::SceneController::sceneNameForLevel(level);
    EXPECT_TRUE(run.traced(scene)) << testing::PrintToString(run.trace);
    auto result = std::find(run.trace.begin(), run.trace.end(), "result win " + std::to_string(level));
    ASSERT_NE(result, run.trace.end()) << testing::PrintToString(run.trace);
    EXPECT_TRUE(*(result - 1) == "end quota" || *(result - 1) == "end tenth-kill") << *(result - 1);
}

INSTANTIATE_TEST_SUITE_P(Loop, BotWinsLoopLevel, testing::Range(14, 59));

// The daily missions, started as the hall's button does: timed hunts the bot wins when the clock runs out.
class BotWinsDailyMission : public testing::TestWithParam<int32_t> {};

TEST_P(BotWinsDailyMission, ACrowdedFieldUntilTheClockRunsOut) {
    fp::test::TempDir dir;
    AppOptions o;
    o.headless = true;
    o.trace = true;
    o.dataDir = dir.path();
    o.autoplay = 1;
    o.level = 2;
    o.daily = GetParam();
    o.frames = 60 * 120;
    auto created = GameApp::create(o);
    ASSERT_TRUE(created.app) << created.error;
    std::vector<std::string> trace;
    created.app->setTraceSink([&](const std::string& line) { trace.push_back(line); });
    EXPECT_EQ(created.app->run(), 0);
    const std::string scene = "scene DAILY MISSION #" + std::to_string(GetParam());
    EXPECT_NE(std::find(trace.begin(), trace.end(), scene), trace.end()) << testing::PrintToString(trace);
    auto result = std::find(trace.begin(), trace.end(), "result win 2");
    ASSERT_NE(result, trace.end()) << testing::PrintToString(trace);
    EXPECT_EQ(*(result - 1), "end time-up");
}

INSTANTIATE_TEST_SUITE_P(Daily, BotWinsDailyMission, testing::Range(1, 8));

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

// A copy of the shipped content in which `edit` changes one scene's JSON.
class EditedContent {
public:
    EditedContent(const std::string& scene, const std::function<void(nlohmann::json&)>& edit) {
        std::filesystem::copy(std::filesystem::path(FIREPOST_SOURCE_DIR) / "content", dir_.path(),
                              std::filesystem::copy_options::recursive);
        const auto file = dir_.path() / "scenes" / (scene + ".json");
        nlohmann::json doc = nlohmann::json::parse(std::ifstream(file));
        edit(doc);
        std::ofstream(file) << doc.dump(1);
    }
    const std::filesystem::path& dir() const { return dir_.path(); }

private:
    fp::test::TempDir dir_;
};

// A level the bot cannot finish: after a long stretch without a kill it stops, names what stands in the way,
// and the run fails.
TEST(BotStall, NamesTheTargetsItCannotReachAndFails) {
    EditedContent content("lv0", [](nlohmann::json& scene) {
        for (auto& o : scene["objects"])
            if (o.value("name", "") == "npcNode") {
                o["children"][1]["position"] = nlohmann::json::array({60, 0, 40});
                o["children"][2]["position"] = nlohmann::json::array({-60, 0, 31});
            }
    });
    testing::internal::CaptureStderr();
    BotRun run = playWithBot(std::nullopt, 1, BotStart{std::nullopt, content.dir()});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(said.find("bot: lv0: no kill for 45 s; wave 1: 1 of 2 killed; Soldier (2) outside the aim limits, "
                        "Soldier (3) outside the aim limits"),
              std::string::npos)
        << said;
    EXPECT_FALSE(run.traced("result win 1"));
}

TEST(BotStall, ASceneThatDoesNotLoadFailsTheRun) {
    EditedContent content("lv1-1", [](nlohmann::json& scene) { scene["objects"][0]["tag"] = 7; });
    testing::internal::CaptureStderr();
    BotRun run = playWithBot(2, 1, BotStart{std::nullopt, content.dir()});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(said.find("bot: a scene did not load: Content: scenes/lv1-1.json at /objects/0/tag"), std::string::npos) << said;
}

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
