#include "platform/store/prefs_sqlite.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "support/open_files.h"
#include "support/temp_dir.h"

namespace {

using fp::PrefValue;
using fp::SqlitePrefStore;
using Mode = SqlitePrefStore::OpenMode;
using Error = SqlitePrefStore::OpenError;
using ::testing::HasSubstr;

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

class SqlitePrefStoreTest : public ::testing::Test {
protected:
    SqlitePrefStoreTest() {
        // Errors are expected in these tests: collect them instead of printing them.
        runtime_.log().setSink([this](fp::LogLevel level, std::string_view m) {
            if (level >= fp::LogLevel::Error) errors_.emplace_back(m);
        });
    }

    std::unique_ptr<SqlitePrefStore> openStore(Mode mode = Mode::ReadWrite) {
        SqlitePrefStore::Result result = SqlitePrefStore::open(file_, mode);
        EXPECT_TRUE(result.ok()) << result.message;
        return std::move(result.store);
    }

    fp::Runtime runtime_;
    std::vector<std::string> errors_;
    fp::test::TempDir dir_;
    std::filesystem::path file_ = dir_ / "prefs.sqlite3";
};

struct RoundTripCase {
    const char* name;
    PrefValue value;
};

std::string unicodeText() { return "Ünïcødé – 日本語 – 🎯🔥 – עברית"; }

const RoundTripCase kRoundTrips[] = {
    {"zero", 0},
    {"negative", -1},
    {"int32_min", INT32_MIN},
    {"int32_max", INT32_MAX},
    {"empty_text", std::string()},
    {"digits_stay_text", std::string("12345")},
    {"unicode", unicodeText()},
    {"embedded_nul", std::string("before\0after", 12)},
    {"sql_quotes", std::string("'); DROP TABLE prefs; --")},
    {"newlines", std::string("line 1\nline 2\r\n")},
    {"one_mebibyte", std::string(1 << 20, 'x')},
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class SqlitePrefRoundTrip : public SqlitePrefStoreTest, public ::testing::WithParamInterface<RoundTripCase> {};

void setValue(fp::PrefStore& store, std::string_view key, const PrefValue& value) {
    if (auto* number = std::get_if<int32_t>(&value)) {
        store.setInt(key, *number);
    } else {
        store.setString(key, std::get<std::string>(value));
    }
}

// The value reads back as itself, of its own kind, in the same store and after reopening, under a plain key
// and under a key as odd as the values.
TEST_P(SqlitePrefRoundTrip, ReadsBackTheSameValueAndKindAfterReopening) {
    const PrefValue& value = GetParam().value;
    const std::string keys[] = {"k", unicodeText() + "\n'key'"};
    auto store = openStore();
    for (const std::string& key : keys) setValue(*store, key, value);
    EXPECT_EQ(store->lastError(), "");
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& key : keys) {
            EXPECT_EQ(store->find(key), value) << "pass " << pass;
            EXPECT_TRUE(store->hasKey(key));
            if (auto* number = std::get_if<int32_t>(&value)) {
                EXPECT_EQ(store->getInt(key, 77), *number);
                EXPECT_EQ(store->getString(key, "fallback"), "fallback");
            } else {
                EXPECT_EQ(store->getString(key, "fallback"), std::get<std::string>(value));
                EXPECT_EQ(store->getInt(key, 77), 77);
            }
        }
        store.reset();
        store = openStore(pass == 0 ? Mode::ReadOnly : Mode::ReadWrite);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, SqlitePrefRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         caseName<RoundTripCase>);

TEST_F(SqlitePrefStoreTest, SettingOneKindReplacesTheOther) {
    auto store = openStore();
    store->setInt("k", 5);
    store->setString("k", "five");
    EXPECT_EQ(store->getInt("k", -1), -1);
    EXPECT_EQ(store->getString("k"), "five");
    store->setInt("k", 6);
    EXPECT_EQ(store->getString("k", "none"), "none");
    EXPECT_EQ(store->getInt("k"), 6);
    EXPECT_EQ(store->entries(), (std::vector<SqlitePrefStore::Entry>{{"k", 6}}));
}

// A default view has no buffer at all; it must still be stored as an empty text, not as nothing.
TEST_F(SqlitePrefStoreTest, EmptyViewWithoutBufferIsAnEmptyText) {
    auto store = openStore();
    store->setString(std::string_view{}, std::string_view{});
    EXPECT_EQ(store->lastError(), "");
    EXPECT_EQ(store->find(""), PrefValue(std::string()));
    EXPECT_EQ(store->getString(std::string_view{}, "fallback"), "");
}

TEST_F(SqlitePrefStoreTest, AbsentAndDeletedKeysGiveTheFallback) {
    auto store = openStore();
    EXPECT_FALSE(store->hasKey("k"));
    EXPECT_EQ(store->getInt("k", 42), 42);
    EXPECT_EQ(store->getString("k", "dflt"), "dflt");
    store->deleteKey("k");  // deleting what is not there is harmless
    EXPECT_EQ(store->lastError(), "");

    store->setInt("k", 1);
    store->setInt("other", 2);
    store->deleteKey("k");
    store.reset();
    store = openStore();
    EXPECT_FALSE(store->hasKey("k"));
    EXPECT_EQ(store->getInt("other"), 2);
}

TEST_F(SqlitePrefStoreTest, EntriesAreSortedByKeyBytes) {
    auto store = openStore();
    for (std::string_view key : {"b", "a", "B", "É", "", "a0"}) store->setInt(key, 1);
    store->setString("c", "text");
    std::vector<std::string> keys;
    for (const auto& entry : store->entries()) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "a0", "b", "c", "É"}));
}

