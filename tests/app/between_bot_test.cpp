// The executable between battles: from a data folder at level 4 the bot meets the bonus offer, wins the level,
// passes through the world map and is back in the hall; with the tournament on it joins, and two days later
// the tournament has ended without a prize.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_run.h"
#include "game_app.h"
#include "platform/os/data_dir.h"
#include "platform/store/prefs_sqlite.h"
#include "support/temp_dir.h"

namespace {

using firepost::AppOptions;
namespace fs = std::filesystem;

// The lines one run wrote, in order, with the searches the tests need.
struct Trace {
    std::vector<std::string> trace;
    // Gives the position of the first equal line at or after `from`, or trace.size() when there is
    // none. `from` is clamped, so the result of a failed search can be passed on as the next start
    // and simply fails again.
    size_t indexOf(std::string_view line, size_t from = 0) const {
        auto it = std::find(trace.begin() + static_cast<std::ptrdiff_t>(std::min(from, trace.size())), trace.end(), line);
        return static_cast<size_t>(it - trace.begin());
    }
    bool startsWith(std::string_view prefix) const {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        return std::any_of(trace.begin(), trace.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
};

// Holds one content folder and one data folder per test. The constructor fills both, and every
// play() within a test uses the same data folder, so a second run continues from what the first
// one saved.
class BetweenBattles : public testing::Test {
protected:
    BetweenBattles() {
        // The game's content, with a stand-in for level 4's scene while the game has none of its own: the first
        // level's field with the six soldiers level 4's one wave asks for.
        const fs::path shipped = fs::path(FIREPOST_SOURCE_DIR) / "content";
        // Works on a copy, so the scene written below never lands in the source tree.
        fs::copy(shipped, content_.path(), fs::copy_options::recursive);
        const fs::path level4 = content_.path() / "scenes" / "lv1-3.json";
        if (!fs::exists(level4)) {
            std::ifstream in(content_.path() / "scenes" / "lv0.json");
            nlohmann::json scene = nlohmann::json::parse(in);
            scene["name"] = "lv1-3";
            for (auto& object : scene["objects"]) {
                if (object.value("name", "") == "LevelConfig") {
                    auto& fields = object["components"][0]["fields"];
                    fields["curLevel"] = 4;
                    fields["targetText"] = "KILL 6 ENEMIES";
                    fields["guideText"] = nlohmann::json::array();
                }
                if (object.value("name", "") == "npcNode") {
                    auto& units = object["children"];
                    // Copied by value on purpose: push_back on the same array may reallocate it
                    // and would leave a reference to its first element dangling.
                    const nlohmann::json soldier = units[0];
                    const double places[][2] = {{-12, 33}, {12, 33}, {-4, 46}, {6, 46}};
                    for (const auto& place : places) {
                        nlohmann::json more = soldier;
                        // The number comes from the growing array, so the added soldiers get
                        // different names.
                        more["name"] = "Soldier (" + std::to_string(units.size() + 1) + ")";
                        // Each place holds x and z; the height between them stays 0.
                        more["position"] = {place[0], 0, place[1]};
                        units.push_back(more);
                    }
                }
            }
            std::ofstream(level4) << scene.dump(1);
        }
        // Stores the level before any run starts, so the game finds a player already at level 4.
        auto opened = fp::SqlitePrefStore::open(fp::prefsFileIn(data_.path()), fp::SqlitePrefStore::OpenMode::ReadWrite);
        if (opened.ok()) opened.store->setInt("CurLevel", 4);
    }

    // Runs the game once until the bot has `results` level results or the frames run out, with
    // `now` as the date and time it is given. The exit code goes out through the pointer, for the
    // test to judge.
    Trace play(int results, bool tournament, const std::string& now, int* exitCode) {
        AppOptions o = firepost::testing::headlessRun(data_.path());
        o.contentDir = content_.path();
        o.autoplay = results;
        o.botTournament = tournament;
        o.now = now;
        // 240 seconds of game time at 60 frames each, 14400 frames in all.
        o.frames = 60 * 240;
        firepost::testing::GameRun run = firepost::testing::runGame(o);
        *exitCode = run.exitCode;
        // Non-fatal, because a fatal assertion cannot be used in a function that returns a value;
        // the trace still comes back for the test's messages.
        if (!run.error.empty()) ADD_FAILURE() << run.error;
        return Trace{run.trace};
    }
    // Reads one saved text after a run. A missing key and a store that does not open give two
    // different marker texts, so neither can pass for a stored "0".
    std::string stored(const std::string& key) {
        auto opened = fp::SqlitePrefStore::open(fp::prefsFileIn(data_.path()), fp::SqlitePrefStore::OpenMode::ReadWrite);
        return opened.ok() ? opened.store->getString(key, "<none>") : "<no store>";
    }
    int32_t storedInt(const std::string& key) {
        auto opened = fp::SqlitePrefStore::open(fp::prefsFileIn(data_.path()), fp::SqlitePrefStore::OpenMode::ReadWrite);
        // -1 stands for a missing key and -2 for a store that did not open; both differ from the
        // values the tests expect.
        return opened.ok() ? opened.store->getInt(key, -1) : -2;
    }

    fp::test::TempDir content_;
    fp::test::TempDir data_;
};

TEST_F(BetweenBattles, OfferThenWinThenTheWorldMapThenTheHall) {
    int exitCode = -1;
    Trace run = play(1, false, "2026-12-23T10:00:00", &exitCode);
    ASSERT_EQ(exitCode, 0);
    const std::string all = testing::PrintToString(run.trace);
    ASSERT_TRUE(run.startsWith("bonus ")) << all;
    const size_t win = run.indexOf("result win 4");
    // Each search starts where the previous one ended, so the three checks below prove order as
    // well as presence. If the win is missing, its index is the trace's size and the two later
    // searches fail with it.
    const size_t earth = run.indexOf("scene Earth", win);
    const size_t hall = run.indexOf("scene Hall", earth);
    EXPECT_LT(win, run.trace.size()) << all;
    EXPECT_LT(earth, run.trace.size()) << all;
    EXPECT_LT(hall, run.trace.size()) << all;
    // Winning level 4 moved the saved level on by one.
    EXPECT_EQ(storedInt("CurLevel"), 5);
}

// Two runs share one data folder: the first joins the tournament, the second starts 48 hours and
// one second later and must find it over.
TEST_F(BetweenBattles, JoinedTournamentEndsWithoutAPrizeTwoDaysLater) {
    int exitCode = -1;
    Trace first = play(1, true, "2026-12-23T10:00:00", &exitCode);
    ASSERT_EQ(exitCode, 0);
    // "0" is what the second run leaves once the tournament is over, so any other value here shows
    // that a start was saved.
    EXPECT_NE(stored("RaceStartTime"), "0") << testing::PrintToString(first.trace);
    // The level the player stood at when joining, as stored by the constructor.
    EXPECT_EQ(storedInt("RaceStartLv"), 4);
    EXPECT_EQ(storedInt("DoRaceFirst"), 1);
    EXPECT_TRUE(first.startsWith("tournament rank ")) << testing::PrintToString(first.trace);
    // Two days on, the hall finds the time over: no tournament, no prize.
    Trace later = play(1, false, "2026-12-25T10:00:01", &exitCode);
    EXPECT_EQ(stored("RaceStartTime"), "0") << testing::PrintToString(later.trace);
    EXPECT_EQ(stored("NpcList"), "");
    EXPECT_FALSE(later.startsWith("chest "));
}

}  // namespace
