#include "platform/store/prefs_sqlite.h"

// The browser build without threads runs the writer's work on the main thread: at each commit, and from update()
// for retries and the once-a-second sync. Everything else is the same code.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define FP_STORE_WRITER_THREAD 0
#else
#define FP_STORE_WRITER_THREAD 1
#endif

#include <fcntl.h>
#include <sys/resource.h>
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>
#if FP_STORE_WRITER_THREAD
#include <semaphore.h>
#endif

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <mutex>
#include <set>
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
// The writer thread's niceness: low enough that waking it never preempts the main thread (a woken thread at
// normal priority often does, on the processor of the thread that woke it).
[[maybe_unused]] constexpr int kWriterNiceness = 10;
// Between two tries of writes that failed.
constexpr std::chrono::milliseconds kRetryInterval{250};
// How old a write may be before the background thread makes it durable.
constexpr std::chrono::milliseconds kSyncInterval{1000};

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

namespace {

// One key's new value or its deletion, on its way to the writer.
struct Change {
    enum class Kind : uint8_t { Number, Text, Erased };
    std::string key;
    std::string text;
    int32_t number = 0;
    Kind kind = Kind::Erased;

    void setNumber(int32_t value) {
        kind = Kind::Number;
        number = value;
    }
    void setText(std::string_view value) {
        kind = Kind::Text;
        text.assign(value.data(), value.size());
    }
    void erase() { kind = Kind::Erased; }
};

// Keeps the text's buffer when the value held a text already.
void assignText(PrefValue& slot, std::string_view text) {
    if (std::string* held = std::get_if<std::string>(&slot)) held->assign(text.data(), text.size());
    else slot.emplace<std::string>(text);
}

// One commit's changes (one set, or one transaction; several when they had to wait for room). A batch is reused:
// its vector and its strings keep their capacity, so once commits of the usual sizes went through once, filling
// and handing one over allocates nothing.
class Batch {
public:
    // The change of `key` in this batch, made on first use; a later set of the key replaces its earlier value.
    Change& changeOf(std::string_view key) {
        // Commits hold a handful of keys: a scan beats a lookup structure that allocates.
        for (size_t i = 0; i < used_; ++i) {
            if (changes_[i].key == key) return changes_[i];
        }
        if (used_ == changes_.size()) changes_.emplace_back();
        Change& change = changes_[used_++];
        change.key.assign(key.data(), key.size());
        return change;
    }
    const Change* begin() const { return changes_.data(); }
    const Change* end() const { return changes_.data() + used_; }
    size_t size() const { return used_; }
    bool empty() const { return used_ == 0; }
    void clear() { used_ = 0; }

private:
    std::vector<Change> changes_;
    size_t used_ = 0;
};

// Commits on their way from the main thread (the only producer) to the writer (the only consumer). Neither side
// ever waits here: the main thread swaps its filled batch for a free slot's emptied one, the writer copies a slot
// out and frees it. When every slot is taken, `put` says so instead of waiting.
class BatchRing {
public:
    static constexpr size_t kSlots = 64;

    // Main thread: hands `batch` over and gets back an empty one with the free slot's buffers. False when every
    // slot is taken (the writer is far behind): `batch` stays as it is.
    bool put(Batch& batch) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == kSlots) return false;
        std::swap(slots_[tail % kSlots], batch);
        batch.clear();
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    // Main thread: the keys in batches handed over and not taken yet.
    size_t queuedKeys() const {
        size_t keys = 0;
        const size_t tail = tail_.load(std::memory_order_relaxed);
        for (size_t i = head_.load(std::memory_order_acquire); i != tail; ++i) keys += slots_[i % kSlots].size();
        return keys;
    }

    // Writer: the oldest batch handed over, or null.
    const Batch* front() const {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return nullptr;
        return &slots_[head % kSlots];
    }
    // Writer: frees the front slot; the main thread may fill it again at once.
    void pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    bool empty() const { return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire); }

private:
    std::array<Batch, kSlots> slots_;
    // Counts of batches ever put and taken; apart, so the two threads do not share a cache line.
    alignas(64) std::atomic<size_t> tail_{0};
    alignas(64) std::atomic<size_t> head_{0};
};

