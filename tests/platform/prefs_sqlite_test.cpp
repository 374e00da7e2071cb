#include "support/case_name.h"
#include "platform/store/prefs_sqlite.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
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

class SqlitePrefStoreTest : public ::testing::Test {
protected:
    SqlitePrefStoreTest() {
        // Errors are expected in these tests: collect them instead of printing them.
        runtime_.log().setSink([this](fp::LogLevel level, std::string_view m) {
            if (level >= fp::LogLevel::Error) errors_.emplace_back(m);
            else if (level == fp::LogLevel::Warning) warnings_.emplace_back(m);
        });
    }

    std::unique_ptr<SqlitePrefStore> openStore(Mode mode = Mode::ReadWrite) {
        SqlitePrefStore::Result result = SqlitePrefStore::open(file_, mode);
        EXPECT_TRUE(result.ok()) << result.message;
        return std::move(result.store);
    }

    fp::Runtime runtime_;
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
    fp::test::TempDir dir_;
    std::filesystem::path file_ = dir_ / "prefs.sqlite3";
};

struct RoundTripCase {
    const char* name;
    PrefValue value;
    // What getInt gives for a text (a text of a whole number counts as that number).
    int32_t asInt = 77;
};

std::string unicodeText() { return "Ünïcødé – 日本語 – 🎯🔥 – עברית"; }

const RoundTripCase kRoundTrips[] = {
    {"zero", 0},
    {"negative", -1},
    {"int32_min", INT32_MIN},
    {"int32_max", INT32_MAX},
    {"empty_text", std::string()},
    {"digits_stay_text", std::string("12345"), 12345},
    {"negative_digits_stay_text", std::string("-7"), -7},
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
                EXPECT_EQ(store->getInt(key, 77), GetParam().asInt);
            }
        }
        store.reset();
        store = openStore(pass == 0 ? Mode::ReadOnly : Mode::ReadWrite);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, SqlitePrefRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         fptest::CaseName());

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

// A process that dies without closing the store keeps every commit its thread wrote (within moments of the set).
TEST_F(SqlitePrefStoreTest, WritesSurviveAProcessThatDiesWithoutClosing) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto result = SqlitePrefStore::open(file_, Mode::ReadWrite);
        if (!result.ok()) _exit(3);
        result.store->setInt("CurLevel", 14);
        result.store->setString("NpcList", "3,11,0,7,5");
        if (!result.store->retryNow()) _exit(4);  // written, not synced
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

// No read transaction stays open between calls: a reader sees each write as soon as it is in the file; the
// writer sees its own at once.
TEST_F(SqlitePrefStoreTest, ReaderSeesEachWriteAsItIsMade) {
    auto writer = openStore();
    auto reader = openStore(Mode::ReadOnly);
    EXPECT_FALSE(reader->hasKey("k"));
    writer->setInt("k", 1);
    EXPECT_EQ(writer->getInt("k"), 1);
    ASSERT_TRUE(writer->retryNow());
    EXPECT_EQ(reader->getInt("k"), 1);
    writer->setString("k", "two");
    ASSERT_TRUE(writer->retryNow());
    EXPECT_EQ(reader->getString("k"), "two");
    EXPECT_EQ(reader->entries().size(), 1u);
    writer->deleteKey("k");
    EXPECT_FALSE(writer->hasKey("k"));
    ASSERT_TRUE(writer->retryNow());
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
    // The player had progress there, or thought so: said once, when the file became a store.
    EXPECT_EQ(std::count_if(warnings_.begin(), warnings_.end(),
                            [](const std::string& w) { return w.find("stored progress was empty") != w.npos; }),
              1);
}