// A process that dies without closing the store has still committed every set that returned.
TEST_F(SqlitePrefStoreTest, WritesSurviveAProcessThatDiesWithoutClosing) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto result = SqlitePrefStore::open(file_, Mode::ReadWrite);
        if (!result.ok()) _exit(3);
        result.store->setInt("CurLevel", 14);
        result.store->setString("NpcList", "3,11,0,7,5");
        result.store.release();  // never closed: no checkpoint, no clean shutdown
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    auto store = openStore();
    EXPECT_EQ(store->getInt("CurLevel"), 14);
    EXPECT_EQ(store->getString("NpcList"), "3,11,0,7,5");
}

// No read transaction stays open between calls: a reader sees each write as soon as it is made.
TEST_F(SqlitePrefStoreTest, ReaderSeesEachWriteAsItIsMade) {
    auto writer = openStore();
    auto reader = openStore(Mode::ReadOnly);
    EXPECT_FALSE(reader->hasKey("k"));
    writer->setInt("k", 1);
    EXPECT_EQ(reader->getInt("k"), 1);
    writer->setString("k", "two");
    EXPECT_EQ(reader->getString("k"), "two");
    EXPECT_EQ(reader->entries().size(), 1u);
    writer->deleteKey("k");
    EXPECT_FALSE(reader->hasKey("k"));
}

TEST_F(SqlitePrefStoreTest, ReadOnlyStoreRefusesChangesAndLeavesTheFileAlone) {
    openStore()->setInt("k", 1);
    const std::string before = fp::test::readBytes(file_);
    auto reader = openStore(Mode::ReadOnly);
    ASSERT_TRUE(reader->isReadOnly());
    reader->setInt("k", 2);
    EXPECT_THAT(reader->lastError(), HasSubstr("read-only"));
    reader->setString("k", "x");
    reader->deleteKey("k");
    EXPECT_THAT(reader->lastError(), HasSubstr(file_.string()));
    EXPECT_EQ(reader->getInt("k"), 1);
    EXPECT_EQ(reader->lastError(), "");  // cleared by the next call that succeeds
    reader.reset();
    EXPECT_EQ(fp::test::readBytes(file_), before);
}

