/*
 * Checks how the data folder is chosen and then prepared on disk. The lookup tests feed a table of
 * requested paths and environment values to findDataDir; the values arrive in a struct, so the
 * outcome does not depend on the machine's own variables. The creation tests work inside a
 * temporary directory, and their fixture gathers the logged lines so that a test can compare the
 * log with the returned result.
 */
#include "platform/os/data_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "support/temp_dir.h"

namespace {

using ::testing::HasSubstr;

struct FindCase {
    const char* name;
    std::string requested;
    fp::DataDirEnv env;
    std::string expected;  // empty: an error is expected
};

// A requested path wins and is kept as given, even when relative: "saves" stays "saves". The first
// environment value counts only when it is absolute, so {"data", "/home/u"} falls through to
// "/home/u/.local/share/firepost", and with no home either the lookup must fail.
const FindCase kFindCases[] = {
    {"requested_wins", "/games/fp", {"/xdg", "/home/u"}, "/games/fp"},
    {"requested_relative_kept", "saves", {"/xdg", "/home/u"}, "saves"},
    {"xdg", "", {"/xdg", "/home/u"}, "/xdg/firepost"},
    {"xdg_without_home", "", {"/xdg", std::nullopt}, "/xdg/firepost"},
    {"home_when_xdg_unset", "", {std::nullopt, "/home/u"}, "/home/u/.local/share/firepost"},
    {"home_when_xdg_empty", "", {"", "/home/u"}, "/home/u/.local/share/firepost"},
    {"home_when_xdg_relative", "", {"data", "/home/u"}, "/home/u/.local/share/firepost"},
    {"nothing_set", "", {std::nullopt, std::nullopt}, ""},
    {"home_empty", "", {std::nullopt, ""}, ""},
    {"xdg_relative_home_unset", "", {"data", std::nullopt}, ""},
};

TEST(DataDir, FindsTheFolderFromTheCommandLineThenXdgThenHome) {
    fp::Runtime runtime;
    runtime.log().setSink([](fp::LogLevel, std::string_view) {});
    for (const FindCase& c : kFindCases) {
        fp::DataDirResult result = fp::findDataDir(c.requested, c.env);
        if (c.expected.empty()) {
            EXPECT_FALSE(result.ok()) << c.name << " found " << result.dir;
            // The error has to name the command-line option, not just report a failure.
            EXPECT_THAT(result.error, HasSubstr("--data-dir")) << c.name;
        } else {
            EXPECT_TRUE(result.ok()) << c.name << ": " << result.error;
            EXPECT_EQ(result.dir, std::filesystem::path(c.expected)) << c.name;
        }
    }
}

TEST(DataDir, StoreFileIsNamedInsideTheFolder) {
    EXPECT_EQ(fp::prefsFileIn("/d"), std::filesystem::path("/d/prefs.sqlite3"));
}

class DataDirCreate : public ::testing::Test {
protected:
    DataDirCreate() {
        runtime_.log().setSink([this](fp::LogLevel, std::string_view m) { errors_.emplace_back(m); });
    }
    fp::Runtime runtime_;
    std::vector<std::string> errors_;
    fp::test::TempDir tmp_;
};

TEST_F(DataDirCreate, CreatesAMissingFolderWithItsParentsPrivateToTheUser) {
    // With nothing requested, the temporary directory takes the XDG place, so the folder to create
    // is "firepost" below it.
    fp::DataDirResult result = fp::createDataDir({}, {tmp_.path().string(), std::nullopt});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(std::filesystem::is_directory(tmp_ / "firepost"));
    // An exact comparison: a single group or other bit would fail it.
    EXPECT_EQ(std::filesystem::status(result.dir).permissions(), std::filesystem::perms::owner_all);

    const std::filesystem::path deep = tmp_ / "a" / "b" / "c";
    EXPECT_TRUE(fp::createDataDir(deep, {}).ok());
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(DataDirCreate, LeavesAnExistingFolderAsItIs) {
    const std::filesystem::path dir = tmp_ / "existing";
    std::filesystem::create_directory(dir);
    fp::test::writeBytes(dir / "prefs.sqlite3", "keep");
    // Group read makes these permissions differ from the owner-only ones of a new folder, so
    // resetting them would show up below.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read);
    EXPECT_TRUE(fp::createDataDir(dir, {}).ok());
    EXPECT_EQ(fp::test::readBytes(dir / "prefs.sqlite3"), "keep");
    EXPECT_EQ(std::filesystem::status(dir).permissions(),
              std::filesystem::perms::owner_all | std::filesystem::perms::group_read);
}

TEST_F(DataDirCreate, ReportsAFileInTheWay) {
    fp::test::writeBytes(tmp_ / "file", "x");
    // Two obstacles: the path itself is a file, or its parent is one.
    for (const std::filesystem::path& dir : {tmp_ / "file", tmp_ / "file" / "below"}) {
        errors_.clear();
        fp::DataDirResult result = fp::createDataDir(dir, {});
        EXPECT_FALSE(result.ok()) << dir;
        EXPECT_THAT(result.error, HasSubstr(dir.string()));
        // Exactly one line is logged per failure, with the same text as the returned error; hence
        // the clear on each round.
        EXPECT_EQ(errors_, std::vector<std::string>{result.error});
    }
    EXPECT_EQ(fp::test::readBytes(tmp_ / "file"), "x");
}

}  // namespace