// A transaction's sets reach the file together at its outermost end; reads inside see them at once.
TEST_F(SqlitePrefStoreTest, TransactionsStoreTheirSetsTogetherAndNestInsideTheOutermost) {
    auto store = openStore();
    auto reader = openStore(Mode::ReadOnly);
    store->setInt("MoneyNumTotal", 2000);
    ASSERT_TRUE(store->retryNow());
    {
        fp::PrefTransaction purchase(*store);
        store->setInt("MoneyNumTotal", 1200);
        {
            fp::PrefTransaction inner(*store);
            store->setInt("Lv_ArmsAndPlane2", 2);
            store->deleteKey("Gone");
        }
        EXPECT_TRUE(store->inTransaction());
        EXPECT_EQ(store->getInt("MoneyNumTotal"), 1200);
        EXPECT_EQ(store->getInt("Lv_ArmsAndPlane2"), 2);
        // Nothing in the file until the outermost end, not even what the inner one held.
        EXPECT_EQ(reader->getInt("MoneyNumTotal"), 2000);
        EXPECT_FALSE(reader->hasKey("Lv_ArmsAndPlane2"));
        store->update();
        store->sync();
        EXPECT_FALSE(reader->hasKey("Lv_ArmsAndPlane2"));
    }
    EXPECT_FALSE(store->inTransaction());
    store->sync();
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_EQ(reader->getInt("MoneyNumTotal"), 1200);
    EXPECT_EQ(reader->getInt("Lv_ArmsAndPlane2"), 2);
    store->commitTransaction();  // one too many: ignored
    store->setInt("k", 1);
    ASSERT_TRUE(store->retryNow());
    EXPECT_EQ(reader->getInt("k"), 1);
}

// A process killed inside a transaction leaves none of it; killed after, all of it.
TEST_F(SqlitePrefStoreTest, AKillInsideATransactionKeepsNoneOfItAndAfterItAll) {
    openStore()->setInt("MoneyNumTotal", 2000);
    for (bool killedInside : {true, false}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto result = SqlitePrefStore::open(file_, Mode::ReadWrite);
            if (!result.ok()) _exit(3);
            result.store->beginTransaction();
            result.store->setInt("MoneyNumTotal", 1200);
            result.store->setInt("Lv_ArmsAndPlane2", 2);
            if (!killedInside) result.store->commitTransaction();
            if (!result.store->retryNow() && !killedInside) _exit(4);
            result.store.release();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        auto store = openStore(Mode::ReadOnly);
        EXPECT_EQ(store->getInt("MoneyNumTotal"), killedInside ? 2000 : 1200);
        EXPECT_EQ(store->getInt("Lv_ArmsAndPlane2", 1), killedInside ? 1 : 2);
    }
}

// The file's money and upgrade level in one read transaction, as a reader sees them together.
struct Purchase {
    int money = 0;
    int level = 0;
};
std::optional<Purchase> storedPurchase(sqlite3* db) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::optional<Purchase> seen;
    if (sqlite3_prepare_v2(db, "SELECT (SELECT value FROM prefs WHERE key = 'MoneyNumTotal'), "
                               "(SELECT value FROM prefs WHERE key = 'Lv_ArmsAndPlane2')",
                           -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
        seen = Purchase{sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1)};
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return seen;
}

