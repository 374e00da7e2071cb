#include "platform/store/prefs_sqlite.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/base/log.h"

namespace fp {

namespace {

// Marks the file as ours in the database header, so a database of another program is told apart from a store.
constexpr int64_t kApplicationId = 0x46505046;  // "FPPF"
// The layout version in the header; a later layout raises it and migrates older files on opening.
constexpr int64_t kLayoutVersion = 1;
// Our table. A value is an integer within int32 or a text; the column has no type, so SQLite keeps
// whichever kind was bound and a text of digits stays a text. Tables of other programs are left alone.
constexpr std::string_view kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK (typeof(value) = 'text' OR "
    "(typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID";
// How long opening waits for SQLite's own file locks (a reader in another process).
constexpr int kOpenBusyTimeoutMs = 2000;
// The last try before the game ends may wait this long for another program to let go.
constexpr int kFinalBusyTimeoutMs = 2000;
// Between two tries of writes that failed.
constexpr std::chrono::milliseconds kRetryInterval{250};
// How old a write may be before the background thread makes it durable.
[[maybe_unused]] constexpr std::chrono::milliseconds kSyncInterval{1000};  // not in the browser build

const char* sidecarSuffixes[] = {"-wal", "-shm"};

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += std::string(suffix);
    return out;
}

// A connection closed on scope exit unless handed over.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { close(); }
    void close() {
        if (db) sqlite3_close_v2(std::exchange(db, nullptr));
    }
    sqlite3* release() { return std::exchange(db, nullptr); }
};

// Resets a statement and drops its bindings when a call ends, so no read transaction stays open between calls
// and no bound text outlives the caller's buffer.
struct StatementScope {
    sqlite3_stmt* stmt;
    ~StatementScope() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

std::string inQuotes(std::string_view text) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "..." + std::string + "...".
    std::string out;
    out.reserve(text.size() + 2);
    out.append(1, '"').append(text).append(1, '"');
    return out;
}

// Binds a text without copying; the caller's buffer lives until the statement is reset.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // A null pointer would bind SQL NULL: an empty view is still an empty text.
    const char* data = text.data() ? text.data() : "";
    sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void bindValue(sqlite3_stmt* stmt, int index, const PrefValue& value) {
    if (const int32_t* number = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(stmt, index, *number);
    } else {
        bindText(stmt, index, std::get<std::string>(value));
    }
}

struct Problem {
    SqlitePrefStore::OpenError kind = SqlitePrefStore::OpenError::None;
    std::string text;
    int code = SQLITE_OK;
    explicit operator bool() const { return kind != SqlitePrefStore::OpenError::None; }
};

// What went wrong, in words a player or supporter can act on; never the statement that failed.
Problem sqliteProblem(sqlite3* db, int code) {
    using E = SqlitePrefStore::OpenError;
    switch (code & 0xff) {
        case SQLITE_NOTADB: return {E::Invalid, "it is not an SQLite database, so not a store of this game", code};
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT: return {E::Invalid, std::string("it is damaged (") + sqlite3_errstr(code) + ")", code};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {E::Locked, "it is locked by another program; close the other program and try again", code};
        case SQLITE_READONLY:
            return {E::Io, "it cannot be written (check the permissions of the file and of its folder, and its -shm file)", code};
        case SQLITE_FULL: return {E::Io, "the disk is full", code};
        case SQLITE_IOERR:
            // SQLite does not keep the system's reason for a refused write; a limit on file sizes is the usual one
            // (the process ignores SIGXFSZ, so the write fails instead of ending the game).
            if (rlimit limit{}; getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
                return {E::Io, "the disk is full for this game (a file-size limit of " +
                                   std::to_string(limit.rlim_cur) + " bytes stops the file from growing)",
                        code};
            }
            [[fallthrough]];
        default:
            return {E::Io, std::string("it cannot be used (") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)) + ")",
                    code};
    }
}

// Why a write failed. One refused for room (a file-size limit, a quota) is a full disk to the player.
Problem writeProblem(int err, int code) {
    if ((code & 0xff) == SQLITE_IOERR && (err == ENOSPC || err == EDQUOT)) {
        return {SqlitePrefStore::OpenError::Io, "the disk is full", code};
    }
    return sqliteProblem(nullptr, code);
}

// Messages are one line: SQLite's integrity report spreads over several.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