TEST_F(SqlitePrefStoreTest, ReadOnlyOpeningOfAMissingFileCreatesNothing) {
    SqlitePrefStore::Result result = SqlitePrefStore::open(file_, Mode::ReadOnly);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, Error::Missing);
    EXPECT_THAT(result.message, HasSubstr(file_.string()));
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

// An empty file, as a crash during creation may leave, becomes a store for a writer; a reader finds nothing.
TEST_F(SqlitePrefStoreTest, EmptyFileBecomesAStoreForAWriter) {
    fp::test::writeBytes(file_, "");
    SqlitePrefStore::Result reading = SqlitePrefStore::open(file_, Mode::ReadOnly);
    EXPECT_EQ(reading.error, Error::Missing);
    EXPECT_THAT(reading.message, HasSubstr("no preferences yet"));

    openStore()->setInt("k", 3);
    EXPECT_EQ(openStore(Mode::ReadOnly)->getInt("k"), 3);
}

TEST_F(SqlitePrefStoreTest, OpeningFailsCleanlyWhenTheFolderIsMissingOrTheFileIsAFolder) {
    const std::filesystem::path missingFolder = dir_ / "nowhere" / "prefs.sqlite3";
    SqlitePrefStore::Result result = SqlitePrefStore::open(missingFolder, Mode::ReadWrite);
    EXPECT_EQ(result.error, Error::Io);
    EXPECT_THAT(result.message, HasSubstr(missingFolder.string()));

    std::filesystem::create_directory(file_);
    for (Mode mode : {Mode::ReadWrite, Mode::ReadOnly}) {
        result = SqlitePrefStore::open(file_, mode);
        EXPECT_EQ(result.error, Error::Io);
        EXPECT_THAT(result.message, HasSubstr("not a regular file"));
    }
}

TEST_F(SqlitePrefStoreTest, WriterRefusesAFileItCannotWrite) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    openStore()->setInt("k", 1);
    chmod(file_.c_str(), 0444);
    SqlitePrefStore::Result result = SqlitePrefStore::open(file_, Mode::ReadWrite);
    EXPECT_EQ(result.error, Error::Io);
    EXPECT_THAT(result.message, HasSubstr("cannot be written"));
    EXPECT_EQ(openStore(Mode::ReadOnly)->getInt("k"), 1);
}

// ---- files that are not usable stores: one error naming the file, the file kept byte for byte ----

void runSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A store large enough to span many pages, closed again, so its bytes are all in the main file.
std::string writeLargeStore(const std::filesystem::path& file) {
    auto store = SqlitePrefStore::open(file, Mode::ReadWrite).store;
    for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    store.reset();
    return fp::test::readBytes(file);
}

