// An exclusive advisory lock between processes: flock on a lock file, held for as long as the object lives.
//
// The lock is on the open file, so two opens in one process exclude each other too. The lock file is left in
// place on release: deleting it would let a waiter lock a file that no longer has a name.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fp {

class FileLock {
public:
    enum class Status : uint8_t { Acquired, Busy, Failed };
    struct Result;

    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    /// Takes the lock on `file` (created when missing), retrying until `timeout` has passed (0: one try).
    static Result acquire(const std::filesystem::path& file, std::chrono::milliseconds timeout);

    /// Lets go of the lock; harmless when none is held.
    void release();
    bool isHeld() const { return fd_ >= 0; }

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

struct FileLock::Result {
    FileLock lock;
    Status status = Status::Failed;
    /// Why the lock was not taken, naming the lock file; empty when acquired.
    std::string error;
};

}  // namespace fp