// Commits come far faster than the file takes them: they queue, wait for room when the queue is full, and reach
// the file merged. A reader looking at the file meanwhile never sees part of a purchase nor one undone, and each
// key keeps its last value (each purchase also marks one of many days, so a commit lost on the way shows).
TEST_F(SqlitePrefStoreTest, CommitsFasterThanTheFileAreStoredWholeAndInOrder) {
    auto store = openStore();
    store->setInt("MoneyNumTotal", 100000);
    store->setInt("Lv_ArmsAndPlane2", 0);
    ASSERT_TRUE(store->retryNow());
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    constexpr int kPurchases = 20000, kDays = 300;
    int lastSeen = 0;
    for (int i = 1; i <= kPurchases; ++i) {
        {
            fp::PrefTransaction purchase(*store);
            store->setInt("MoneyNumTotal", 100000 - 5 * i);
            store->setInt("Lv_ArmsAndPlane2", i);
            store->setInt("MoneyNumTotal", 100000 - 3 * i);  // the later value of a key wins
            store->setInt("Day" + std::to_string(i % kDays), i);
        }
        if (i % 97 != 0) continue;
        store->update();
        std::optional<Purchase> seen = storedPurchase(reader);
        ASSERT_TRUE(seen);
        ASSERT_EQ(seen->money, 100000 - 3 * seen->level) << "after purchase " << i;
        ASSERT_GE(seen->level, lastSeen) << "after purchase " << i;
        lastSeen = seen->level;
    }
    EXPECT_TRUE(store->retryNow());
    EXPECT_EQ(store->unsavedCount(), 0u);
    std::optional<Purchase> last = storedPurchase(reader);
    sqlite3_close(reader);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->level, kPurchases);
    EXPECT_EQ(last->money, 100000 - 3 * kPurchases);
    store.reset();
    auto stored = openStore(Mode::ReadOnly);
    for (int day = 0; day < kDays; ++day) {
        EXPECT_EQ(stored->getInt("Day" + std::to_string(day)), kPurchases - (kPurchases - day) % kDays) << day;
    }
}

// Over a file-size limit the write fails (SIGXFSZ ignored, as the game does) and is kept, told as a full disk.
TEST_F(SqlitePrefStoreTest, AFileSizeLimitIsAFullDiskNotTheEnd) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        auto result = SqlitePrefStore::open(file_, Mode::ReadWrite);
        if (!result.ok()) _exit(3);
        result.store->setInt("CurLevel", 2);
        if (!result.store->retryNow()) _exit(8);
        std::string notice;
        result.store->setNoticeHandler([&notice](const std::string& text) { notice = text; });
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t now = static_cast<rlim_t>(std::filesystem::file_size(file_.string() + "-wal"));
        limit.rlim_cur = now;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(4);
        {
            fp::PrefTransaction big(*result.store);
            for (int i = 0; i < 200; ++i) result.store->setString("k" + std::to_string(i), std::string(500, 'x'));
            result.store->setInt("CurLevel", 3);
        }
        if (result.store->retryNow()) _exit(9);
        if (result.store->unsavedCount() == 0) _exit(5);
        if (notice.find("disk is full") == std::string::npos) _exit(6);
        if (result.store->getInt("CurLevel") != 3) _exit(7);
        result.store.release();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The refused transaction left nothing half-written.
    auto store = openStore(Mode::ReadOnly);
    EXPECT_EQ(store->getInt("CurLevel"), 2);
    EXPECT_FALSE(store->hasKey("k0"));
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
        EXPECT_THAT(result.message, HasSubstr("is a folder"));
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
                         fptest::CaseName());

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

// ---- outside edits, outside programs and crashes ----

// A number key holding text (an outside edit, set-text) keeps counting when the text is a whole number; any
// other mismatch gives the fallback with a warning naming the key.
TEST_F(SqlitePrefStoreTest, MismatchedKindsReadAsNumbersWhereTheyAreOrWarn) {
    {
        auto store = openStore();
        store->setString("CurLevel", "7");
        store->setString("MoneyNumTotal", "lots");
        store->setString("Big", "99999999999");
        store->setInt("TodayTimes", 20261224);
    }
    auto store = openStore();
    EXPECT_EQ(store->getInt("CurLevel", 1), 7);
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(store->getInt("MoneyNumTotal", 2000), 2000);
    EXPECT_EQ(store->getInt("Big", 1), 1);
    EXPECT_EQ(store->getString("TodayTimes", "0"), "0");
    ASSERT_EQ(warnings_.size(), 3u);
    EXPECT_THAT(warnings_[0], HasSubstr("\"MoneyNumTotal\""));
    EXPECT_THAT(warnings_[0], HasSubstr("\"lots\""));
    EXPECT_THAT(warnings_[1], HasSubstr("\"Big\""));
    EXPECT_THAT(warnings_[2], HasSubstr("\"TodayTimes\""));
    EXPECT_THAT(warnings_[2], HasSubstr(file_.string()));
}

