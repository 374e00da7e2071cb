/*
 * Counts descriptors by resolving the links in a process's fd folder under /proc, and polls a
 * condition against a steady-clock deadline.
 */
#include "support/open_files.h"

#include <string>
#include <system_error>
#include <thread>

namespace fp::test {

int openDescriptorCount(const std::filesystem::path& file, pid_t pid) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The links in /proc hold resolved paths, so the wanted file is resolved too before the two
    // are compared.
    const fs::path wanted = fs::weakly_canonical(file, ec);
    const fs::path fds = pid == 0 ? fs::path("/proc/self/fd") : fs::path("/proc") / std::to_string(pid) / "fd";
    int count = 0;
    for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code readError;
        const fs::path target = fs::read_symlink(it->path(), readError);
        // A descriptor closed during the walk no longer resolves and is skipped.
        if (!readError && target == wanted) ++count;
    }
    return count;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace fp::test