// Runs a statement that yields one row and reads its first column as an integer or as text (no row: 0 or "").
Problem queryOne(sqlite3* db, const char* sql, int64_t* number, std::string* text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    rc = sqlite3_step(stmt);
    Problem problem;
    if (rc == SQLITE_ROW) {
        if (number) *number = sqlite3_column_int64(stmt, 0);
        if (text) {
            const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            text->assign(chars ? chars : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        }
    } else if (rc != SQLITE_DONE) {
        problem = sqliteProblem(db, rc);
    }
    sqlite3_finalize(stmt);
    return problem;
}

Problem queryInt(sqlite3* db, const char* sql, int64_t& out) { return queryOne(db, sql, &out, nullptr); }
Problem queryText(sqlite3* db, const char* sql, std::string& out) { return queryOne(db, sql, nullptr, &out); }

// Refuses what a crafted file could do to us: writable schema tricks and functions with side effects in
// triggers or views.
void harden(sqlite3* db, int busyTimeoutMs) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, busyTimeoutMs);
}

Problem openConnection(const std::filesystem::path& file, int flags, Connection& out) {
    int rc = sqlite3_open_v2(file.c_str(), &out.db, flags, nullptr);
    if (rc != SQLITE_OK) return sqliteProblem(out.db, rc);
    harden(out.db, kOpenBusyTimeoutMs);
    return {};
}

// Reads the file without writing to it: is it a database, is it intact, and does it hold a store (or nothing
// at all, as a file left by a crash during creation does)? Sets `blank` for the latter.
Problem inspect(sqlite3* db, bool& blank) {
    using E = SqlitePrefStore::OpenError;
    int64_t objects = 0;
    // The first read of the header: a file of other bytes fails here.
    std::string check;
    Problem p = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (!p) p = queryText(db, "PRAGMA quick_check", check);
    if (p) return p;
    if (check != "ok") return {E::Invalid, "it is damaged: the integrity check found " + oneLine(check)};

    int64_t applicationId = 0, layout = 0;
    if (Problem q = queryInt(db, "PRAGMA application_id", applicationId)) return q;
    if (Problem q = queryInt(db, "PRAGMA user_version", layout)) return q;
    blank = objects == 0 && applicationId == 0 && layout == 0;
    if (blank) return {};
    if (applicationId != kApplicationId) {
        return {E::Invalid, "it is an SQLite database of another program (application id " +
                                std::to_string(applicationId) + "), not a preference store of this game"};
    }
    if (layout > kLayoutVersion) {
        return {E::Invalid, "it was written by a newer version of the game (layout " + std::to_string(layout) +
                                ", this build reads up to " + std::to_string(kLayoutVersion) + ")"};
    }
    if (layout != kLayoutVersion) return {E::Invalid, "it is of unknown layout " + std::to_string(layout)};
    // Our table exactly, and nothing else attached to it (a trigger would change what a write does). Tables
    // another program added beside it are its business.
    std::string table;
    int64_t attached = 0;
    if (Problem q = queryText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", table)) {
        return q;
    }
    if (Problem q = queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE tbl_name = 'prefs' COLLATE NOCASE",
                             attached)) {
        return q;
    }
    if (table != kCreateTable || attached != 1) {
        return {E::Invalid, "it is a preference store whose tables are not the expected prefs (key, value)"};
    }
    return {};
}

// Turns a blank file into an empty store, in one transaction so a crash leaves it blank rather than half made.
Problem initialise(sqlite3* db) {
    std::string sql = "BEGIN IMMEDIATE; " + std::string(kCreateTable) +
                      "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kLayoutVersion) + "; COMMIT;";
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return {};
    Problem p = sqliteProblem(db, rc);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return p;
}

Problem configureWriter(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") == 1) {
        return {SqlitePrefStore::OpenError::Io, "it cannot be written (check the permissions of the file)"};
    }
    std::string mode;
    if (Problem p = queryText(db, "PRAGMA journal_mode = WAL", mode)) return p;
    if (mode != "wal") {
        return {SqlitePrefStore::OpenError::Io,
                "it cannot be used here: its file system does not allow a write-ahead log (journal mode " + mode + ")"};
    }
    // A commit reaches the log (so the operating system) before set returns; the sync to the disk is ours.
    int rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    // Writes never wait: a busy file is retried later instead of holding up a frame.
    sqlite3_busy_timeout(db, 0);
    return {};
}

