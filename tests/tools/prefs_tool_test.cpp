// Runs the built firepost-prefs binary against scratch data folders.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/store/prefs_sqlite.h"
#include "platform/core/runtime.h"
#include "support/open_files.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct Finished {
    int exitCode = -1;
    std::string out, err;
};

// One run of the tool, its output captured in files; the environment is ours with HOME and XDG_DATA_HOME
// replaced, so nothing the tests do reaches the real data folder.
class ToolRun {
public:
    ToolRun(const std::vector<std::string>& args, const std::filesystem::path& home) {
        std::vector<std::string> argStore{FIREPOST_PREFS_BIN};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e) {
            std::string_view entry(*e);
            if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_DATA_HOME=")) envStore.emplace_back(entry);
        }
        envStore.push_back("HOME=" + home.string());
        envStore.push_back("XDG_DATA_HOME=" + (home / "xdg").string());

        std::vector<char*> argv, envp;
        for (std::string& a : argStore) argv.push_back(a.data());
        for (std::string& e : envStore) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(rc);
            pid_ = -1;
        }
    }
    pid_t pid() const { return pid_; }
    ~ToolRun() {
        if (pid_ > 0) wait();
    }

    Finished wait() {
        Finished done;
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) done.exitCode = WEXITSTATUS(status);
        pid_ = -1;
        done.out = fp::test::readBytes(out_);
        done.err = fp::test::readBytes(err_);
        return done;
    }

private:
    fp::test::TempDir capture_;
    std::filesystem::path out_ = capture_ / "stdout";
    std::filesystem::path err_ = capture_ / "stderr";
    pid_t pid_ = -1;
};

class PrefsToolTest : public ::testing::Test {
protected:
    PrefsToolTest() { runtime_.log().setSink([](fp::LogLevel, std::string_view) {}); }

    /// Runs the tool on this test's data folder and waits for it.
    Finished run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dataDir_.string()});
        return ToolRun(args, home_.path()).wait();
    }
    std::unique_ptr<fp::SqlitePrefStore> openGame() {
        std::filesystem::create_directories(dataDir_);
        auto result = fp::SqlitePrefStore::open(file_, fp::SqlitePrefStore::OpenMode::ReadWrite);
        EXPECT_TRUE(result.ok()) << result.message;
        return std::move(result.store);
    }

    fp::Runtime runtime_;
    fp::test::TempDir home_;
    std::filesystem::path dataDir_ = home_ / "data";
    std::filesystem::path file_ = dataDir_ / "prefs.sqlite3";
};

struct Step {
    std::vector<std::string> args;
    int exitCode;
    std::string out;          // exact
    std::string errFragment;  // empty: stderr must be empty
};

// One session on one store, step by step.
const Step kSession[] = {
    {{"get", "CurLevel"}, 1, "", "no preference store"},
    {{"dump"}, 1, "", "no preference store"},
    {{"delete", "CurLevel"}, 1, "", "no preference store"},
    {{"set", "CurLevel", "14"}, 0, "", ""},
    {{"get", "CurLevel"}, 0, "14\n", ""},
    {{"set", "MoneyNumTotal", "-2147483648"}, 0, "", ""},
    {{"set", "Lv_ArmsAndPlane1", "2147483647"}, 0, "", ""},
    {{"set-text", "TodayTimes", "20445"}, 0, "", ""},
    {{"get", "TodayTimes"}, 0, "20445\n", ""},
    {{"set-text", "NpcList", "-3,11"}, 0, "", ""},  // a text may start with "-"
    {{"set-text", "Note", "line 1\nline\\2\t€"}, 0, "", ""},
    {{"get", "Note"}, 0, "line 1\nline\\2\t€\n", ""},
    {{"set-text", "Empty", ""}, 0, "", ""},
    {{"dump"},
     0,
     "CurLevel=14\nEmpty=\nLv_ArmsAndPlane1=2147483647\nMoneyNumTotal=-2147483648\nNote=line 1\\nline\\\\2\\t€\n"
     "NpcList=-3,11\nTodayTimes=20445\n",
     ""},
    {{"set-text", "CurLevel", "fourteen"}, 0, "", ""},  // a text replaces the integer
    {{"get", "CurLevel"}, 0, "fourteen\n", ""},
    {{"delete", "CurLevel"}, 0, "", ""},
    {{"get", "CurLevel"}, 1, "", "no key \"CurLevel\""},
    {{"delete", "CurLevel"}, 1, "", "no key \"CurLevel\""},
    {{"get", "Missing"}, 1, "", "no key \"Missing\""},
};

TEST_F(PrefsToolTest, SessionOfReadsAndWrites) {
    for (const Step& step : kSession) {
        Finished done = run(step.args);
        std::string what = ::testing::PrintToString(step.args);
        EXPECT_EQ(done.exitCode, step.exitCode) << what << "\n" << done.err;
        EXPECT_EQ(done.out, step.out) << what;
        if (step.errFragment.empty()) {
            EXPECT_THAT(done.err, IsEmpty()) << what;
        } else {
            EXPECT_THAT(done.err, HasSubstr(step.errFragment)) << what;
        }
    }
    // What the tool wrote is what the game reads.
    auto game = openGame();
    EXPECT_EQ(game->getInt("MoneyNumTotal"), INT32_MIN);
    EXPECT_EQ(game->getString("TodayTimes"), "20445");
}