TEST_F(SqlitePrefStoreTest, TablesOfOtherProgramsAreLeftAlone) {
    openStore()->setInt("CurLevel", 4);
    runSql(file_, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine'); CREATE INDEX n ON notes (text)");
    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("CurLevel"), 4);
    store->setInt("CurLevel", 5);
    store.reset();
    EXPECT_EQ(openStore(Mode::ReadOnly)->getInt("CurLevel"), 5);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT text FROM notes", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "mine");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Leaves `file` as a kill in the middle of a rollback-journal transaction does: pages written, a hot journal
// beside them, no process holding a lock.
void leaveHotJournal(const std::filesystem::path& file) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // A tiny cache spills the transaction's pages into the file before it commits.
        sqlite3_exec(db,
                     "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1; BEGIN; CREATE TABLE t (x); "
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                     "INSERT INTO t SELECT randomblob(200) FROM n;",
                     nullptr, nullptr, nullptr);
        _exit(0);  // no commit, no rollback, no close
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
}

// A kill during the very first start must not lock the player out: the writer rolls the journal back and
// starts, and the tool reads the store when no game is running.
TEST_F(SqlitePrefStoreTest, HotJournalLeftByAKillIsRolledBack) {
    fp::test::writeBytes(file_, "");
    leaveHotJournal(file_);
    ASSERT_TRUE(std::filesystem::exists(dir_ / "prefs.sqlite3-journal"));
    ASSERT_GT(std::filesystem::file_size(file_), 0u);

    SqlitePrefStore::Result reading = SqlitePrefStore::open(file_, Mode::ReadOnly);
    EXPECT_EQ(reading.error, Error::Missing) << reading.message;  // rolled back to the blank file it was
    auto store = openStore();
    ASSERT_TRUE(store);
    store->setInt("CurLevel", 2);
    store.reset();
    EXPECT_EQ(openStore(Mode::ReadOnly)->getInt("CurLevel"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "prefs.sqlite3-journal"));
}

// Another program holds a write transaction: sets return at once, the values stay readable, the player is
// told once, and everything is stored when the other program lets go.
TEST_F(SqlitePrefStoreTest, WritesBlockedByAnotherProgramAreKeptAndRetried) {
    auto store = openStore();
    std::vector<std::string> notices;
    store->setNoticeHandler([&notices](const std::string& text) { notices.push_back(text); });
    store->setInt("CurLevel", 3);
    ASSERT_TRUE(store->retryNow());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 2000);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("CurLevel", 4);
    store->setInt("MoneyNumTotal", 2500);
    store->deleteKey("CurLevel");
    store->setInt("CurLevel", 5);
    EXPECT_EQ(store->getInt("CurLevel"), 5);
    EXPECT_EQ(store->getInt("MoneyNumTotal"), 2500);
    // The store's thread found the file locked; it says so through the main thread.
    EXPECT_FALSE(store->retryNow());
    EXPECT_EQ(store->unsavedCount(), 2u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_THAT(notices[0], HasSubstr("locked by another program"));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_THAT(errors_[0], HasSubstr(file_.string()));
    EXPECT_FALSE(store->retryNow());
    EXPECT_EQ(errors_.size(), 1u);  // told once, not at every try

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store->retryNow());
    EXPECT_EQ(store->unsavedCount(), 0u);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_THAT(notices[1], HasSubstr("saved again"));
    auto reader = openStore(Mode::ReadOnly);
    EXPECT_EQ(reader->getInt("CurLevel"), 5);
    EXPECT_EQ(reader->getInt("MoneyNumTotal"), 2500);
}