// A kill in the first milliseconds of the first start, while the new file switches to WAL, leaves a hot
// rollback journal; a read-only connection cannot roll it back and refuses the file. A read-write connection
// rolls it back on its first read. Only called while holding the writer lock.
bool rollBackHotJournal(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(withSuffix(file, "-journal"), ec)) return false;
    Connection conn;
    if (openConnection(file, SQLITE_OPEN_READWRITE, conn)) return false;
    int64_t objects = 0;
    return !queryInt(conn.db, "SELECT count(*) FROM sqlite_schema", objects);
}

bool isWhole(std::string_view text, int32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Writes the file's log to the disk. The log holds every committed set, so this makes them all durable.
bool syncLog(const std::filesystem::path& file) {
    int fd = ::open(withSuffix(file, "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The crash-point tests name, in this variable, the commit after which the process stops at once, as if killed.
constexpr const char* kCrashAtCommitVariable = "FIREPOST_STORE_CRASH_AT_COMMIT";
constexpr int kCrashExitCode = 86;

}  // namespace

SqlitePrefStore::CrashPoint::CrashPoint() {
    const char* text = std::getenv(kCrashAtCommitVariable);
    if (!text || !*text) return;
    uint64_t n = 0;
    auto [end, ec] = std::from_chars(text, text + std::strlen(text), n);
    if (ec == std::errc() && *end == '\0') stopAfter_ = n;
}

void SqlitePrefStore::CrashPoint::committed() {
    if (stopAfter_ == 0 || ++commits_ != stopAfter_) return;
    // Output buffers are dropped as a kill drops them; only the file's state counts.
    ::_exit(kCrashExitCode);
}

struct SqlitePrefStore::Statements {
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* list = nullptr;

    ~Statements() {
        for (sqlite3_stmt* stmt : {find, put, remove, list}) sqlite3_finalize(stmt);
    }
    Problem prepare(sqlite3* db) {
        const std::pair<sqlite3_stmt**, const char*> all[] = {
            {&find, "SELECT value FROM prefs WHERE key = ?1"},
            {&put, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
                   "excluded.value"},
            {&remove, "DELETE FROM prefs WHERE key = ?1"},
            {&list, "SELECT key, value FROM prefs ORDER BY key"},
        };
        for (auto [slot, sql] : all) {
            int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
            if (rc != SQLITE_OK) return sqliteProblem(db, rc);
        }
        return {};
    }
};

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// The browser build has no threads: sync() alone makes the log durable and folds it in (the page calls it before
// it saves the browser's file system, which writes whole files: an emptied log keeps that small).
class SqlitePrefStore::Syncer {
public:
    Syncer(const std::filesystem::path&, sqlite3* db) : db_(db) {}
    ~Syncer() { sqlite3_close_v2(db_); }
    void written() {}
    void synced() { sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr); }

private:
    sqlite3* db_;
};
#else
// Makes the log durable and folds it into the file, off the main thread, once a second while there are new
// writes. It shares nothing with the main thread but two counters; SQLite keeps the two connections apart.
class SqlitePrefStore::Syncer {
public:
    Syncer(std::filesystem::path file, sqlite3* db) : file_(std::move(file)), db_(db), thread_([this] { run(); }) {}
    ~Syncer() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        sqlite3_close_v2(db_);
    }
    // A write was committed; the thread makes it durable within a second.
    void written() { written_.fetch_add(1, std::memory_order_release); }
    // Everything committed so far is durable (sync() did it on the main thread).
    void synced() { durable_.store(written_.load(std::memory_order_acquire), std::memory_order_release); }

private:
    void run() {
        std::unique_lock<std::mutex> hold(mutex_);
        while (!stop_) {
            wake_.wait_for(hold, kSyncInterval, [this] { return stop_; });
            if (stop_) break;
            uint64_t seen = written_.load(std::memory_order_acquire);
            if (seen == durable_.load(std::memory_order_acquire)) continue;
            hold.unlock();
            // A passive checkpoint never blocks the writer; it syncs the log before copying it into the file
            // and the file after. The log is synced on its own first, for what a reader keeps from the copy.
            if (syncLog(file_)) durable_.store(seen, std::memory_order_release);
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            hold.lock();
        }
    }

    std::filesystem::path file_;
    sqlite3* db_;
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> durable_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};
#endif

namespace {

// The value in column `col` of the current row; a kind the store never writes (a float, a blob, an integer
// outside int32 from an outside edit) is reported, not guessed.
std::optional<PrefValue> columnValue(sqlite3_stmt* stmt, int col, std::string& problem) {
    switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_INTEGER: {
            int64_t v = sqlite3_column_int64(stmt, col);
            if (v >= INT32_MIN && v <= INT32_MAX) return PrefValue(static_cast<int32_t>(v));
            problem = "holds " + std::to_string(v) + ", outside the 32-bit range";
            return std::nullopt;
        }
        case SQLITE_TEXT: {
            const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
            return PrefValue(std::string(chars ? chars : "", static_cast<size_t>(sqlite3_column_bytes(stmt, col))));
        }
        default: problem = "holds a value that is neither an integer nor a text"; return std::nullopt;
    }
}

struct Opened {
    sqlite3* db = nullptr;
    Problem problem;
};

// Opens, checks and (for a writer) prepares the file; a writer holds the lock around this.
Opened openFile(const std::filesystem::path& file, bool readOnly) {
    using E = SqlitePrefStore::OpenError;
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    const bool exists = std::filesystem::exists(status);
    if (ec && !exists && ec != std::errc::no_such_file_or_directory) {
        return {nullptr, {E::Io, "it cannot be looked at (" + ec.message() + ")"}};
    }
    if (std::filesystem::is_directory(status)) return {nullptr, {E::Io, "it is a folder, not a preference store file"}};
    if (exists && !std::filesystem::is_regular_file(status)) {
        return {nullptr, {E::Io, "it is not a regular file, so not a preference store"}};
    }
    if (!exists && readOnly) return {nullptr, {E::Missing, "there is no preference store there"}};

    bool blank = !exists;
    // An empty file is a blank store to SQLite; the player had progress there, or thought so: say it once,
    // here, since the file is a store from now on.
    if (exists && !readOnly && std::filesystem::file_size(file, ec) == 0 && !ec) {
        logWarning("prefs: " + file.string() + " was empty (0 bytes): the stored progress was empty; starting "
                   "with fresh preferences");
    }
    Connection conn;
    if (exists) {
        // Inspected through a read-only connection: a damaged file cannot be changed, not even by replaying a
        // leftover log into it.
        if (Problem p = openConnection(file, SQLITE_OPEN_READONLY, conn)) return {nullptr, p};
        Problem p = inspect(conn.db, blank);
        if ((p.code & 0xff) == SQLITE_READONLY) {
            conn.close();
            // A reader may roll back only while no writer has the store (a writer rolls back by itself).
            FileLock guard;
            if (readOnly) guard = std::move(FileLock::acquire(SqlitePrefStore::lockFileFor(file), {}).lock);
            if ((!readOnly || guard.isHeld()) && rollBackHotJournal(file)) {
                logWarning("prefs: " + file.string() + " was left half-written by a crash; rolled it back");
                if (Problem q = openConnection(file, SQLITE_OPEN_READONLY, conn)) return {nullptr, q};
                p = inspect(conn.db, blank);
            }
        }
        if (p) return {nullptr, p};
        if (readOnly && blank) return {nullptr, {E::Missing, "it holds no preferences yet"}};
    }
    if (!readOnly) {
        conn.close();
        if (Problem p = openConnection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, conn)) return {nullptr, p};
        if (Problem p = configureWriter(conn.db)) return {nullptr, p};
        if (blank) {
            if (Problem p = initialise(conn.db)) return {nullptr, p};
        }
    }
    return {conn.release(), {}};
}