TEST_F(PrefsToolTest, ReadsCreateNeitherTheFolderNorTheStore) {
    EXPECT_EQ(run({"get", "k"}).exitCode, 1);
    EXPECT_EQ(run({"dump"}).exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dataDir_));
}

TEST_F(PrefsToolTest, BadArgumentsPrintTheUsageAndChangeNothing) {
    openGame()->setInt("k", 1);
    const std::string before = fp::test::readBytes(file_);
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"get"},
        {"get", "a", "b"},
        {"dump", "extra"},
        {"set", "k"},
        {"set", "k", "abc"},
        {"set", "k", "12abc"},
        {"set", "k", " 12"},
        {"set", "k", "2147483648"},
        {"set", "k", "-2147483649"},
        {"set", "k", "1.5"},
        {"set", "k", ""},
        {"set-text", "k"},
        {"delete"},
        {"--bogus", "dump"},
        {"--wait-ms", "soon", "dump"},
        {"--data-dir"},
    };
    for (const auto& args : bad) {
        Finished done = run(args);
        EXPECT_EQ(done.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_THAT(done.err, HasSubstr("usage: firepost-prefs")) << ::testing::PrintToString(args);
        EXPECT_THAT(done.out, IsEmpty());
    }
    EXPECT_TRUE(fp::test::readBytes(file_) == before);
    EXPECT_EQ(ToolRun({"--data-dir", ""}, home_.path()).wait().exitCode, 2);
}

TEST_F(PrefsToolTest, HelpGoesToStdout) {
    Finished done = run({"--help"});
    EXPECT_EQ(done.exitCode, 0);
    EXPECT_THAT(done.out, HasSubstr("usage: firepost-prefs"));
}

TEST_F(PrefsToolTest, DefaultFolderFollowsXdgDataHome) {
    Finished done = ToolRun({"set", "k", "5"}, home_.path()).wait();
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_TRUE(std::filesystem::exists(home_ / "xdg" / "firepost" / "prefs.sqlite3"));
    EXPECT_EQ(ToolRun({"get", "k"}, home_.path()).wait().out, "5\n");
}

TEST_F(PrefsToolTest, ReadsGoAheadWhileTheGameHoldsTheStore) {
    auto game = openGame();
    game->setInt("CurLevel", 9);
    ASSERT_TRUE(game->retryNow());  // the store's thread has written it
    Finished done = run({"get", "CurLevel"});
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.out, "9\n");
    game->setString("NpcList", "1,2,3,4,5");
    ASSERT_TRUE(game->retryNow());
    EXPECT_EQ(run({"dump"}).out, "CurLevel=9\nNpcList=1,2,3,4,5\n");
}

TEST_F(PrefsToolTest, WritesAreRefusedWhileTheGameHoldsTheStore) {
    auto game = openGame();
    game->setInt("CurLevel", 9);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--wait-ms", "100", "set", "CurLevel", "1"}, {"--wait-ms=0", "delete", "CurLevel"},
          {"--wait-ms", "0", "set-text", "X", "y"}}) {
        Finished done = run(args);
        EXPECT_EQ(done.exitCode, 1) << ::testing::PrintToString(args);
        EXPECT_THAT(done.err, HasSubstr(file_.string()));
        EXPECT_THAT(done.err, HasSubstr("close the game"));
    }
    // The game's store is as it was and goes on working.
    EXPECT_EQ(game->getInt("CurLevel"), 9);
    EXPECT_FALSE(game->hasKey("X"));
    game->setInt("CurLevel", 10);
    EXPECT_EQ(game->lastError(), "");
    game.reset();
    EXPECT_EQ(run({"get", "CurLevel"}).out, "10\n");
}

TEST_F(PrefsToolTest, WriteWaitsForTheGameToLetGo) {
    auto game = openGame();
    game->setInt("CurLevel", 9);
    ToolRun tool({"--data-dir", dataDir_.string(), "--wait-ms", "20000", "set", "CurLevel", "12"}, home_.path());
    // The game lets go once the tool is waiting for the store: it has the lock file open.
    const std::filesystem::path lock = fp::SqlitePrefStore::lockFileFor(file_);
    EXPECT_TRUE(fp::test::waitUntil([&] { return fp::test::openDescriptorCount(lock, tool.pid()) >= 1; }));
    game.reset();
    Finished done = tool.wait();
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(run({"get", "CurLevel"}).out, "12\n");
}

TEST_F(PrefsToolTest, DamagedStoreIsReportedAndKept) {
    std::filesystem::create_directories(dataDir_);
    const std::string garbage = "this is not a database, but it is somebody's file\n";
    fp::test::writeBytes(file_, garbage);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"get", "k"}, {"dump"}, {"set", "k", "1"}, {"delete", "k"}}) {
        Finished done = run(args);
        EXPECT_EQ(done.exitCode, 1) << ::testing::PrintToString(args);
        EXPECT_THAT(done.err, HasSubstr("not an SQLite database"));
        EXPECT_THAT(done.err, HasSubstr(file_.string()));
    }
    EXPECT_EQ(fp::test::readBytes(file_), garbage);
}

}  // namespace
