#include "platform/os/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace fp {

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
    if (fd_ < 0) return;
    // Closing the only descriptor of the open file drops the flock.
    ::close(fd_);
    fd_ = -1;
}

FileLock::Result FileLock::acquire(const std::filesystem::path& file, std::chrono::milliseconds timeout) {
    Result result;
    // Close-on-exec: a child process must not inherit (and so keep) the lock.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        result.error = "cannot open lock file " + file.string() + ": " + std::strerror(errno);
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            result.lock = FileLock(fd);
            result.status = Status::Acquired;
            return result;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            result.error = "cannot lock " + file.string() + ": " + std::strerror(errno);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            result.status = Status::Busy;
            result.error = "lock file " + file.string() + " is held by another writer";
            break;
        }
        // Polling keeps the wait bounded without a signal-based timer; a store is opened rarely.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd);
    return result;
}

}  // namespace fp