#if FP_STORE_WRITER_THREAD
// Wakes the writer without ever making the waker wait. A post is an atomic add, and a system call only while the
// writer sleeps; a mutex would make the main thread wait whenever the writer holds it for a moment (as it does
// when it wakes), and on a busy machine getting the processor back after such a wait can take milliseconds.
class Wakeup {
public:
    Wakeup() { sem_init(&sem_, 0, 0); }
    ~Wakeup() { sem_destroy(&sem_); }
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    void post() { sem_post(&sem_); }
    // Sleeps until a post (one made since the last sleep counts) or `due`, then forgets the other posts.
    void sleepUntil(std::chrono::steady_clock::time_point due) {
#if defined(__GLIBC__)
        // The steady clock is CLOCK_MONOTONIC.
        const timespec at = toTimespec(due.time_since_epoch());
        sem_clockwait(&sem_, CLOCK_MONOTONIC, &at);
#else
        const timespec at = toTimespec((std::chrono::system_clock::now() + (due - std::chrono::steady_clock::now())).time_since_epoch());
        sem_timedwait(&sem_, &at);
#endif
        while (sem_trywait(&sem_) == 0) {
        }
    }

private:
    static timespec toTimespec(std::chrono::nanoseconds since) {
        timespec at{};
        at.tv_sec = static_cast<time_t>(since.count() / 1000000000);
        at.tv_nsec = static_cast<long>(since.count() % 1000000000);
        return at;
    }

    sem_t sem_;
};
#endif

}  // namespace

// Writes the store's changes to the file, so the main thread never waits for the disk. The main thread hands
// over each commit (one player action, or one set) as a batch through a ring it never waits on; the writer writes
// the batches in order, each as one SQLite transaction, makes the log durable (fsync) and folds it into the file
// once a second while there are new writes, and at once when asked (sync). Writes that fail are kept and retried
// together, so an action is never stored in part. The writer never logs and never calls the notice handler: what
// it has to say waits in an outbox that the main thread empties (update, sync, the destructor).
//
// The writer runs on its own thread; where there are none (the browser build), its rounds run on the main thread.
class SqlitePrefStore::Writer {
public:
    struct News {
        std::vector<std::pair<LogLevel, std::string>> logs;
        std::vector<std::string> notices;
        std::optional<std::string> lastError;  // set when a write failed since the last look; "" when it works again
    };

    Writer(std::filesystem::path file, sqlite3* db, std::unique_ptr<Statements> statements,
           std::map<std::string, PrefValue, std::less<>> values)
        : file_(std::move(file)), db_(db), statements_(std::move(statements)), values_(std::move(values)) {
#if FP_STORE_WRITER_THREAD
        thread_ = std::thread([this] { run(); });
#endif
    }

    ~Writer() { finish(); }

    // ---- main thread ----

    // The change of `key` in the commit being made (a set inside a transaction waits in it until the end).
    Change& change(std::string_view key) { return open_.changeOf(key); }

    // Hands the commit being made over to the writer. Never waits: when the writer is so far behind that the ring
    // is full, the commit stays here, the next ones join it (each stays whole, the later value wins) and it goes
    // with the next hand-over that finds room (the next commit, update, sync). False while it waits here.
    bool handOver() {
        if (open_.empty()) return true;
        if (!ring_.put(open_)) return false;
#if FP_STORE_WRITER_THREAD
        wakeup_.post();
#else
        round(false, false, false);
#endif
        return true;
    }

    // Once a frame: the waiting commit when there is room (only between transactions), and where there is no
    // thread, the retry and the sync when they are due.
    void update(bool betweenTransactions) {
        if (betweenTransactions) handOver();
#if !FP_STORE_WRITER_THREAD
        if (std::chrono::steady_clock::now() >= nextDue()) round(false, false, false);
#endif
    }

    // Waits until every commit handed over was tried once, and (`durable`) the file synced. A busy file gets up
    // to kFinalBusyTimeoutMs. Returns true when nothing is left unsaved.
    bool flush(bool durable) {
#if FP_STORE_WRITER_THREAD
        std::unique_lock<std::mutex> hold(mutex_);
        const uint64_t ticket = ++flushAsked_;
        durableAsked_ = durableAsked_ || durable;
        hold.unlock();
        wakeup_.post();
        hold.lock();
        done_.wait(hold, [&] { return flushDone_ >= ticket; });
#else
        round(true, durable, false);
#endif
        return unsavedCount() == 0;
    }

    // Hands over what waits here, whatever it takes (sync, quit).
    void handOverAll() {
        while (!handOver()) flush(false);
    }

    // A last try of what is unsaved (waiting a little for another program), then the writer ends and the file is
    // closed. What was lost is in the news.
    void finish() {
        if (finished_) return;
        finished_ = true;
#if FP_STORE_WRITER_THREAD
        {
            std::lock_guard<std::mutex> hold(mutex_);
            stop_ = true;
        }
        wakeup_.post();
        thread_.join();
#else
        round(true, false, true);
#endif
        closeFile();
    }