// Removes the log files a refused open made, so a refusal leaves the folder as it found it.
// A reader may only tidy up while no writer has the store (a writer's log files are the writer's).
void removeNewSidecars(const std::filesystem::path& file, const bool (&existed)[2], bool holdsLock) {
    bool any = false;
    std::error_code ec;
    for (size_t i = 0; i < 2; ++i) any = any || (!existed[i] && std::filesystem::exists(withSuffix(file, sidecarSuffixes[i]), ec));
    if (!any) return;
    FileLock guard;
    if (!holdsLock) {
        guard = std::move(FileLock::acquire(SqlitePrefStore::lockFileFor(file), {}).lock);
        if (!guard.isHeld()) return;
    }
    for (size_t i = 0; i < 2; ++i) {
        if (!existed[i]) std::filesystem::remove(withSuffix(file, sidecarSuffixes[i]), ec);
    }
}

}  // namespace

std::filesystem::path SqlitePrefStore::lockFileFor(const std::filesystem::path& file) {
    return withSuffix(file, ".lock");
}

SqlitePrefStore::Result SqlitePrefStore::open(const std::filesystem::path& file, OpenMode mode,
                                              std::chrono::milliseconds lockTimeout) {
    const bool readOnly = mode == OpenMode::ReadOnly;
    auto failure = [&file](OpenError kind, const std::string& problem) -> Result {
        std::string message = "prefs: cannot open " + file.string() + ": " + problem;
        if (kind == OpenError::Invalid) {
            message += "; the file was left as it is (move it away to start with fresh preferences)";
        }
        logError(message);
        return {nullptr, kind, std::move(message)};
    };
    FileLock lock;
    if (!readOnly) {
        // Taken before the file is looked at, so two writers cannot both find it missing and create it.
        FileLock::Result locked = FileLock::acquire(lockFileFor(file), lockTimeout);
        if (locked.status == FileLock::Status::Busy) {
            return failure(OpenError::Locked, "it is in use by another copy of the game or by firepost-prefs (waited " +
                                                  std::to_string(lockTimeout.count()) + " ms for " +
                                                  lockFileFor(file).string() + "); close the game (or that firepost-prefs) and try again");
        }
        if (locked.status != FileLock::Status::Acquired) {
            return failure(OpenError::Io, "it cannot be locked: " + locked.error);
        }
        lock = std::move(locked.lock);
    }
    bool existed[2];
    for (size_t i = 0; i < 2; ++i) {
        std::error_code ec;
        existed[i] = std::filesystem::exists(withSuffix(file, sidecarSuffixes[i]), ec) || ec;
    }

    Opened opened = openFile(file, readOnly);
    std::unique_ptr<SqlitePrefStore> store;
    if (!opened.problem) {
        store.reset(new SqlitePrefStore(file, opened.db, readOnly, FileLock()));
        if (!store->attach(opened.db)) {
            opened.problem = sqliteProblem(nullptr, sqlite3_errcode(opened.db));
            store.reset();
        } else {
            store->lock_ = std::move(lock);
        }
    }
    if (opened.problem) {
        removeNewSidecars(file, existed, lock.isHeld());
        return failure(opened.problem.kind, opened.problem.text);
    }
    if (!readOnly) {
        // The whole store in memory: reads are immediate and a lost file can be written anew.
        for (Entry& entry : store->readAll()) store->values_.insert(std::move(entry));
    }
    return {std::move(store), OpenError::None, {}};
}

