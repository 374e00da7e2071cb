// The preference store in an SQLite file.
//
// A writer keeps every value in memory, so reads never touch the disk and see each set at once. Each commit
// (one set, or one transaction) is handed to the store's own thread, which appends it to the write-ahead log as
// one SQLite transaction, in order, within moments; the main thread never waits for the disk, nor for the thread
// (the hand-over takes no lock and, once warmed up, allocates nothing). The thread makes the log durable (fsync)
// and checkpoints it into the file once a second while there are new writes; `sync` has it do the same at once
// on pause, focus loss and quit, and waits for it. A crash or power loss thus loses at most the last second's
// commits, each whole. Where there are no threads (the browser build), the same work runs on the main thread, at
// each commit and from `update`.
//
// A write that fails (another program holds the file, a missing -shm, a full disk) is kept, stays readable and
// is retried together with what comes after; the player is told once through the notice handler (from `update`
// or `sync`, on the main thread), and `unsavedCount` says what is still missing. A store file deleted or
// replaced while the game runs is noticed at the next write and written anew.
//
// One process writes at a time: a writer holds an advisory lock on "<file>.lock" while the store is open.
// A reader takes no lock and may inspect the store while the game runs; its reads go to the file.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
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
    /// Passes on what the writing thread has to say (failures, notices) and hands over a commit that found the
    /// thread too far behind to take it. Never waits; cheap when there is nothing.
    void update() override;
    /// Waits until every commit so far is in the file and synced to the disk.
    void sync() override;
    size_t unsavedCount() const override;

    /// The value under `key`, or nothing when the key is absent (or the read failed: see `lastError`).
    std::optional<PrefValue> find(std::string_view key);
    /// Every key with its value, sorted by key in byte order.
    std::vector<Entry> entries();

    /// Tries the unsaved writes again now and waits for the try (the thread retries by itself every 250 ms).
    /// True when everything is in the file.
    bool retryNow();

    /// The failure of the most recent operation (already logged); empty when it succeeded.
    const std::string& lastError() const { return lastError_; }
    const std::filesystem::path& file() const { return file_; }
    bool isReadOnly() const { return readOnly_; }

private:
    struct Statements;
    class Writer;
    // Test-only: stops the process right after a chosen commit (see the crash-point tests).
    class CrashPoint {
    public:
        CrashPoint();
        void committed();
        bool active() const { return stopAfter_ != 0; }

    private:
        uint64_t stopAfter_ = 0;
        uint64_t commits_ = 0;
    };
    SqlitePrefStore(std::filesystem::path file, sqlite3* db, bool readOnly, FileLock lock);

    // A set's value and change are recorded: hands the commit over unless a transaction is open.
    void staged();
    void commitHeld() override;
    // Logs and tells what the writing thread reported; `wait` false skips it when the thread is busy saying it.
    void takeNews(bool wait);
    bool attach(sqlite3* db);
    void startWriter();
    std::optional<PrefValue> readFile(std::string_view key);
    std::vector<Entry> readAll();
    bool refuseWhenReadOnly(std::string_view what, std::string_view key);
    void fail(std::string message);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    std::unique_ptr<Statements> statements_;
    // A writer's whole store (the commit being made waits in writer_).
    std::map<std::string, PrefValue, std::less<>> values_;
    std::unique_ptr<Writer> writer_;
    // The destructor ends the writing thread before members go, so the lock is dropped only once it is closed.
    FileLock lock_;
    std::string lastError_;
};

}  // namespace fp