    // Keys not in the file yet: in the commit being made, on their way, or kept after a failed write. Read in
    // that order, so a key moving on is counted twice at worst, never missed.
    size_t unsavedCount() const {
        return open_.size() + ring_.queuedKeys() + unsaved_.load(std::memory_order_acquire);
    }

    // What the writer has to say since the last look. Cheap when there is nothing; `wait` false gives up rather
    // than wait for the writer to finish a message (a frame never waits).
    bool takeNews(News& out, bool wait) {
        if (!hasNews_.load(std::memory_order_acquire)) return false;
        std::unique_lock<std::mutex> hold(mutex_, std::defer_lock);
        if (wait) hold.lock();
        else if (!hold.try_lock()) return false;
        out = std::move(news_);
        news_ = {};
        hasNews_.store(false, std::memory_order_release);
        return true;
    }

private:
    // ---- the writer ----

#if FP_STORE_WRITER_THREAD
    void run() {
#if defined(__linux__)
        // A background worker's priority (Linux sets it per thread): woken by a commit on the main thread's
        // processor, the writer would otherwise take it over for its round, and the frame would wait for the
        // file after all. It still gets its share of a busy processor, so the once-a-second sync holds.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWriterNiceness);
#endif
        for (;;) {
            uint64_t ticket = 0;
            bool durable = false, stopping = false;
            {
                std::lock_guard<std::mutex> hold(mutex_);
                ticket = flushAsked_;
                durable = std::exchange(durableAsked_, false);
                stopping = stop_;
            }
            const bool asked = ticket > flushDone_;
            round(asked, durable, stopping);
            {
                std::lock_guard<std::mutex> hold(mutex_);
                if (asked) flushDone_ = ticket;
            }
            if (asked) done_.notify_all();
            if (stopping) return;
            if (!hasWork()) wakeup_.sleepUntil(nextDue());
        }
    }

    bool hasWork() {
        if (!ring_.empty()) return true;
        std::lock_guard<std::mutex> hold(mutex_);
        return stop_ || flushAsked_ > flushDone_;
    }
#endif

    // One round of the writer's work: takes what was handed over and writes it, retries what failed when that is
    // due or asked for, and syncs the log once a second (at once when `durable` or stopping).
    void round(bool asked, bool durable, bool stopping) {
        // Commits that queued up while the disk was slow go in one transaction: each stays whole, the later value
        // wins, and the writer keeps up however fast the game sets. (The crash-point hook writes them one by one,
        // so that a chosen commit number is the same in every run.) While writes fail, new batches join the kept
        // ones and go with the next try.
        bool took = false;
        while (const Batch* batch = ring_.front()) {
            take(*batch);
            // Counted before the slot is freed, so unsavedCount never misses the batch.
            unsaved_.store(unsavedKeys_.size(), std::memory_order_release);
            ring_.pop();
            took = true;
            if (!failing_ && crashPoint_.active()) write(false);
        }
        if (took && !failing_ && !crashPoint_.active()) write(false);
        const auto now = std::chrono::steady_clock::now();
        // Only a sync (pause, quit) or the end waits a little for another program to let go.
        if (!unsavedKeys_.empty() && (asked || stopping || now >= nextRetry_)) write(durable || stopping);
        if (dirty_ && (durable || stopping || now - lastSync_ >= kSyncInterval)) syncFile(durable);
        unsaved_.store(unsavedKeys_.size(), std::memory_order_release);
        if (stopping && !unsavedKeys_.empty()) {
            say(LogLevel::Error, "prefs: " + std::to_string(unsavedKeys_.size()) + " value(s) could not be saved to " +
                                     file_.string() + " and are lost");
        }
    }

    std::chrono::steady_clock::time_point nextDue() const {
        if (!unsavedKeys_.empty()) return nextRetry_;
        if (dirty_) return lastSync_ + kSyncInterval;
        return std::chrono::steady_clock::now() + std::chrono::hours(24);
    }

    // The batch becomes the writer's view of the store and waits to be written. The slot is the main thread's
    // again afterwards: everything is copied.
    void take(const Batch& batch) {
        for (const Change& change : batch) {
            auto it = values_.find(change.key);
            if (change.kind == Change::Kind::Erased) {
                if (it != values_.end()) values_.erase(it);
            } else {
                if (it == values_.end()) it = values_.emplace(change.key, PrefValue()).first;
                if (change.kind == Change::Kind::Number) it->second = change.number;
                else assignText(it->second, change.text);
            }
            unsavedKeys_.insert(change.key);
        }
    }