SqlitePrefStore::SqlitePrefStore(std::filesystem::path file, sqlite3* db, bool readOnly, FileLock lock)
    : file_(std::move(file)), db_(db), readOnly_(readOnly), lock_(std::move(lock)) {}

bool SqlitePrefStore::attach(sqlite3* db) {
    db_ = db;
    statements_ = std::make_unique<Statements>();
    if (statements_->prepare(db_)) return false;
    if (readOnly_) return true;
    // The syncer's own connection; without it the main connection folds the log in by itself (on a commit).
    Connection side;
    if (openConnection(file_, SQLITE_OPEN_READWRITE, side) ||
        sqlite3_exec(side.db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logWarning("prefs: " + file_.string() + ": no background sync; the log is folded in on commits");
        sqlite3_exec(db_, "PRAGMA wal_autocheckpoint = 1000", nullptr, nullptr, nullptr);
        return true;
    }
    syncer_ = std::make_unique<Syncer>(file_, side.release());
    // This connection never folds the log in (the syncer does, syncing as it goes), and its commits are not
    // synced either way; what "normal" would still add here is a sync of the log's header each time the log
    // starts over after a fold, a disk wait of up to tens of milliseconds inside a set. The syncer's
    // once-a-second sync and sync() make the log durable instead.
    sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    return true;
}

void SqlitePrefStore::detach() {
    syncer_.reset();
    statements_.reset();
    // The last connection to close folds the log into the file and deletes the log: the file must be synced
    // before that.
    if (db_ && !readOnly_) sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (db_) sqlite3_close_v2(std::exchange(db_, nullptr));
}

SqlitePrefStore::~SqlitePrefStore() {
    if (!readOnly_ && !pending_.empty()) {
        // A last try; when sync already waited for the other program in vain, it does not wait again.
        if (db_ && !failing_) sqlite3_busy_timeout(db_, kFinalBusyTimeoutMs);
        commitPending();
        if (!pending_.empty()) {
            logError("prefs: " + std::to_string(pending_.size()) + " value(s) could not be saved to " +
                     file_.string() + " and are lost");
        }
    }
    detach();
}

void SqlitePrefStore::fail(std::string message) {
    lastError_ = std::move(message);
    logError(lastError_);
}

bool SqlitePrefStore::refuseWhenReadOnly(std::string_view what, std::string_view key) {
    if (!readOnly_) return false;
    fail("prefs: cannot " + std::string(what) + " " + inQuotes(key) + " in " + file_.string() +
         ": the store is open read-only");
    return true;
}

std::optional<PrefValue> SqlitePrefStore::readFile(std::string_view key) {
    sqlite3_stmt* stmt = statements_->find;
    StatementScope scope{stmt};
    bindText(stmt, 1, key);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        fail("prefs: cannot read " + inQuotes(key) + " from " + file_.string() + ": " + sqliteProblem(db_, rc).text);
        return std::nullopt;
    }
    std::string problem;
    std::optional<PrefValue> value = columnValue(stmt, 0, problem);
    if (!value) fail("prefs: key " + inQuotes(key) + " in " + file_.string() + " " + problem);
    return value;
}