std::string randomBytes(size_t count) {
    std::mt19937 random(20261223);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

struct BadFileCase {
    const char* name;
    // Puts the bad file in place; may start from a real store.
    std::function<void(const std::filesystem::path&)> make;
    const char* expected;
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class SqlitePrefBadFile : public SqlitePrefStoreTest, public ::testing::WithParamInterface<BadFileCase> {};

const BadFileCase kBadFiles[] = {
    {"random_bytes", [](const auto& f) { fp::test::writeBytes(f, randomBytes(64 * 1024)); },
     "not an SQLite database"},
    {"short_text", [](const auto& f) { fp::test::writeBytes(f, "CurLevel=3\n"); }, "not an SQLite database"},
    {"truncated_to_half",
     [](const auto& f) {
         std::string bytes = writeLargeStore(f);
         fp::test::writeBytes(f, bytes.substr(0, bytes.size() / 2));
     },
     "damaged"},
    {"truncated_to_first_page",
     [](const auto& f) { fp::test::writeBytes(f, writeLargeStore(f).substr(0, 4096)); },
     "damaged"},
    {"page_overwritten",
     [](const auto& f) {
         std::string bytes = writeLargeStore(f);
         bytes.replace(3 * 4096, 4096, randomBytes(4096));
         fp::test::writeBytes(f, bytes);
     },
     "damaged"},
    {"other_program", [](const auto& f) { runSql(f, "CREATE TABLE scores (name TEXT, points INTEGER)"); },
     "not a preference store"},
    {"newer_layout",
     [](const auto& f) {
         writeLargeStore(f);
         runSql(f, "PRAGMA user_version = 2");
     },
     "newer version"},
    {"wrong_table",
     [](const auto& f) {
         writeLargeStore(f);
         runSql(f, "ALTER TABLE prefs RENAME TO preferences");
     },
     "not the expected"},
    {"extra_trigger",
     [](const auto& f) {
         writeLargeStore(f);
         runSql(f, "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END");
     },
     "not the expected"},
};

TEST_P(SqlitePrefBadFile, IsRefusedWithOneErrorAndLeftUntouched) {
    GetParam().make(file_);
    const std::string before = fp::test::readBytes(file_);
    ASSERT_FALSE(before.empty());
    for (Mode mode : {Mode::ReadWrite, Mode::ReadOnly}) {
        errors_.clear();
        SqlitePrefStore::Result result = SqlitePrefStore::open(file_, mode);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, Error::Invalid) << result.message;
        EXPECT_THAT(result.message, HasSubstr(file_.string()));
        EXPECT_THAT(result.message, HasSubstr(GetParam().expected));
        EXPECT_THAT(result.message, HasSubstr("left as it is"));
        EXPECT_EQ(errors_, std::vector<std::string>{result.message});
        EXPECT_TRUE(fp::test::readBytes(file_) == before) << "the file was changed";
    }
    // The writer let go of its lock on the way out.
    EXPECT_TRUE(fp::FileLock::acquire(SqlitePrefStore::lockFileFor(file_), {}).lock.isHeld());
}

INSTANTIATE_TEST_SUITE_P(Files, SqlitePrefBadFile, ::testing::ValuesIn(kBadFiles),
                         caseName<BadFileCase>);

// ---- one writer at a time ----

TEST_F(SqlitePrefStoreTest, SecondWriterIsRefusedWhileReadersMayOpen) {
    auto writer = openStore();
    writer->setInt("k", 1);
    SqlitePrefStore::Result second = SqlitePrefStore::open(file_, Mode::ReadWrite, std::chrono::milliseconds(50));
    EXPECT_FALSE(second.ok());
    EXPECT_EQ(second.error, Error::Locked);
    EXPECT_THAT(second.message, HasSubstr(file_.string()));
    EXPECT_EQ(openStore(Mode::ReadOnly)->getInt("k"), 1);

    writer->setInt("k", 2);  // the refused writer disturbed nothing
    EXPECT_EQ(writer->lastError(), "");
    writer.reset();
    EXPECT_EQ(openStore()->getInt("k"), 2);
}

TEST_F(SqlitePrefStoreTest, SecondWriterWaitsUntilTheFirstCloses) {
    auto writer = openStore();
    // The writer lets go once the second one is waiting: it has the lock file open beside the first one's.
    const std::filesystem::path lock = SqlitePrefStore::lockFileFor(file_);
    std::thread closer([&writer, &lock] {
        EXPECT_TRUE(fp::test::waitUntil([&] { return fp::test::openDescriptorCount(lock) >= 2; }));
        writer->setInt("k", 1);
        writer.reset();
    });
    SqlitePrefStore::Result second = SqlitePrefStore::open(file_, Mode::ReadWrite, std::chrono::seconds(20));
    closer.join();
    ASSERT_TRUE(second.ok()) << second.message;
    EXPECT_EQ(second.store->getInt("k"), 1);
}

}  // namespace