    // Writes every unsaved key in one transaction. `patient`: a busy file may take a while (sync, quit).
    void write(bool patient) {
        if (!db_ || hasMoved()) {
            if (!recreate()) return;
        }
        if (patient) sqlite3_busy_timeout(db_, kFinalBusyTimeoutMs);
        const int rc = writeKeys();
        if (patient) sqlite3_busy_timeout(db_, 0);
        if (rc != SQLITE_OK) {
            failed(writeProblem(writeErrno_, rc).text);
            return;
        }
        unsavedKeys_.clear();
        dirty_ = true;
        crashPoint_.committed();
        if (failing_) {
            failing_ = false;
            say(LogLevel::Info, "prefs: " + file_.string() + " takes writes again; every value is saved");
            tell("Your progress is saved again.", "");
        }
    }

    int writeKeys() {
        auto writeOne = [this](const std::string& key) {
            auto it = values_.find(key);
            sqlite3_stmt* stmt = it == values_.end() ? statements_->remove : statements_->put;
            StatementScope scope{stmt};
            bindText(stmt, 1, key);
            if (it != values_.end()) bindValue(stmt, 2, it->second);
            return sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
        };
        // Why the file refused, read before a rollback can overwrite it.
        auto refused = [this](int rc) {
            writeErrno_ = sqlite3_system_errno(db_);
            return rc;
        };
        // One key commits by itself (the usual case); several go in one transaction, all or none.
        if (unsavedKeys_.size() == 1) {
            const int rc = writeOne(*unsavedKeys_.begin());
            return rc == SQLITE_OK ? rc : refused(rc);
        }
        if (int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK) return refused(rc);
        int rc = SQLITE_OK;
        for (const std::string& key : unsavedKeys_) {
            if ((rc = writeOne(key)) != SQLITE_OK) break;
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            refused(rc);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return rc;
    }

    void failed(const std::string& why) {
        nextRetry_ = std::chrono::steady_clock::now() + kRetryInterval;
        std::string text = "prefs: cannot save " + std::to_string(unsavedKeys_.size()) + " value(s) to " +
                           file_.string() + ": " + why + "; kept in memory and retried";
        if (failing_) {
            std::lock_guard<std::mutex> hold(mutex_);
            news_.lastError = std::move(text);
            hasNews_.store(true, std::memory_order_release);
            return;
        }
        failing_ = true;
        say(LogLevel::Error, text);
        tell("Your progress cannot be saved right now (" + file_.string() + ": " + why +
                 "). The game keeps it and tries again.",
             text);
    }

    // The log to the disk, then folded into the file (a passive fold never blocks another reader). In the browser
    // build a sync (`asked`) also empties the log: the page saves the store's folder after it, and it writes
    // whole files.
    void syncFile(bool asked) {
        if (!db_) return;
        if (syncLog(file_)) dirty_ = false;
        const int mode = !FP_STORE_WRITER_THREAD && asked ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE;
        sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr);
        lastSync_ = std::chrono::steady_clock::now();
    }

    bool hasMoved() {
        int moved = 0;
        // SQLite compares the open file with what the path names now (deleted, renamed or replaced).
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return false;
        return moved != 0;
    }