std::optional<PrefValue> SqlitePrefStore::find(std::string_view key) {
    lastError_.clear();
    if (readOnly_) return readFile(key);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<SqlitePrefStore::Entry> SqlitePrefStore::entries() {
    lastError_.clear();
    // std::map orders std::string by its bytes (char_traits compares as unsigned char), as SQLite does.
    if (!readOnly_) return {values_.begin(), values_.end()};
    return readAll();
}

std::vector<SqlitePrefStore::Entry> SqlitePrefStore::readAll() {
    std::vector<Entry> all;
    sqlite3_stmt* stmt = statements_->list;
    StatementScope scope{stmt};
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(chars ? chars : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        std::string problem;
        if (std::optional<PrefValue> value = columnValue(stmt, 1, problem)) {
            all.emplace_back(std::move(key), std::move(*value));
        } else {
            fail("prefs: key " + inQuotes(key) + " in " + file_.string() + " " + problem);
        }
    }
    if (rc != SQLITE_DONE) {
        fail("prefs: cannot list " + file_.string() + ": " + sqliteProblem(db_, rc).text);
    }
    return all;
}

int32_t SqlitePrefStore::getInt(std::string_view key, int32_t fallback) {
    std::optional<PrefValue> value = find(key);
    if (!value) return fallback;
    if (const int32_t* number = std::get_if<int32_t>(&*value)) return *number;
    // A number stored as text (an outside edit, set-text) still counts: losing it would restart the progress.
    const std::string& text = std::get<std::string>(*value);
    int32_t number = 0;
    if (isWhole(text, number)) return number;
    logWarning("prefs: key " + inQuotes(key) + " in " + file_.string() + " holds the text " +
               inQuotes(text.substr(0, 40)) + ", not a whole number; using " + std::to_string(fallback));
    return fallback;
}

std::string SqlitePrefStore::getString(std::string_view key, std::string_view fallback) {
    std::optional<PrefValue> value = find(key);
    if (!value) return std::string(fallback);
    if (std::string* text = std::get_if<std::string>(&*value)) return std::move(*text);
    logWarning("prefs: key " + inQuotes(key) + " in " + file_.string() + " holds the number " +
               std::to_string(std::get<int32_t>(*value)) + ", not a text; using " + inQuotes(fallback));
    return std::string(fallback);
}

bool SqlitePrefStore::hasKey(std::string_view key) { return find(key).has_value(); }

void SqlitePrefStore::setInt(std::string_view key, int32_t value) {
    lastError_.clear();
    if (refuseWhenReadOnly("store", key)) return;
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), value).first;
    else it->second = value;
    stage(key);
}

void SqlitePrefStore::setString(std::string_view key, std::string_view value) {
    lastError_.clear();
    if (refuseWhenReadOnly("store", key)) return;
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), std::string(value)).first;
    else it->second = std::string(value);
    stage(key);
}

void SqlitePrefStore::deleteKey(std::string_view key) {
    lastError_.clear();
    if (refuseWhenReadOnly("delete", key)) return;
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    stage(key);
}

void SqlitePrefStore::stage(std::string_view key) {
    if (pending_.find(key) == pending_.end()) pending_.emplace(key);
    // Inside a transaction the write waits for its end, so the action's values reach the file together.
    if (!inTransaction()) commitPending();
}

