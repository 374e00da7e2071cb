#include "platform/store/prefs_sqlite.h"

#include <sqlite3.h>

#include <cstdint>
#include <system_error>

#include "platform/base/log.h"

namespace fp {

namespace {

// Marks the file as ours in the database header, so a database of another program is told apart from a store.
constexpr int64_t kApplicationId = 0x46505046;  // "FPPF"
// The layout version in the header; a later layout raises it and migrates older files on opening.
constexpr int64_t kLayoutVersion = 1;
// The one table. A value is an integer within int32 or a text; the column has no type, so SQLite keeps
// whichever kind was bound and a text of digits stays a text.
constexpr std::string_view kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK (typeof(value) = 'text' OR "
    "(typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID";
// How long one statement waits for SQLite's own file locks (a reader in another process, a checkpoint).
constexpr int kBusyTimeoutMs = 2000;

// A connection closed on scope exit unless handed over.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (db) sqlite3_close_v2(db);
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

bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

struct Problem {
    SqlitePrefStore::OpenError kind = SqlitePrefStore::OpenError::None;
    std::string text;
    int code = SQLITE_OK;
    explicit operator bool() const { return kind != SqlitePrefStore::OpenError::None; }
};

Problem sqliteProblem(sqlite3* db, int code, std::string_view doing) {
    auto kind = isDamage(code) ? SqlitePrefStore::OpenError::Invalid : SqlitePrefStore::OpenError::Io;
    return {kind, std::string(doing) + ": " + sqlite3_errmsg(db), code};
}

// Messages are one line: SQLite's integrity report spreads over several.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

// Runs a statement that yields one row and reads its first column as an integer or as text.
Problem queryOne(sqlite3* db, const char* sql, int64_t* number, std::string* text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc, sql);
    rc = sqlite3_step(stmt);
    Problem problem;
    if (rc == SQLITE_ROW) {
        if (number) *number = sqlite3_column_int64(stmt, 0);
        if (text) {
            const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            text->assign(chars ? chars : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        }
    } else if (rc == SQLITE_DONE) {
        problem = {SqlitePrefStore::OpenError::Io, std::string(sql) + ": no result"};
    } else {
        problem = sqliteProblem(db, rc, sql);
    }
    sqlite3_finalize(stmt);
    return problem;
}

Problem queryInt(sqlite3* db, const char* sql, int64_t& out) { return queryOne(db, sql, &out, nullptr); }
Problem queryText(sqlite3* db, const char* sql, std::string& out) { return queryOne(db, sql, nullptr, &out); }

// Refuses what a crafted file could do to us: writable schema tricks and functions with side effects in
// triggers or views.
void harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
}

Problem openConnection(const std::filesystem::path& file, int flags, Connection& out) {
    int rc = sqlite3_open_v2(file.c_str(), &out.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string text = out.db ? sqlite3_errmsg(out.db) : sqlite3_errstr(rc);
        return {SqlitePrefStore::OpenError::Io, "cannot open the file: " + text};
    }
    harden(out.db);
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
    if (p) {
        if (p.kind != E::Invalid) return p;
        bool foreign = (p.code & 0xff) == SQLITE_NOTADB;
        return {E::Invalid, std::string(foreign ? "not an SQLite database (" : "damaged (") + sqlite3_errmsg(db) + ")"};
    }
    if (check != "ok") return {E::Invalid, "damaged: the integrity check found " + oneLine(check)};

    int64_t applicationId = 0, layout = 0;
    if (Problem q = queryInt(db, "PRAGMA application_id", applicationId)) return q;
    if (Problem q = queryInt(db, "PRAGMA user_version", layout)) return q;
    blank = objects == 0 && applicationId == 0 && layout == 0;
    if (blank) return {};
    if (applicationId != kApplicationId) {
        return {E::Invalid, "an SQLite database of another program (application id " +
                                std::to_string(applicationId) + "), not a preference store"};
    }
    if (layout > kLayoutVersion) {
        return {E::Invalid, "written by a newer version of the game (layout " + std::to_string(layout) +
                                ", this build reads up to " + std::to_string(kLayoutVersion) + ")"};
    }
    if (layout != kLayoutVersion) return {E::Invalid, "of unknown layout " + std::to_string(layout)};
    std::string table;
    if (Problem q = queryText(db, "SELECT group_concat(sql, ';') FROM sqlite_schema", table)) return q;
    if (objects != 1 || table != kCreateTable) {
        return {E::Invalid, "a preference store whose tables are not the expected prefs (key, value)"};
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
    Problem p = sqliteProblem(db, rc, "cannot create the table");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return p;
}

Problem configureWriter(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") == 1) {
        return {SqlitePrefStore::OpenError::Io, "the file cannot be written (check its permissions)"};
    }
    std::string mode;
    if (Problem p = queryText(db, "PRAGMA journal_mode = WAL", mode)) return p;
    if (mode != "wal") return {SqlitePrefStore::OpenError::Io, "the file system does not allow WAL (got " + mode + ")"};
    int rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc, "PRAGMA synchronous");
    return {};
}

SqlitePrefStore::Result failure(const std::filesystem::path& file, SqlitePrefStore::OpenError kind,
                                std::string problem) {
    std::string message = "prefs: cannot open " + file.string() + ": " + problem;
    if (kind == SqlitePrefStore::OpenError::Invalid) {
        message += "; the file was left as it is (move it away to start with fresh preferences)";
    }
    logError(message);
    return {nullptr, kind, std::move(message)};
}

}  // namespace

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
            if (rc != SQLITE_OK) return sqliteProblem(db, rc, sql);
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

}  // namespace

