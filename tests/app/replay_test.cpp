// Recording a run's input, replaying it, and telling runs apart by the hash of their state.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_app.h"
#include "game_run.h"
#include "input_recorder.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "support/temp_dir.h"

namespace {

using firepost::AppOptions;
using firepost::GameApp;
using firepost::InputRecorder;

struct GameRun {
    uint64_t hash = 0;
    int64_t frames = 0;
    std::vector<std::string> trace;
    std::string recording;  // what --record wrote
    std::string error;
};

// One headless run in a fresh data folder on a fixed day; `tweak` sets the flags under test.
GameRun play(const std::function<void(AppOptions&, const fp::test::TempDir&)>& tweak) {
    fp::test::TempDir dir;
    AppOptions o = firepost::testing::headlessRun(dir / "data");
    o.now = "2026-12-23T10:00:00";
    o.frames = 60 * 120;
    tweak(o, dir);
    GameRun run;
    {
        auto created = GameApp::create(o);
        if (!created.app) {
            run.error = created.error;
            return run;
        }
        created.app->setTraceSink([&](const std::string& line) { run.trace.push_back(line); });
        created.app->run();
        run.hash = created.app->stateHash();
        run.frames = created.app->framesRun();
    }
    if (o.record) run.recording = fp::test::readBytes(*o.record);
    return run;
}

// The bot plays one result of `level` (1: the fresh start) and the run is recorded.
GameRun recordBot(int level, uint64_t seed = 1) {
    return play([&](AppOptions& o, const fp::test::TempDir& dir) {
        o.autoplay = 1;
        if (level > 1) o.level = level;
        o.seed = seed;
        o.record = dir / "run.script";
    });
}

// The recording played back with no bot, for as many frames as the recorded run had.
GameRun replay(const GameRun& recorded, int level, uint64_t seed = 1) {
    return play([&](AppOptions& o, const fp::test::TempDir& dir) {
        fp::test::writeBytes(dir / "run.script", recorded.recording);
        o.script = dir / "run.script";
        if (level > 1) o.level = level;
        o.seed = seed;
        o.frames = recorded.frames;
    });
}

bool traced(const GameRun& run, std::string_view line) {
    return std::find(run.trace.begin(), run.trace.end(), line) != run.trace.end();
}

TEST(Replay, TheSameSeedAndInputGiveTheSameHashAnotherSeedAnother) {
    const GameRun bot = recordBot(1);
    ASSERT_TRUE(bot.error.empty()) << bot.error;
    ASSERT_TRUE(traced(bot, "result win 1")) << testing::PrintToString(bot.trace);
    EXPECT_NE(bot.recording.find("# end after frame " + std::to_string(bot.frames) + "\n"), std::string::npos);

    const GameRun first = replay(bot, 1);
    const GameRun second = replay(bot, 1);
    EXPECT_EQ(first.hash, second.hash);
    // The recording replayed is the recorded run: same result, same state.
    EXPECT_TRUE(traced(first, "result win 1")) << testing::PrintToString(first.trace);
    EXPECT_EQ(first.hash, bot.hash);
    EXPECT_EQ(first.frames, bot.frames);

    EXPECT_NE(replay(bot, 1, 2).hash, bot.hash);
    EXPECT_NE(recordBot(1, 2).hash, bot.hash);
}

TEST(Replay, TheBotsWinOfTheThirdLevelReplaysToTheSameResultAndHash) {
    const GameRun bot = recordBot(3);
    ASSERT_TRUE(traced(bot, "result win 3")) << testing::PrintToString(bot.trace);
    const GameRun again = replay(bot, 3);
    EXPECT_TRUE(traced(again, "result win 3")) << testing::PrintToString(again.trace);
    EXPECT_TRUE(traced(again, "scene Hall"));
    EXPECT_EQ(again.hash, bot.hash);
    // A replay of the recording, recorded again, is the same script.
    const GameRun rerecorded = play([&](AppOptions& o, const fp::test::TempDir& dir) {
        fp::test::writeBytes(dir / "run.script", bot.recording);
        o.script = dir / "run.script";
        o.level = 3;
        o.frames = bot.frames;
        o.record = dir / "again.script";
    });
    EXPECT_EQ(rerecorded.recording, bot.recording);
}

TEST(Replay, ARecordingThatCannotBeWrittenStopsTheStart) {
    fp::test::TempDir dir;
    AppOptions o;
    o.dataDir = dir / "data";
    o.record = dir / "no such folder" / "run.script";
    auto created = GameApp::create(o);
    EXPECT_FALSE(created.app);
    EXPECT_EQ(created.exitCode, 1);
    EXPECT_NE(created.error.find("no such folder"), std::string::npos) << created.error;
}

// Every kind of event the input system applies reads back from the recording as the same event in the same
// frame, whatever fed it.
TEST(InputRecording, EveryEventReadsBackInTheFrameItTookEffect) {
    fp::RuntimeConfig config;
    fp::Runtime runtime(config);
    InputRecorder recorder;
    fp::Input& input = runtime.system<fp::Input>();
    recorder.attach(input);
    auto script = std::make_unique<fp::ScriptInputSource>();
    script->down(0.05, {10.25f, 20}).move(0.05, {11, 21.5f}).up(0.1).type(0.2, "25 x").key(0.2, fp::Key::Escape);
    script->down(0.3, {0.1f, 1e6f}).upAt(0.3, {5, 6});
    input.setSource(std::move(script));
    std::vector<std::pair<uint64_t, fp::Vec3>> seen;  // frame and position of every pointer change
    for (int i = 0; i < 30; ++i) {
        runtime.runFrame();
        if (input.getMouseButtonDown(0) || input.getMouseButtonUp(0) || input.mouseDelta() != fp::Vec2(0, 0))
            seen.emplace_back(runtime.clock().frameCount(), input.mousePosition());
    }
    InputRecorder::detach(input);
    ASSERT_EQ(recorder.eventCount(), 7);

    const fp::InputScript parsed = fp::parseInputScript(recorder.text(), "recorded");
    ASSERT_TRUE(parsed.isValid()) << testing::PrintToString(parsed.errors) << recorder.text();
    fp::Runtime again(config);
    fp::Input& replayed = again.system<fp::Input>();
    replayed.setSource(std::make_unique<fp::ScriptInputSource>(parsed.events));
    std::vector<std::pair<uint64_t, fp::Vec3>> seenAgain;
    std::string typed;
    bool escape = false;
    for (int i = 0; i < 30; ++i) {
        again.runFrame();
        if (replayed.getMouseButtonDown(0) || replayed.getMouseButtonUp(0) || replayed.mouseDelta() != fp::Vec2(0, 0))
            seenAgain.emplace_back(again.clock().frameCount(), replayed.mousePosition());
        typed += replayed.inputString();
        escape = escape || replayed.getKeyDown(fp::Key::Escape);
    }
    EXPECT_EQ(seenAgain, seen) << recorder.text();
    EXPECT_EQ(typed, "25 x");
    EXPECT_TRUE(escape);
}

// The time written for a frame is due in that frame and not in the one before, and short where it can be.
TEST(InputRecording, TimesFallDueInTheirOwnFrame) {
    struct Case {
        double time, frame;
        const char* text;
    };
    const Case cases[] = {
        {1.0 / 60, 1.0 / 60, "0.01"},
        {4.9499999999999265, 1.0 / 60, "4.949"},  // frame 297 as the clock sums it
        {2.0, 1.0 / 60, "2"},
        {0.123456, 1e-5, "0.123456"},
        {1e-12, 1e-12, "9.9999999999999998e-13"},  // nothing shorter fits: every digit
    };
    for (const Case& c : cases) {
        const std::string text = InputRecorder::dueTime(c.time, c.frame);
        EXPECT_EQ(text, c.text) << c.time;
        const double back = std::stod(text);
        EXPECT_LE(back, c.time);
        EXPECT_GT(back, c.time - c.frame) << c.time;
    }
}

}  // namespace