void SqlitePrefStore::commitHeld() { commitPending(); }

int SqlitePrefStore::writePending() {
    auto writeOne = [this](const std::string& key) {
        auto it = values_.find(key);
        sqlite3_stmt* stmt = it == values_.end() ? statements_->remove : statements_->put;
        StatementScope scope{stmt};
        bindText(stmt, 1, key);
        if (it != values_.end()) bindValue(stmt, 2, it->second);
        return sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
    };
    // Why the file refused, read before a rollback can overwrite it.
    auto failed = [this](int rc) {
        writeErrno_ = sqlite3_system_errno(db_);
        return rc;
    };
    // One key commits by itself (the usual case); several go in one transaction, all or none.
    if (pending_.size() == 1) {
        const int rc = writeOne(*pending_.begin());
        return rc == SQLITE_OK ? rc : failed(rc);
    }
    if (int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK) return failed(rc);
    int rc = SQLITE_OK;
    for (const std::string& key : pending_) {
        if ((rc = writeOne(key)) != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        failed(rc);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
}

bool SqlitePrefStore::commitPending() {
    if (pending_.empty()) return true;
    if (!db_ || hasMoved()) {
        if (!recreate()) return false;
    }
    if (int rc = writePending(); rc != SQLITE_OK) {
        recordWriteFailure(writeProblem(writeErrno_, rc).text);
        return false;
    }
    pending_.clear();
    if (syncer_) syncer_->written();
    crashPoint_.committed();
    if (failing_) {
        failing_ = false;
        logInfo("prefs: " + file_.string() + " takes writes again; every value is saved");
        notice("Your progress is saved again.");
    }
    return true;
}

void SqlitePrefStore::recordWriteFailure(std::string why) {
    nextRetry_ = std::chrono::steady_clock::now() + kRetryInterval;
    lastError_ = "prefs: cannot save " + std::to_string(pending_.size()) + " value(s) to " + file_.string() +
                 ": " + why + "; kept in memory and retried";
    if (failing_) return;
    failing_ = true;
    logError(lastError_);
    notice("Your progress cannot be saved right now (" + file_.string() + ": " + why +
           "). The game keeps it and tries again.");
}

bool SqlitePrefStore::hasMoved() {
    int moved = 0;
    // SQLite compares the open file with what the path names now (deleted, renamed or replaced).
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return false;
    return moved != 0;
}

bool SqlitePrefStore::recreate() {
    if (db_) {
        logWarning("prefs: " + file_.string() + " was deleted or replaced while the game ran; writing every value "
                   "to a new file there");
        detach();
    }
    std::error_code ec;
    if (std::filesystem::exists(file_, ec)) {
        // Something else now has the name: keep it beside ours rather than write over it.
        std::filesystem::path aside = withSuffix(file_, ".replaced");
        std::filesystem::rename(file_, aside, ec);
        for (const char* suffix : sidecarSuffixes) std::filesystem::remove(withSuffix(file_, suffix), ec);
        logWarning("prefs: the file found at " + file_.string() + " was moved to " + aside.string());
    }
    Opened opened = openFile(file_, false);
    if (opened.problem || !attach(opened.db)) {
        if (opened.db) detach();
        recordWriteFailure(opened.problem ? opened.problem.text : "it cannot be written");
        return false;
    }
    // Every value, not only the pending ones: the new file starts empty.
    for (const auto& [key, value] : values_) pending_.insert(key);
    return true;
}

bool SqlitePrefStore::retryNow() {
    if (readOnly_ || inTransaction()) return true;
    return commitPending();
}

void SqlitePrefStore::update() {
    if (pending_.empty() || inTransaction() || std::chrono::steady_clock::now() < nextRetry_) return;
    commitPending();
}

void SqlitePrefStore::sync() {
    if (readOnly_) return;
    // Half a transaction is never written: its end commits it.
    if (!pending_.empty() && !inTransaction()) {
        // The game may be about to stop: give another program a moment to let go.
        sqlite3* db = db_;
        if (db) sqlite3_busy_timeout(db, kFinalBusyTimeoutMs);
        commitPending();
        if (db_ == db && db) sqlite3_busy_timeout(db, 0);
    }
    if (db_ && syncLog(file_) && syncer_) syncer_->synced();
}

}  // namespace fp