    // A file deleted or replaced under us: a new file at the path with every value.
    bool recreate() {
        if (db_) {
            say(LogLevel::Warning, "prefs: " + file_.string() +
                                       " was deleted or replaced while the game ran; writing every value to a new "
                                       "file there");
            closeFile();
        }
        std::error_code ec;
        if (std::filesystem::exists(file_, ec)) {
            // Something else now has the name: keep it beside ours rather than write over it.
            std::filesystem::path aside = withSuffix(file_, ".replaced");
            std::filesystem::rename(file_, aside, ec);
            for (const char* suffix : sidecarSuffixes) std::filesystem::remove(withSuffix(file_, suffix), ec);
            say(LogLevel::Warning, "prefs: the file found at " + file_.string() + " was moved to " + aside.string());
        }
        Opened opened = openFile(file_, false);
        auto statements = std::make_unique<Statements>();
        if (opened.problem || statements->prepare(opened.db) ||
            sqlite3_exec(opened.db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
            if (opened.db) sqlite3_close_v2(opened.db);
            failed(opened.problem ? opened.problem.text : "it cannot be written");
            return false;
        }
        db_ = opened.db;
        statements_ = std::move(statements);
        // Every value, not only the unsaved ones: the new file starts empty.
        for (const auto& [key, value] : values_) unsavedKeys_.insert(key);
        return true;
    }

    void closeFile() {
        statements_.reset();
        // The last connection to close folds the log into the file and deletes the log; "normal" syncs the file
        // before that.
        if (db_) sqlite3_close_v2(std::exchange(db_, nullptr));
    }

    void say(LogLevel level, std::string text) {
        std::lock_guard<std::mutex> hold(mutex_);
        news_.logs.emplace_back(level, std::move(text));
        hasNews_.store(true, std::memory_order_release);
    }
    void tell(std::string notice, std::string lastError) {
        std::lock_guard<std::mutex> hold(mutex_);
        news_.notices.push_back(std::move(notice));
        news_.lastError = std::move(lastError);
        hasNews_.store(true, std::memory_order_release);
    }

    // The writer's own; the main thread never touches these after construction.
    std::filesystem::path file_;
    sqlite3* db_;
    std::unique_ptr<Statements> statements_;
    std::map<std::string, PrefValue, std::less<>> values_;
    std::set<std::string, std::less<>> unsavedKeys_;
    bool failing_ = false;
    bool dirty_ = false;
    int writeErrno_ = 0;
    std::chrono::steady_clock::time_point nextRetry_{};
    std::chrono::steady_clock::time_point lastSync_ = std::chrono::steady_clock::now();
    CrashPoint crashPoint_;

    // The main thread's own.
    Batch open_;
    bool finished_ = false;

    // Shared without a lock.
    BatchRing ring_;
    std::atomic<size_t> unsaved_{0};  // unsavedKeys_.size()
    std::atomic<bool> hasNews_{false};

    // Shared under mutex_; the main thread takes it only to flush, finish and read news, never to commit.
    std::mutex mutex_;
    News news_;
#if FP_STORE_WRITER_THREAD
    std::condition_variable done_;
    uint64_t flushAsked_ = 0;
    uint64_t flushDone_ = 0;
    bool durableAsked_ = false;
    bool stop_ = false;
    Wakeup wakeup_;
    std::thread thread_;
#endif
};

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
        // The whole store in memory: reads are immediate, and the writing thread gets its own copy.
        for (Entry& entry : store->readAll()) store->values_.insert(std::move(entry));
        store->startWriter();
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
    // The writing thread folds the log into the file itself, syncing as it goes ("normal" also syncs the log's
    // header when the log starts over: on that thread, never in a frame).
    return sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqlitePrefStore::startWriter() {
    // From here the connection is the thread's: the main thread reads and writes values_ only.
    writer_ = std::make_unique<Writer>(file_, std::exchange(db_, nullptr), std::move(statements_), values_);
}

SqlitePrefStore::~SqlitePrefStore() {
    if (writer_) {
        writer_->handOverAll();
        writer_->finish();
        takeNews(true);
        writer_.reset();
    }
    statements_.reset();
    if (db_) sqlite3_close_v2(std::exchange(db_, nullptr));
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
    if (it == values_.end()) values_.emplace(std::string(key), value);
    else it->second = value;
    writer_->change(key).setNumber(value);
    staged();
}

void SqlitePrefStore::setString(std::string_view key, std::string_view value) {
    lastError_.clear();
    if (refuseWhenReadOnly("store", key)) return;
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), std::string(value));
    else assignText(it->second, value);
    writer_->change(key).setText(value);
    staged();
}

void SqlitePrefStore::deleteKey(std::string_view key) {
    lastError_.clear();
    if (refuseWhenReadOnly("delete", key)) return;
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    writer_->change(key).erase();
    staged();
}

void SqlitePrefStore::staged() {
    // Inside a transaction the write waits for its end, so the action's values reach the file together.
    if (!inTransaction()) writer_->handOver();
}

void SqlitePrefStore::commitHeld() {
    if (writer_) writer_->handOver();
}

void SqlitePrefStore::takeNews(bool wait) {
    Writer::News news;
    if (!writer_ || !writer_->takeNews(news, wait)) return;
    for (auto& [level, text] : news.logs) log().write(level, text);
    if (news.lastError) lastError_ = std::move(*news.lastError);
    for (const std::string& text : news.notices) notice(text);
}

size_t SqlitePrefStore::unsavedCount() const { return writer_ ? writer_->unsavedCount() : 0; }

bool SqlitePrefStore::retryNow() {
    if (readOnly_ || inTransaction() || !writer_) return true;
    writer_->handOverAll();
    const bool saved = writer_->flush(false);
    takeNews(true);
    return saved;
}

void SqlitePrefStore::update() {
    if (!writer_) return;
    writer_->update(!inTransaction());
    takeNews(false);
}

void SqlitePrefStore::sync() {
    if (readOnly_ || !writer_) return;
    // Half a transaction is never written: its end hands it over.
    if (!inTransaction()) writer_->handOverAll();
    writer_->flush(true);
    takeNews(true);
}

}  // namespace fp
