// The preference store in an SQLite file.
//
// Every set is its own committed transaction, so a crash or a killed process loses nothing already written;
// no transaction stays open between calls, so a reader in another process sees each write as it is made.
// One process writes at a time: a writer holds an advisory lock on "<file>.lock" while the store is open.
// A reader takes no lock and may inspect the store while the game runs.
//
// The journal is WAL with synchronous FULL: a set returns only after its commit reached the disk, which is what
// the interface promises ("durable when it returns") and what a phone losing power needs. NORMAL would save
// one sync per write but may drop the last writes on power loss; writes are rare (a few per level), so the
// sync is cheap where it matters.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/file_lock.h"
#include "platform/store/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fp {

class SqlitePrefStore final : public PrefStore {
public:
    enum class OpenMode : uint8_t {
        /// Creates the store when missing and holds the writer lock until the store is destroyed.
        ReadWrite,
        /// Reads an existing store without taking the lock; every change is refused.
        ReadOnly,
    };
    enum class OpenError : uint8_t {
        None,
        /// Read-only opening of a file that does not exist.
        Missing,
        /// Another writer holds the lock and did not let go within the timeout.
        Locked,
        /// Not a database, not a preference store, a newer layout or a failed integrity check.
        Invalid,
        /// The file or its lock could not be opened, created or written.
        Io,
    };
    struct Result {
        std::unique_ptr<SqlitePrefStore> store;
        OpenError error = OpenError::None;
        /// One message naming the file and what is wrong; empty on success.
        std::string message;
        bool ok() const { return store != nullptr; }
    };
    using Entry = std::pair<std::string, PrefValue>;

    /// Opens the store in `file` (its folder must exist). A writer waits up to `lockTimeout` for another writer.
    /// A file that cannot be used is left exactly as it was, and the error is logged and returned.
    static Result open(const std::filesystem::path& file, OpenMode mode,
                       std::chrono::milliseconds lockTimeout = std::chrono::milliseconds(0));
    /// The lock file a writer of `file` holds: the file's name with ".lock" appended.
    static std::filesystem::path lockFileFor(const std::filesystem::path& file);

    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;
    ~SqlitePrefStore() override;

    int32_t getInt(std::string_view key, int32_t fallback = 0) override;
    void setInt(std::string_view key, int32_t value) override;
    std::string getString(std::string_view key, std::string_view fallback = {}) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) override;
    void deleteKey(std::string_view key) override;

    /// The value under `key`, or nothing when the key is absent (or the read failed: see `lastError`).
    std::optional<PrefValue> find(std::string_view key);
    /// Every key with its value, sorted by key in byte order.
    std::vector<Entry> entries();

    /// The failure of the most recent operation (already logged); empty when it succeeded.
    const std::string& lastError() const { return lastError_; }
    const std::filesystem::path& file() const { return file_; }
    bool isReadOnly() const { return readOnly_; }

private:
    struct Statements;
    SqlitePrefStore(std::filesystem::path file, sqlite3* db, bool readOnly, FileLock lock);

    void write(std::string_view key);
    bool refuseWhenReadOnly(std::string_view what, std::string_view key);
    void fail(std::string message);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    std::unique_ptr<Statements> statements_;
    // The destructor closes the connection before members go, so the lock is dropped only once it is closed.
    FileLock lock_;
    std::string lastError_;
};

}  // namespace fp