std::filesystem::path SqlitePrefStore::lockFileFor(const std::filesystem::path& file) {
    std::filesystem::path lock = file;
    lock += ".lock";
    return lock;
}

SqlitePrefStore::Result SqlitePrefStore::open(const std::filesystem::path& file, OpenMode mode,
                                              std::chrono::milliseconds lockTimeout) {
    const bool readOnly = mode == OpenMode::ReadOnly;
    FileLock lock;
    if (!readOnly) {
        // Taken before the file is looked at, so two writers cannot both find it missing and create it.
        FileLock::Result locked = FileLock::acquire(lockFileFor(file), lockTimeout);
        if (locked.status == FileLock::Status::Busy) {
            return failure(file, OpenError::Locked,
                           "another writer has it open (waited " + std::to_string(lockTimeout.count()) +
                               " ms for " + lockFileFor(file).string() + "); close the game and try again");
        }
        if (locked.status != FileLock::Status::Acquired) return failure(file, OpenError::Io, locked.error);
        lock = std::move(locked.lock);
    }

    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    const bool exists = std::filesystem::exists(status);
    if (ec && !exists && ec != std::errc::no_such_file_or_directory) return failure(file, OpenError::Io, ec.message());
    if (exists && !std::filesystem::is_regular_file(status)) return failure(file, OpenError::Io, "not a regular file");
    if (!exists && readOnly) return failure(file, OpenError::Missing, "no preference store there");

    bool blank = !exists;
    Connection conn;
    if (exists) {
        // Inspected through a read-only connection: a damaged file cannot be changed, not even by replaying a
        // leftover journal into it.
        if (Problem p = openConnection(file, SQLITE_OPEN_READONLY, conn)) return failure(file, p.kind, p.text);
        if (Problem p = inspect(conn.db, blank)) return failure(file, p.kind, "the file is " + p.text);
        if (readOnly && blank) return failure(file, OpenError::Missing, "the file holds no preferences yet");
    }
    if (!readOnly) {
        sqlite3_close_v2(conn.release());
        if (Problem p = openConnection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, conn)) {
            return failure(file, p.kind, p.text);
        }
        if (Problem p = configureWriter(conn.db)) return failure(file, p.kind, p.text);
        if (blank) {
            if (Problem p = initialise(conn.db)) return failure(file, p.kind, p.text);
        }
    }

    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(file, conn.release(), readOnly, std::move(lock)));
    if (Problem p = store->statements_->prepare(store->db_)) return failure(file, p.kind, p.text);
    return {std::move(store), OpenError::None, {}};
}

SqlitePrefStore::SqlitePrefStore(std::filesystem::path file, sqlite3* db, bool readOnly, FileLock lock)
    : file_(std::move(file)),
      db_(db),
      readOnly_(readOnly),
      statements_(std::make_unique<Statements>()),
      lock_(std::move(lock)) {}

SqlitePrefStore::~SqlitePrefStore() {
    statements_.reset();
    // The last connection to close checkpoints the WAL into the file.
    sqlite3_close_v2(db_);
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

std::optional<PrefValue> SqlitePrefStore::find(std::string_view key) {
    lastError_.clear();
    sqlite3_stmt* stmt = statements_->find;
    StatementScope scope{stmt};
    bindText(stmt, 1, key);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        fail("prefs: cannot read " + inQuotes(key) + " from " + file_.string() + ": " + sqlite3_errmsg(db_));
        return std::nullopt;
    }
    std::string problem;
    std::optional<PrefValue> value = columnValue(stmt, 0, problem);
    if (!value) fail("prefs: key " + inQuotes(key) + " in " + file_.string() + " " + problem);
    return value;
}

std::vector<SqlitePrefStore::Entry> SqlitePrefStore::entries() {
    lastError_.clear();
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
    if (rc != SQLITE_DONE) fail("prefs: cannot list " + file_.string() + ": " + sqlite3_errmsg(db_));
    return all;
}

int32_t SqlitePrefStore::getInt(std::string_view key, int32_t fallback) {
    std::optional<PrefValue> value = find(key);
    const int32_t* number = value ? std::get_if<int32_t>(&*value) : nullptr;
    return number ? *number : fallback;
}

std::string SqlitePrefStore::getString(std::string_view key, std::string_view fallback) {
    std::optional<PrefValue> value = find(key);
    std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? std::move(*text) : std::string(fallback);
}

bool SqlitePrefStore::hasKey(std::string_view key) { return find(key).has_value(); }

void SqlitePrefStore::setInt(std::string_view key, int32_t value) {
    lastError_.clear();
    if (refuseWhenReadOnly("store", key)) return;
    sqlite3_bind_int(statements_->put, 2, value);
    write(key);
}

void SqlitePrefStore::setString(std::string_view key, std::string_view value) {
    lastError_.clear();
    if (refuseWhenReadOnly("store", key)) return;
    bindText(statements_->put, 2, value);
    write(key);
}

void SqlitePrefStore::write(std::string_view key) {
    sqlite3_stmt* stmt = statements_->put;
    StatementScope scope{stmt};
    bindText(stmt, 1, key);
    // Outside any transaction the statement commits by itself before step returns.
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        fail("prefs: cannot store " + inQuotes(key) + " in " + file_.string() + ": " + sqlite3_errmsg(db_));
    }
}

void SqlitePrefStore::deleteKey(std::string_view key) {
    lastError_.clear();
    if (refuseWhenReadOnly("delete", key)) return;
    sqlite3_stmt* stmt = statements_->remove;
    StatementScope scope{stmt};
    bindText(stmt, 1, key);
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        fail("prefs: cannot delete " + inQuotes(key) + " from " + file_.string() + ": " + sqlite3_errmsg(db_));
    }
}

}  // namespace fp