// The file deleted while the game runs: the next write notices and writes the whole store to the path again.
TEST_F(SqlitePrefStoreTest, DeletedFileIsWrittenAnewWithEveryValue) {
    auto store = openStore();
    store->setInt("CurLevel", 9);
    store->setString("NpcList", "3,11,0,7,5");
    ASSERT_TRUE(store->retryNow());
    std::filesystem::remove(file_);
    store->setInt("MoneyNumTotal", 4100);
    EXPECT_TRUE(store->retryNow());
    EXPECT_EQ(store->unsavedCount(), 0u);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_THAT(warnings_[0], HasSubstr("deleted or replaced"));
    store.reset();
    auto reader = openStore(Mode::ReadOnly);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->getInt("CurLevel"), 9);
    EXPECT_EQ(reader->getString("NpcList"), "3,11,0,7,5");
    EXPECT_EQ(reader->getInt("MoneyNumTotal"), 4100);
}

// A -shm file that cannot be made (here a folder has its name): the store is refused or its writes are kept
// and reported, never silently dropped; a refusal is in words and leaves no new log file behind.
TEST_F(SqlitePrefStoreTest, SharedMemoryFileThatCannotBeMadeLosesNothingQuietly) {
    openStore()->setInt("CurLevel", 6);
    std::filesystem::create_directory(dir_ / "prefs.sqlite3-shm");
    SqlitePrefStore::Result result = SqlitePrefStore::open(file_, Mode::ReadWrite);
    if (!result.ok()) {
        EXPECT_THAT(result.message, HasSubstr(file_.string()));
        EXPECT_THAT(result.message, ::testing::Not(HasSubstr("SELECT")));
        EXPECT_THAT(result.message, ::testing::Not(HasSubstr("PRAGMA")));
        EXPECT_FALSE(std::filesystem::exists(dir_ / "prefs.sqlite3-wal"));
        return;
    }
    std::vector<std::string> notices;
    result.store->setNoticeHandler([&notices](const std::string& text) { notices.push_back(text); });
    result.store->setInt("CurLevel", 7);
    EXPECT_FALSE(result.store->retryNow());
    EXPECT_THAT(result.store->lastError(), HasSubstr("cannot be written"));
    EXPECT_EQ(result.store->getInt("CurLevel"), 7);
    EXPECT_EQ(result.store->unsavedCount(), 1u);
    EXPECT_EQ(notices.size(), 1u);
}

// Closing makes the log part of the file: what a sync promised is in the main file for any reader.
TEST_F(SqlitePrefStoreTest, SyncLeavesNothingUnsaved) {
    auto store = openStore();
    store->setInt("CurLevel", 12);
    store->sync();
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_EQ(store->lastError(), "");
}

// The value under `key` in the main file alone, as a crash that lost the log would leave it; nothing when the
// file does not hold it (yet), or the copy caught the file halfway through a fold.
std::optional<int> valueInMainFileAlone(const std::filesystem::path& file, const std::filesystem::path& copy) {
    fp::test::writeBytes(copy, fp::test::readBytes(file));
    sqlite3* db = nullptr;
    std::optional<int> value;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'CurLevel'", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            value = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// Without any sync call, the writer folds the log into the main file by itself within about a second while
// writes go on (on its thread; where there is none, at a commit).
TEST_F(SqlitePrefStoreTest, LogIsFoldedIntoTheFileByItselfWhileWritesGoOn) {
    auto store = openStore();
    store->setInt("CurLevel", 9);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<int> folded;
    for (int coins = 0; !folded && std::chrono::steady_clock::now() < giveUp; ++coins) {
        store->setInt("Coins", coins);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        folded = valueInMainFileAlone(file_, dir_ / "copy.sqlite3");
    }
    EXPECT_EQ(folded, 9);
    EXPECT_TRUE(store->retryNow());
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_EQ(errors_, std::vector<std::string>{});
}

}  // namespace
